#!/usr/bin/env bash
# Load benchmark of the leaderboard server, with its floors measured in the
# same run: wrk (64 keep-alive connections) against a fixed reply of nginx,
# then against hog-server on SQLite and on Redis at 10k, 100k and 1M
# records ("gr" for random players, "tr" the board of 10, "si" random
# submissions, each acknowledged once durable), beside redis-benchmark's
# ZREVRANK on a 1M-member sorted set, and "gr" from two replicas against
# one Redis. Prints requests per second, p50 and p99, the server's start-up
# time and memory, the start's check of the SQLite file against SQLite's
# quick check, and the ratios to the floors.
# Everything listens on 127.0.0.1 and is stopped at the end.
#
# Usage: server/bench/run.sh [build-dir]
#   RECORDS="10000 100000 1000000" SECONDS_EACH=5 CONNECTIONS=64 WRK_THREADS=4
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
records=(${RECORDS:-10000 100000 1000000})
seconds=${SECONDS_EACH:-5}
connections=${CONNECTIONS:-64}
wrk_threads=${WRK_THREADS:-4}
lua="$root/server/bench/requests.lua"
for tool in nginx wrk redis-server redis-cli redis-benchmark sqlite3; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A port of 127.0.0.1 that nothing answers on.
free_port() {
  while :; do
    local port=$((20000 + RANDOM % 20000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
}

# wrk against PORT with OPERATION: prints "requests/s p50-ms p99-ms non-200".
load() {
  local port=$1 operation=$2 players=$3 out
  out=$(wrk -t"$wrk_threads" -c"$connections" -d"${seconds}s" --latency -s "$lua" \
        "http://127.0.0.1:$port/alpha/Tessaly/myway/lbpdo.php?" -- "$operation" "$players" 7)
  awk '
    function ms(t) { if (t ~ /us$/) return t / 1000; if (t ~ /ms$/) return t + 0; if (t ~ /s$/) return t * 1000; return t }
    /Requests\/sec/ { rps = $2 }
    $1 == "50%" { p50 = ms($2) }
    $1 == "99%" { p99 = ms($2) }
    /Non-2xx/ { bad = $NF }
    /Socket errors/ { bad = bad " socket:" $0 }
    END { printf "%.0f %.3f %.3f %s\n", rps, p50, p99, bad == "" ? 0 : bad }' <<<"$out"
}

# Starts hog-server on DATA with ARGS; sets $server (its pid) and $port.
start_server() {
  local data=$1
  shift
  "$build/server/hog-server" --port 0 --data-dir "$data" --player-rate 0 --address-rate 0 --request-rate 0 "$@" \
    >"$data/out" 2>"$data/err" &
  server=$!
  pids+=($server)
  until grep -q "listening on" "$data/out" 2>/dev/null; do
    kill -0 "$server" 2>/dev/null || { cat "$data/err" >&2; exit 1; }
    sleep 0.01
  done
  port=$(sed -n 's|.*:\([0-9]*\)/$|\1|p' "$data/out" | head -1)
}

# The best of three runs of PRAGMA CHECK on FILE, in ms (sqlite3's own
# start included, the same for every check).
check_ms() {
  local best=
  for _ in 1 2 3; do
    local start=$(date +%s%N)
    sqlite3 "$1" "PRAGMA $2" >/dev/null
    local took=$((($(date +%s%N) - start) / 1000000))
    [ -z "$best" ] || [ "$took" -lt "$best" ] && best=$took
  done
  echo "$best"
}

row() { printf '%-34s %10s %9s %9s  %s\n' "$@"; }

echo "load: wrk, $wrk_threads threads, $connections keep-alive connections, ${seconds} s each; $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
row "what" "req/s" "p50 ms" "p99 ms" "refused"

# ---- floors: nginx's fixed reply, the disk's sync ---------------------------
nginx_port=$(free_port)
mkdir -p "$work/nginx"
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $work/nginx;
  server {
    listen 127.0.0.1:$nginx_port;
    location / { default_type text/plain; return 200 "1"; }
  }
}
CONF
nginx -c "$work/nginx/nginx.conf" -p "$work/nginx" &
pids+=($!)
sleep 0.5
# The time of one synced 4 KiB write on the disk of the data: what a
# durable commit costs at the least.
sync_ms=$(dd if=/dev/zero of="$work/sync" bs=4k count=200 oflag=dsync 2>&1 |
          awk '/copied/ { for (i = 1; i <= NF; i++) if ($i == "s,") printf "%.2f", $(i - 1) * 1000 / 200 }')
rm -f "$work/sync"
echo "disk: a synced 4 KiB write takes $sync_ms ms"

# ---- floor: Redis's own ZREVRANK on 1M members ------------------------------
redis_port=$(free_port)
mkdir -p "$work/redis"
redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$work/redis" --appendonly yes \
  --appendfsync always --save "" --daemonize no --logfile redis.log &
pids+=($!)
until redis-cli -p "$redis_port" ping >/dev/null 2>&1; do sleep 0.1; done
redis-cli -p "$redis_port" config set appendfsync no >/dev/null
redis-cli -p "$redis_port" eval \
  "for i = 1, 1000000 do redis.call('ZADD', KEYS[1], i, string.format('%012d', i - 1)) end" 1 bench:zset >/dev/null
redis-cli -p "$redis_port" config set appendfsync always >/dev/null
read -r zrank_rps zrank_p50 zrank_p99 < <(redis-benchmark -p "$redis_port" -c "$connections" --threads "$wrk_threads" -n 2000000 \
  -r 1000000 --csv ZREVRANK bench:zset __rand_int__ | tail -1 | tr -d '"' | awk -F, '{ print $2, $5, $7 }')
row "redis-benchmark ZREVRANK, 1M" "${zrank_rps%.*}" "$zrank_p50" "$zrank_p99" "-"

# ---- hog-server on each store -----------------------------------------------
declare -A rps p99 startup memory private wal nginx_rps nginx_p99 quick integrity script_us
for store in sqlite redis; do
  for n in "${records[@]}"; do
    # The floor again just before, for the ratios on a shared machine.
    read -r r p50 p bad < <(load "$nginx_port" cr 1)
    nginx_rps[$store-$n]=$r
    nginx_p99[$store-$n]=$p
    row "nginx, fixed reply" "$r" "$p50" "$p" "$bad"
    data="$work/data-$store-$n"
    mkdir -p "$data"
    if [ "$store" = redis ]; then
      where="redis://127.0.0.1:$redis_port/1"
      redis-cli -p "$redis_port" -n 1 flushdb >/dev/null
      redis-cli -p "$redis_port" config set appendfsync no >/dev/null  # seeding only
      "$build/server/hog-seed" --store "$where" --data-dir "$data" --records "$n"
      redis-cli -p "$redis_port" config set appendfsync always >/dev/null
    else
      where=sqlite
      "$build/server/hog-seed" --store sqlite --data-dir "$data" --records "$n"
      # What the server checks at start, against the quick check as the floor.
      quick[$n]=$(check_ms "$data/leaderboard.sqlite3" quick_check)
      integrity[$n]=$(check_ms "$data/leaderboard.sqlite3" integrity_check)
    fi
    start=$(date +%s.%N)
    start_server "$data" --store "$where"
    startup[$store-$n]=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
    for operation in gr tr si; do
      [ "$store" = redis ] && redis-cli -p "$redis_port" config resetstat >/dev/null
      read -r r p50 p bad < <(load "$port" "$operation" "$n")
      # Redis's own time for one run of the operation's script.
      [ "$store" = redis ] && script_us[$n-$operation]=$(redis-cli -p "$redis_port" info commandstats |
        sed -n 's/^cmdstat_evalsha:.*usec_per_call=\([0-9.]*\).*/\1/p' | tr -d '\r')
      rps[$store-$n-$operation]=$r
      p99[$store-$n-$operation]=$p
      row "  $store, $n records, $operation" "$r" "$p50" "$p" "$bad"
    done
    # Proportional: the file's pages that each reader maps count once.
    memory[$store-$n]=$(awk '/^Pss:/ { printf "%.0f", $2 / 1024 }' "/proc/$server/smaps_rollup")
    private[$store-$n]=$(awk '/^RssAnon:/ { printf "%.0f", $2 / 1024 }' "/proc/$server/status")
    [ "$store" = sqlite ] && wal[$n]=$(($(stat -c %s "$data/leaderboard.sqlite3-wal" 2>/dev/null || echo 0) / 1048576))
    kill "$server"
    wait "$server" 2>/dev/null || true
  done
done
redis_memory=$(redis-cli -p "$redis_port" info memory | awk -F: '/^used_memory_human/ { print $2 }' | tr -d '\r')

# ---- reads from replicas ---------------------------------------------------
# The last board again, "gr" from one Redis (the primary) and then from two
# replicas of it, each hog-server loop reading from one of them.
n=${records[-1]}
replica_ports=()
redis-cli -p "$redis_port" config set repl-diskless-sync-delay 0 >/dev/null
for r in 1 2; do
  mkdir -p "$work/replica$r"
  # A port another program took in the meantime: again on another.
  until [ ${#replica_ports[@]} -ge "$r" ]; do
    rport=$(free_port)
    redis-server --port "$rport" --bind 127.0.0.1 --dir "$work/replica$r" --appendonly no --save "" \
      --daemonize no --logfile redis.log --replicaof 127.0.0.1 "$redis_port" &
    replica=$!
    pids+=($replica)
    until redis-cli -p "$rport" info replication 2>/dev/null | grep -q "master_link_status:up"; do
      kill -0 "$replica" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$replica" 2>/dev/null && replica_ports+=("$rport")
  done
done
declare -A replica_rps
for setup in one two; do
  data="$work/replicas-$setup"
  mkdir -p "$data"
  if [ "$setup" = one ]; then
    start_server "$data" --store "redis://127.0.0.1:$redis_port/1"
  else
    start_server "$data" --store "redis://127.0.0.1:$redis_port/1" \
      --replica "redis://127.0.0.1:${replica_ports[0]}" --replica "redis://127.0.0.1:${replica_ports[1]}"
  fi
  read -r r p50 p bad < <(load "$port" gr "$n")
  replica_rps[$setup]=$r
  row "  redis, $n records, gr, $setup" "$r" "$p50" "$p" "$bad"
  kill "$server"
  wait "$server" 2>/dev/null || true
done

# ---- ratios -----------------------------------------------------------------
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
echo
for n in "${records[@]}"; do
  echo "at $n records (ratios to the fixed reply measured just before):"
  for store in sqlite redis; do
    f="${nginx_rps[$store-$n]}"
    echo "  $store: gr $(ratio "${rps[$store-$n-gr]}" "$f") x, tr $(ratio "${rps[$store-$n-tr]}" "$f") x," \
         "si $(ratio "${rps[$store-$n-si]}" "$f") x the requests/s;" \
         "p99 gr $(ratio "${p99[$store-$n-gr]}" "${nginx_p99[$store-$n]}") x, tr $(ratio "${p99[$store-$n-tr]}" "${nginx_p99[$store-$n]}") x," \
         "si $(ratio "${p99[$store-$n-si]}" "$sync_ms") x a synced write;" \
         "start-up ${startup[$store-$n]} s; memory ${memory[$store-$n]} MB (${private[$store-$n]} MB private)"
  done
  echo "  sqlite: the WAL after si ${wal[$n]} MB; the start's integrity_check ${integrity[$n]} ms," \
       "$(ratio "${integrity[$n]}" "${quick[$n]}") x quick_check's ${quick[$n]} ms"
  echo "  redis: gr $(ratio "${rps[redis-$n-gr]}" "$zrank_rps") x redis-benchmark's ZREVRANK on 1M;" \
       "Redis's time a script: gr ${script_us[$n-gr]:-?} us, tr ${script_us[$n-tr]:-?} us, si ${script_us[$n-si]:-?} us"
done
echo "redis: gr from two replicas $(ratio "${replica_rps[two]}" "${replica_rps[one]}") x gr from the primary alone, at $n records"
echo "Redis holds $redis_memory at the end (the floor's 1M sorted set and the last board)"
