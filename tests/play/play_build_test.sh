#!/usr/bin/env bash
# The build configuration of scripts/play (scripts/setup --play: HOG_TESTS
# off, targets hog, hog-server and assets), in a fresh folder, with CMake
# told that GoogleTest and Google Benchmark cannot be found: it configures,
# and it offers the game's targets and no test or benchmark.
# Usage: play_build_test.sh SOURCE_DIR
set -euo pipefail
source=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "play build: $*" >&2; exit 1; }

cmake -S "$source" -B "$scratch" -G "Unix Makefiles" -DHOG_TESTS=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON > "$scratch/configure.log" 2>&1 \
  || fail "does not configure without the test libraries: $(tail -20 "$scratch/configure.log")"
# The targets that build offers: the game's three, and no test or benchmark.
targets=$(cmake --build "$scratch" --target help 2>&1) || fail "no targets: $targets"
for wanted in hog hog-server assets; do
  grep -qx "\.\.\. $wanted" <<< "$targets" || fail "no target $wanted"
done
if grep -E -q "^\.\.\. (test_|bench_|gtest|gmock|benchmark)" <<< "$targets"; then
  fail "test or benchmark targets: $(grep -E "^\.\.\. (test_|bench_)" <<< "$targets" | head -5)"
fi
echo "play build: ok"
