#!/usr/bin/env bash
# scripts/play as a player runs it, on this build (already built, so its
# build step has nothing to do), while another program holds the port it
# prefers: play says what holds it, starts its server on a free port, and
# the game (headless here, with a script) plays against that server: a
# named player's new best reaches the board and the level map shows rank 1.
# Usage: play_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1 build=$2
scratch=$(mktemp -d)
holder=
trap '[ -z "$holder" ] || kill "$holder" 2>/dev/null; rm -rf "$scratch"' EXIT
fail() { echo "play: $*" >&2; exit 1; }

# Another server holds a free port of loopback: that is the port play wants.
"$build/server/hog-server" --address 127.0.0.1 --port 0 --data-dir "$scratch/other" > "$scratch/other.log" 2>&1 &
holder=$!
for _ in $(seq 100); do grep -q "listening on" "$scratch/other.log" && break; sleep 0.05; done
taken=$(sed -n 's|^listening on http://127\.0\.0\.1:\([0-9]*\).*|\1|p' "$scratch/other.log")
[ -n "$taken" ] || fail "the other server did not start"

# A named player with a run's score above the best: the level map sends it.
mkdir -p "$scratch/game"
printf '[Options]\nplayername=Tester\nscore=500\ncredits=0\n' > "$scratch/game/settings.ini"
cat > "$scratch/script" <<'SCRIPT'
wait 3
tap-instance Code_Play_Button
wait 30
answer yes
key backspace
wait 40
SCRIPT
# Headless frames are not paced: the level map is looked at for a minute of
# the game's time, however long the server takes on a loaded machine.
for _ in $(seq 60); do printf 'wait 60\nstate\n'; done >> "$scratch/script"

out=$(HOG_BUILD="$build" HOG_PORT="$taken" XDG_DATA_HOME="$scratch/xdg" \
      "$source/scripts/play" --headless --seed 5 --data-dir "$scratch/game" --script "$scratch/script" \
      2> "$scratch/play.err") || fail "play failed: $(cat "$scratch/play.err")"

said=$(grep '^play:' "$scratch/play.err" || true)
[[ "$said" =~ ^"play: port $taken is taken by hog-server (pid $holder); the leaderboard server listens on port "([0-9]+)" instead"$ ]] \
  || fail "what play said: ${said:-nothing}"
port=${BASH_REMATCH[1]}
[ "$port" != "$taken" ] || fail "the same port"
grep -q '"room":"Level_Map"' <<< "$out" || fail "the game did not reach the level map: $(tail -n 1 <<< "$out")"
grep -q '"rank":"1"' <<< "$out" || fail "the game did not get its rank from play's server: $(tail -n 1 <<< "$out")"
[ -s "$scratch/xdg/hog-server/leaderboard.sqlite3" ] || fail "play's server kept no records"
echo "play: ok (port $taken taken, the game played on $port)"
