#!/usr/bin/env bash
# Read-flood benchmark (server/bench/flood.cpp): a player's p99 beside one
# client flooding the server with reads, as a ratio to its p99 alone in the
# same run, with the rate of requests per client on (the default) and off.
# Everything on 127.0.0.1; a benchmark, not a test (about 25 s).
#
# Usage: server/bench/flood.sh [build-dir] [seconds-each]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cmake --build "$build" --target hog-server hog-seed hog-flood-bench -j4 >/dev/null
exec "$build/server/hog-flood-bench" "$build/server/hog-server" "$build/server/hog-seed" "${2:-5}"
