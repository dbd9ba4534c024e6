#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Debian packages and the installed game: the desktop entry and
# the AppStream metadata with their validators, the source package and both
# binary packages (the game, and its asset tools) with lintian, the packaged
# programs run from an unpacked copy, and (as root) a real install and purge
# that leaves no file behind.
#   tests/package/check_package.sh PACKAGE_DIR     (what ./quib.sh package wrote)
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
deb=$(ls "$build"/quib_*.deb)
tools_deb=$(ls "$build"/quib-tools_*.deb)
changes=$(ls "$build"/quib_*.changes)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quib-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check_package: $*" >&2; exit 1; }

desktop-file-validate "$src/dist/org.quibgame.quib.desktop"
appstreamcli validate --no-net "$src/dist/org.quibgame.quib.metainfo.xml" >/dev/null
lintian --fail-on error,warning "$changes"
grep -q '^Rules-Requires-Root: no' "$src/debian/control" || fail "the build asks for root"
ls "$build"/quib_*.dsc >/dev/null || fail "no source package"

# the files each package holds: the game in /usr/games (section games), the
# tools in /usr/bin (section devel)
contents() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./|/|'; }
contents "$deb" >"$scratch/contents"
contents "$tools_deb" >"$scratch/tools-contents"
for want in /usr/games/quib /usr/share/applications/org.quibgame.quib.desktop \
    /usr/share/metainfo/org.quibgame.quib.metainfo.xml /usr/share/icons/hicolor/256x256/apps/org.quibgame.quib.png \
    /usr/share/man/man6/quib.6.gz /usr/share/doc/quib/copyright /usr/share/quib/README; do
  grep -qx "$want" "$scratch/contents" || fail "the package lacks $want"
done
for want in /usr/bin/quibpack /usr/bin/quib-render-mod /usr/share/man/man1/quibpack.1.gz \
    /usr/share/man/man1/quib-render-mod.1.gz /usr/share/doc/quib-tools/copyright; do
  grep -qx "$want" "$scratch/tools-contents" || fail "the tools package lacks $want"
done
! grep -q '^/usr/bin/.' "$scratch/contents" || fail "the game package has programs in /usr/bin"
! grep -q '^/usr/games/.' "$scratch/tools-contents" || fail "the tools package has programs in /usr/games"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the game package is not in section games"
grep -q '^Exec=quib$' "$src/dist/org.quibgame.quib.desktop" || fail "the desktop entry does not start quib"
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL2"
dpkg-deb -f "$deb" Depends | grep -q libpng || fail "the package does not depend on libpng"

# the packaged programs, unpacked into a scratch folder, run from there
dpkg-deb -x "$deb" "$scratch/prefix"
dpkg-deb -x "$tools_deb" "$scratch/prefix"
mkdir -p "$scratch/run" "$scratch/data"
(cd "$scratch/run" && "$scratch/prefix/usr/games/quib" --headless --ticks 50 --data-dir "$scratch/data" \
  --frames "$scratch/run" --frame-at 50) || fail "the packaged program did not run"
[ -s "$scratch/data/Quib-preferences.dat" ] || fail "the packaged program wrote no preferences file"
"$scratch/prefix/usr/bin/quibpack" build "$src/assets" "$scratch/quib.pack" >/dev/null 2>&1 ||
  fail "the packaged quibpack did not build the assets"
"$scratch/prefix/usr/bin/quibpack" list "$scratch/quib.pack" >/dev/null || fail "the packaged quibpack did not list the pack"

# a real install and purge, where this runs as root with apt
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null && ! dpkg -s quib >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 "$deb" "$tools_deb" >/dev/null
  dpkg -L quib quib-tools >"$scratch/installed"
  /usr/games/quib --headless --ticks 5 --data-dir "$scratch/data2" || fail "the packaged program did not run"
  /usr/bin/quibpack list "$scratch/quib.pack" >/dev/null || fail "the packaged quibpack did not run"
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=600 quib quib-tools >/dev/null
  while read -r path; do
    [ -f "$path" ] && fail "$path is left after the purge"
  done <"$scratch/installed"
else
  echo "check_package: not root or quib already installed: the install and purge step is skipped"
fi
echo "check_package: $(basename "$deb") $(stat -c %s "$deb") bytes, $(grep -c . "$scratch/contents") entries;" \
  "$(basename "$tools_deb") $(stat -c %s "$tools_deb") bytes, $(grep -c . "$scratch/tools-contents") entries: passed"
