#!/bin/sh
# Plays the committed demo on the classic SDL 1.2.15, the library Debian 12's libsdl1.2debian
# package holds, which some players have instead of the compatibility layer over SDL 2 that the
# game is built and tested on. The library is unpacked from Debian's package into a directory of
# the build tree (kept there for later runs) and loaded from there; nothing is installed.
#
#   classic_sdl.sh GAME GAME_DIR DEMO HASHES CACHE_DIR
#
# KORVESSA_CLASSIC_SDL=DIR names a directory that already holds the library's .deb files (or
# their unpacked tree under DIR/root), for a machine that cannot fetch them. Where the package
# cannot be had or its library cannot be loaded, the test skips (status 77), saying why.
#
# Passes when the game plays the whole demo with status 0 (the demo's end checks the flight's final
# state) and shows as many frames as the committed list. The frames' hashes are compared and the
# number of those that differ reported, not judged: the classic library blends the anti-aliased
# edges of the HUD's letters (per-pixel alpha) with its own rounding, a level or two off in a few
# hundred pixels of every flight frame; the menu's frames are the same.
set -eu
game=$(readlink -f "$1") game_dir=$(readlink -f "$2") demo=$(readlink -f "$3")
hashes=$(readlink -f "$4") cache=$5

skip() {
  echo "Skipped: $*; the game is not played on the classic SDL 1.2.15."
  exit 77
}

[ -n "${KORVESSA_CLASSIC_SDL:-}" ] && cache=$KORVESSA_CLASSIC_SDL
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
libdir=$cache/root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null ||
                            gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)

if [ ! -e "$libdir/libSDL-1.2.so.0" ]; then
  command -v dpkg-deb >/dev/null 2>&1 || skip "dpkg-deb is not installed"
  if ! ls "$cache"/libsdl1.2debian_*.deb >/dev/null 2>&1; then
    command -v apt-get >/dev/null 2>&1 || skip "there is no apt-get to fetch libsdl1.2debian"
    # The classic library is the package of that name whose version is 1.2.15 (the shim of the
    # compatibility layer only provides the name).
    version=$(apt-cache show libsdl1.2debian 2>/dev/null | sed -n 's/^Version: //p' | head -n1)
    case "$version" in
      1.2.15*) ;;
      "") skip "apt knows no package libsdl1.2debian (run apt-get update?)" ;;
      *) skip "apt's libsdl1.2debian is version $version, not the classic 1.2.15" ;;
    esac
    # Its dependencies that this system lacks come along (the classic library links libcaca,
    # which a system with the compatibility layer seldom has).
    wanted=libsdl1.2debian
    for dep in $(apt-cache depends libsdl1.2debian 2>/dev/null |
                 sed -n 's/^ *Depends: \([^<> ]*\)$/\1/p'); do
      if ! dpkg-query -W -f='${Status}' "$dep" 2>/dev/null | grep -q "install ok installed"; then
        wanted="$wanted $dep"
      fi
    done
    # shellcheck disable=SC2086
    (cd "$cache" && timeout 300 apt-get download -q $wanted >"$cache/download.log" 2>&1) ||
      skip "apt-get download $wanted failed (no network or no package lists?): $(tail -n1 "$cache/download.log")"
  fi
  rm -rf "$cache/root"
  for deb in "$cache"/*.deb; do
    dpkg-deb -x "$deb" "$cache/root"
  done
fi
[ -e "$libdir/libSDL-1.2.so.0" ] || skip "the unpacked package holds no $libdir/libSDL-1.2.so.0"

# The game must load the classic library from there, and every library that one needs.
links=$(LD_LIBRARY_PATH=$libdir ldd "$game")
echo "$links" | grep -q "libSDL-1.2.so.0 => $libdir/libSDL-1.2.so.0" ||
  skip "the game does not load the unpacked library: $(echo "$links" | grep SDL)"
missing=$(LD_LIBRARY_PATH=$libdir ldd "$libdir/libSDL-1.2.so.0" | grep "not found" || true)
[ -z "$missing" ] || skip "the classic library needs what is not here: $missing"
real=$(readlink -f "$libdir/libSDL-1.2.so.0")
echo "Playing $(basename "$demo") on $real"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for entry in "$game_dir"/*; do
  ln -s "$entry" "$work/"
done
cp "$demo" "$work/demo.kvd"
status=0
# The dynamic loader's own account (LD_DEBUG, to a file) says which library the game really ran on.
(cd "$work" && env LD_LIBRARY_PATH="$libdir" LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/loader" \
   SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KORVESSA_WINDOWED=1 KORVESSA_PLAYDEMO=demo.kvd \
   KORVESSA_FRAME_HASHES=hashes.txt "$game" </dev/null) || status=$?
if [ "$status" -ne 0 ]; then
  echo "FAILED: on the classic SDL the game ended the demo with status $status" >&2
  exit 1
fi
if ! cat "$work"/loader.* 2>/dev/null | grep -q "calling init: $libdir/libSDL-1.2.so.0"; then
  echo "FAILED: the game did not run on $libdir/libSDL-1.2.so.0:" >&2
  cat "$work"/loader.* 2>/dev/null | grep "calling init:.*SDL" >&2 || true
  exit 1
fi
shown=$(wc -l <"$work/hashes.txt")
expected=$(wc -l <"$hashes")
if [ "$shown" -ne "$expected" ]; then
  echo "FAILED: on the classic SDL the demo showed $shown frames, the committed list has $expected" >&2
  exit 1
fi
differ=$(paste -d' ' "$work/hashes.txt" "$hashes" | awk '$1 != $2' | wc -l)
first=$(paste -d' ' "$work/hashes.txt" "$hashes" | awk '$1 != $2 { print NR; exit }')
echo "Played to the end with status 0: $shown frames, of which $differ hash differently from" \
     "the committed list${first:+ (the first: frame $first)}."
