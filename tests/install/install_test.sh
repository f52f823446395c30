#!/usr/bin/env bash
# `cmake --install` into a temporary prefix, as a desktop user installs the
# game: both programs, the assets, the desktop entry and the icon in the XDG
# layout; then the installed game, started from another folder without
# --assets, plays on its own assets, and the installed server, on the
# installed settings file, serves its own promotion site; the server's
# service unit is checked.
# Usage: install_test.sh BUILD_DIR VERSION PACKAGE_ID
set -euo pipefail
build=$1 version=$2 id=$3
scratch=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$scratch"' EXIT
fail() { echo "install: $*" >&2; exit 1; }

prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null

for file in bin/hog bin/hog-server share/hog/rooms/order.json share/hog/sprites/index.json \
            share/hog/fonts/index.json share/hog/sounds share/hog/promo \
            "share/applications/$id.desktop" "share/icons/hicolor/192x192/apps/$id.png" \
            "share/icons/hicolor/512x512/apps/$id.png"; do
  [ -e "$prefix/$file" ] || fail "no $file under the prefix"
done
[ -x "$prefix/bin/hog" ] && [ -x "$prefix/bin/hog-server" ] || fail "the programs are not executable"

entry="$prefix/share/applications/$id.desktop"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx "Exec=$prefix/bin/hog" "$entry" || fail "the desktop entry does not start the installed game"
grep -qx "Icon=$id" "$entry" || fail "the desktop entry names another icon"
# Each icon a PNG of its folder's size: the signature, then the IHDR
# chunk's width and height.
for size in 192 512; do
  header=$(od -An -tx1 -N24 "$prefix/share/icons/hicolor/${size}x$size/apps/$id.png" | tr -d ' \n')
  [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "the $size icon is no PNG"
  printf -v dims '%08x%08x' "$size" "$size"
  [ "${header:32:16}" = "$dims" ] || fail "the $size icon is not $size x $size"
done

# The server's service unit names the installed program and settings file;
# systemd-analyze, where there is one, finds nothing wrong with it (it
# reports what it ignores but still exits with 0).
unit="$prefix/lib/systemd/system/hog-server.service"
conf="$prefix/etc/hog-server/hog-server.conf"
[ -f "$unit" ] && [ -f "$conf" ] || fail "no service unit or settings file under the prefix"
grep -qF "ExecStart=$prefix/bin/hog-server --config $conf " "$unit" || fail "the unit does not start the installed server"
for setting in DynamicUser=yes StateDirectory=hog-server ProtectSystem=strict NoNewPrivileges=yes; do
  grep -qx "$setting" "$unit" || fail "the unit lacks $setting"
done
if command -v systemd-analyze > /dev/null; then
  complaints=$(systemd-analyze verify "$unit" 2>&1) || fail "systemd-analyze verify: $complaints"
  [ -z "$complaints" ] || fail "systemd-analyze verify: $complaints"
fi

[ "$("$prefix/bin/hog" --version)" = "hog $version" ] || fail "hog --version"
[ "$("$prefix/bin/hog-server" --version)" = "hog-server $version" ] || fail "hog-server --version"

# From another folder, without --assets: the installed assets, not the build's.
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
# The help is read whole first: grep -q leaving early would end the writer on a broken pipe.
help=$("$prefix/bin/hog" --help)
grep -qF "(default: $prefix/share/hog)" <<< "$help" || fail "hog does not take the installed assets"
state=$(printf 'wait 3\nstate\n' | "$prefix/bin/hog" --headless --data-dir "$scratch/data")
grep -q '"room":"Main_Screen"' <<< "$state" || fail "the installed game did not reach the main screen: $state"

help=$("$prefix/bin/hog-server" --help)
grep -qF "($prefix/share/hog/promo)" <<< "$help" || fail "hog-server does not take the installed promotion site"
# On the installed settings file, its addresses made loopback ones of any free port.
"$prefix/bin/hog-server" --config "$conf" --address 127.0.0.1 --port 0 --admin-address 127.0.0.1:0 \
  --data-dir "$scratch/server" > "$scratch/server.log" 2>&1 &
server=$!
for _ in $(seq 100); do grep -q "listening on" "$scratch/server.log" && break; sleep 0.05; done
port=$(sed -n 's|^listening on http://127.0.0.1:\([0-9]*\).*|\1|p' "$scratch/server.log" | head -1)
[ -n "$port" ] || fail "the installed server did not start: $(cat "$scratch/server.log")"
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'GET /promo/img/game6.png HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&3
status=$(head -1 <&3 | tr -d '\r')
exec 3>&-
[[ "$status" == "HTTP/1.1 200"* ]] || fail "the installed server's promotion site: $status"
echo "install: ok"
