-- wrk script: every request POSTs the replay of another game (games the bench wrote, listed
-- one file a line in the file named by the first argument), as the web build sends a finished
-- game; the server stores each game once only, so each thread takes its own share of the list
-- (the second argument is wrk's thread count). The names cycle through a few thousand so the
-- ranking keeps changing. The server re-plays each game, looks for it among the stored games
-- and stores it verified. When the list runs out, games come again and are refused with 409:
-- wrk counts those as errors ("Non-2xx or 3xx responses").
local threads = 0

function setup(thread)
    thread:set("id", threads)
    threads = threads + 1
end

local bodies = {}
local counter = 0
local stride = 1

function init(args)
    for path in io.lines(args[1]) do
        local file = assert(io.open(path, "rb"))
        bodies[#bodies + 1] = file:read("*a")
        file:close()
    end
    stride = tonumber(args[2])
end

function request()
    local index = (id + stride * counter) % #bodies + 1
    counter = counter + 1
    local path = "/ranking/mof_ranking.cgi?format=json&v2=bench" .. (index % 5000) .. "&v5=web"
    return wrk.format("POST", path, {["Content-Type"] = "application/octet-stream"}, bodies[index])
end
