-- wrk script: every request sends the same replay file (a 5,000-frame game the bench wrote)
-- with POST, as the web build sends a finished game; the names cycle through a few thousand so
-- the ranking keeps changing. The server re-plays each one and stores it verified. wrk counts
-- answers other than 2xx and 3xx as errors ("Non-2xx or 3xx responses").
local threads = 0

function setup(thread)
    thread:set("id", threads)
    threads = threads + 1
end

local body = nil
local counter = 0

function init(args)
    local file = assert(io.open(args[1], "rb"))
    body = file:read("*a")
    file:close()
    counter = id * 100003
end

function request()
    counter = counter + 1
    local path = "/ranking/mof_ranking.cgi?format=json&v2=bench" .. (counter % 5000) .. "&v5=web"
    return wrk.format("POST", path, {["Content-Type"] = "application/octet-stream"}, body)
end
