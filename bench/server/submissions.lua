-- wrk script: each request is a different valid submission, taken in turn from the file of
-- request paths that ranking-bench.sh writes (one per line). wrk counts answers other than
-- 2xx and 3xx as errors ("Non-2xx or 3xx responses").
local threads = 0

function setup(thread)
    thread:set("id", threads)
    threads = threads + 1
end

local paths = {}
local next_index = 1

function init(args)
    for line in io.lines(args[1]) do paths[#paths + 1] = line end
    -- each thread starts at its own place in the list
    next_index = (id * 100003) % #paths + 1
end

function request()
    local path = paths[next_index]
    next_index = next_index % #paths + 1
    return wrk.format("GET", path)
end
