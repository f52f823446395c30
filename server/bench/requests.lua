-- wrk script of the load benchmark (run.sh): POSTs of one leaderboard
-- operation to the endpoint, for random players among the seeded ones.
--   wrk ... -s requests.lua URL -- OPERATION PLAYERS IDFACTOR
-- OPERATION: gr (a rank), tr (the board of 10), si (a submission), cr.
local threads = 0
function setup(thread)
  thread:set("seed", threads)
  threads = threads + 1
end

local operation, players, factor
function init(args)
  operation, players, factor = args[1] or "cr", tonumber(args[2] or "1"), tonumber(args[3] or "7")
  math.randomseed(1 + (seed or 0))
end

local headers = { ["Content-Type"] = "application/x-www-form-urlencoded" }
local function player() return string.format("%d", math.random(0, players - 1) * factor) end

function request()
  local body
  if operation == "gr" then
    body = "f=gr&u=" .. player() .. "&gi=1"
  elseif operation == "tr" then
    body = "f=tr&l=10&gi=1"
  elseif operation == "si" then
    body = "f=si&n=Bench&s=" .. math.random(0, 10000000) .. "&u=" .. player() .. "&gi=1"
  else
    body = "f=cr"
  end
  return wrk.format("POST", "/alpha/Tessaly/myway/lbpdo.php?", headers, body)
end
