#!/usr/bin/env bash
# Makes the fuzzers' seed corpora from a generated data tree: every frame set, the font, every
# sample and song, every settings file, packed the way the fuzz targets unpack them, and the
# committed demos.
# Usage: fuzz/make_corpus.sh GAME_DIR OUT_DIR
set -euo pipefail
game=$1
out=$2
marker=$'\n@KVPART@\n'
rm -rf "$out"
mkdir -p "$out"/{frame_set,font,sample,song,options,framework,speed,hud_collision,stats,demo}

n=0
while IFS= read -r -d '' info; do
  dir=$(dirname "$info")
  n=$((n + 1))
  seed="$out/frame_set/set$n"
  # The pictures travel as 0.bmp, 1.bmp, ... in the order the list names them.
  names=()
  while read -r name _; do
    case "$name" in ''|'#'*|FILES:) continue ;; esac
    [ ${#names[@]} -lt 4 ] && names+=("$name")
  done <"$info"
  text=$(cat "$info")
  for i in "${!names[@]}"; do
    text=${text//"${names[$i]}"/"$i.bmp"}
  done
  printf '%s\n' "$text" >"$seed"
  for name in "${names[@]}"; do
    printf '%s' "$marker" >>"$seed"
    cat "$dir/$name" >>"$seed"
  done
done < <(find "$game/data" -name info -print0 | sort -z)

{
  cat "$game/data/font/font.ini"
  printf '%s' "$marker"
  cat "$game/data/font/font.raw"
  printf '%s' "$marker"
  cat "$game/data/font/font.dat"
} >"$out/font/font"

for f in "$game"/data/sound/*.wav; do cp "$f" "$out/sample/"; done
for f in "$game"/data/music/*; do cp "$f" "$out/song/"; done
cp "$game/Options.ini" "$out/options/"
cp "$game/Framework.ini" "$out/framework/"
cp "$game/speed.ini" "$out/speed/"
cp "$game/Hud Collision.ini" "$out/hud_collision/hud_collision.ini"
cp "$game/data/enemy/kam/stats.ini" "$out/stats/"

source=$(cd "$(dirname "$0")/.." && pwd)
for f in "$source"/demos/*.kvd "$source"/tests/install/*.kvd; do cp "$f" "$out/demo/"; done
