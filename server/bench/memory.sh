#!/usr/bin/env bash
# Memory benchmark of hog-server's file path (server/bench/memory.cpp): its
# peak resident memory with 256 slow readers and with 64 fast readers of the
# web build's largest file, beside its idle floor from the same run, each
# within 100 MB. Everything on 127.0.0.1.
#
# Usage: server/bench/memory.sh [build-dir] [seconds-each]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
web="$build/web"
[ -d "$web" ] || { echo "memory.sh: no web build in $web (scripts/setup-web builds it)" >&2; exit 1; }
cmake --build "$build" --target hog-server hog-memory-bench -j4 >/dev/null
exec "$build/server/hog-memory-bench" "$build/server/hog-server" "$web" "${2:-8}"
