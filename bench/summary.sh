#!/usr/bin/env bash
# Builds and runs the benchmarks, headless, and prints the five figures the game is held to as
# its last five lines, exactly:
#
#   frame_vs_present_ratio: R   a flight frame at full load over a frame that only clears and
#                               flips, the two in turns in the same run: the median over the
#                               pairs, median of five runs (bench_flight_frame; target at
#                               most 1.25)
#   allocations_per_frame: N    heap allocations per flight frame after start-up, over the
#                               committed demo (bench_demo_allocations; target 0)
#   mixer_realtime_factor: F    64 voices mixed, multiples of real time, one core
#                               (bench_mixer, BM_MixVoices/64; target at least 200)
#   startup_cpu_vs_bare: R      processor time from start to the first menu frame shown, over a
#                               bare SDL program's that opens the same display and flips once,
#                               both leaving at once after that flip, on an X display, in turns,
#                               median of the per-turn ratios (bench_startup; target at most 1.3)
#   own_memory_mb: M            the game's own memory: its peak resident memory while it flies
#                               the committed demo, less the bare program's, on the same X
#                               display, in MB (bench_startup; target at most 20)
#
# Above them, among other lines, the flight frame step by step: each of its twenty steps' median
# time and its share of the clear-and-present frame (bench_flight_frame's BM_FlightFrameSteps).
#
# The last two are measured on an X display because that is where a player meets them. The one
# in DISPLAY is used when it answers; otherwise an Xvfb of our own is started for the run (and
# stopped after it), so the summary runs headless all the same. Sound stays on the dummy driver.
#
# A figure that cannot be measured prints "n/a" with the reason on the lines above.
#
# bench_flight_frame's contract: run with --benchmark_format=csv, it reports either a user
# counter named frame_vs_present_ratio (on any benchmark; the _median row is taken when there
# are repetitions), or two benchmarks named BM_FlightFrameFullLoad and BM_ClearAndPresent whose
# real times are divided.
#
# The machine's load average is printed beside each figure: on a machine that others share, a
# wall-clock figure moves with it; the processor-clock figures printed for information do less.
#
# Usage: bench/summary.sh [BUILD_DIR]   (default: build; configured RelWithDebInfo)
#        DISPLAY=:N bench/summary.sh    (the X display to measure the start-up and memory on)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KORVESSA_WINDOWED=1

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "machine: $(nproc) cores, load average at start $(load)"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVESSA_BENCH=ON >/dev/null
targets=(korvessa game_data bench_mixer bench_demo_allocations bench_bare_start
         bench_startup)
have_flight_frame=0
if [ -f bench/flight_frame.cpp ]; then
  targets+=(bench_flight_frame)
  have_flight_frame=1
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null
bench_dir=$(cd "$build/bench" && pwd)
binary=$(cd "$build" && pwd)/korvessa

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# A game directory of our own: the forged data linked in, the files the game writes kept here.
game="$work/game"
mkdir "$game"
for entry in "$(cd "$build/game" && pwd)"/*; do
  ln -s "$entry" "$game/"
done

# Prints column $1 of the row named $2 (with a third argument, only that row; without, also the
# first row whose name starts with $2) from the CSV that Google Benchmark prints on standard
# input; nothing when there is none.
csv_field() {
  awk -F, -v col="$1" -v row="$2" -v exact="${3:-}" '
    { gsub(/"/, "") }
    $1 == "name" { for (i = 1; i <= NF; i++) idx[$i] = i; next }
    !("name" in idx) { next }
    (col in idx) && ($1 == row || (exact == "" && index($1, row) == 1)) {
      v = $(idx[col]); if (v != "") { print v; exit }
    }'
}

# --- frame_vs_present_ratio
frame_ratio="n/a"
if [ "$have_flight_frame" = 1 ]; then
  echo "flight frame (load average $(load)):"
  csv=$("$bench_dir/bench_flight_frame" --benchmark_format=csv --benchmark_repetitions=5 \
          --benchmark_filter='^BM_(FlightFrameVsPresent|FlightFrameFullLoad|ClearAndPresent)(/|$)' \
          --benchmark_report_aggregates_only=true 2>/dev/null || true)
  r=$(printf '%s\n' "$csv" | awk -F, '
      { gsub(/"/, "") }
      $1 == "name" { for (i = 1; i <= NF; i++) idx[$i] = i; next }
      ("frame_vs_present_ratio" in idx) && $(idx["frame_vs_present_ratio"]) != "" {
        v = $(idx["frame_vs_present_ratio"])
        if ($1 ~ /_median$/) { print v; found = 1; exit }
        if (first == "") first = v
      }
      END { if (!found && first != "") print first }')
  if [ -z "$r" ]; then
    full=$(printf '%s\n' "$csv" | csv_field real_time BM_FlightFrameFullLoad_median x)
    [ -n "$full" ] || full=$(printf '%s\n' "$csv" | csv_field real_time BM_FlightFrameFullLoad)
    bare=$(printf '%s\n' "$csv" | csv_field real_time BM_ClearAndPresent_median x)
    [ -n "$bare" ] || bare=$(printf '%s\n' "$csv" | csv_field real_time BM_ClearAndPresent)
    if [ -n "$full" ] && [ -n "$bare" ]; then
      r=$(awk -v a="$full" -v b="$bare" 'BEGIN { printf "%.3f", a / b }')
      echo "flight frame at full load: $full, clear and present: $bare (same unit)"
    fi
  fi
  # For information: the same pairs of frames on this thread's processor clock, which leaves
  # out the time the frames stood waiting for a core while others use the machine.
  printf '%s\n' "$csv" | awk -F, '
      { gsub(/"/, "") }
      $1 == "name" { for (i = 1; i <= NF; i++) idx[$i] = i; next }
      $1 ~ /_median$/ && ("frame_vs_present_cpu_ratio" in idx) &&
        $(idx["frame_vs_present_cpu_ratio"]) != "" {
        printf "flight frame at full load %.0f us, clear and present %.0f us on the wall " \
               "clock (%.0f and %.0f us on the processor clock), means of the median run; " \
               "median of the pairs on the processor clock %.3f\n",
               $(idx["frame_us"]), $(idx["present_us"]), $(idx["frame_cpu_us"]),
               $(idx["present_cpu_us"]), $(idx["frame_vs_present_cpu_ratio"])
        exit
      }'
  # The frame step by step (BM_FlightFrameSteps): each step's median time and its share of the
  # bare frame, in the units of the ratio, so that a frame that grew names the step that did.
  steps=$("$bench_dir/bench_flight_frame" --benchmark_format=csv \
            --benchmark_filter='^BM_FlightFrameSteps(/|$)' 2>/dev/null || true)
  printf '%s\n' "$steps" | awk -F, '
      { gsub(/"/, "") }
      $1 == "name" { for (i = 1; i <= NF; i++) idx[$i] = i; n = NF; next }
      $1 ~ /^BM_FlightFrameSteps/ && ("present_us" in idx) {
        printf "flight frame step by step (median us, share of a clear-and-present frame of " \
               "%.0f us; the whole stepped frame %.3f of it):\n", $(idx["present_us"]),
               $(idx["stepped_frame_vs_present"])
        for (i = 1; i <= n; i++) {
          for (name in idx) {
            if (idx[name] == i && name ~ /^s[0-9][0-9]_.*_us$/) {
              step = substr(name, 1, length(name) - 3)
              printf "  %-22s %8.1f  %.3f\n", step, $(idx[name]), $(idx[step "_vs_present"])
            }
          }
        }
        exit
      }'
  if [ -n "$r" ]; then
    frame_ratio=$(awk -v a="$r" 'BEGIN { printf "%.3f", a }')
  else
    echo "bench_flight_frame reported neither frame_vs_present_ratio nor" \
         "BM_FlightFrameFullLoad and BM_ClearAndPresent"
  fi
else
  echo "frame_vs_present_ratio: no bench/flight_frame.cpp in this tree"
fi

# --- allocations_per_frame
allocs="n/a"
if [ -f demos/flight.kvd ]; then
  echo "allocations over the committed demo (load average $(load)):"
  out=$(cd "$game" && KORVESSA_PLAYDEMO="$root/demos/flight.kvd" \
          "$bench_dir/bench_demo_allocations" 2>/dev/null || true)
  printf '%s\n' "$out" | grep -v '^allocations_per_frame:' | sed 's/^/  /' || true
  a=$(printf '%s\n' "$out" | sed -n 's/^allocations_per_frame: //p')
  [ -n "$a" ] && allocs=$a
else
  echo "allocations_per_frame: no committed demo (demos/flight.kvd)"
fi

# --- mixer_realtime_factor
mixer="n/a"
echo "mixer (load average $(load))"
csv=$("$bench_dir/bench_mixer" --benchmark_filter='^BM_MixVoices/64$' --benchmark_format=csv \
        --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null || true)
m=$(printf '%s\n' "$csv" | csv_field realtime BM_MixVoices/64_median x)
[ -n "$m" ] || m=$(printf '%s\n' "$csv" | csv_field realtime BM_MixVoices/64)
[ -n "$m" ] && mixer=$(awk -v a="$m" 'BEGIN { printf "%.1f", a }')

# --- startup_cpu_vs_bare and own_memory_mb, on an X display
startup="n/a"
own_memory="n/a"
display_answers() { [ -n "${1:-}" ] && command -v xdpyinfo >/dev/null &&
                    xdpyinfo -display "$1" >/dev/null 2>&1; }
x_display=""
if [ -n "${DISPLAY:-}" ] && { display_answers "$DISPLAY" || ! command -v xdpyinfo >/dev/null; }; then
  x_display=$DISPLAY
elif command -v Xvfb >/dev/null; then
  # The first display number from 90 on with no server and no lock file.
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
      x_display=":$n"
      break
    fi
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
fi
if [ -z "$x_display" ]; then
  echo "start-up and memory: no X display (DISPLAY unset or not answering, and no Xvfb to start)"
else
  echo "start-up and memory on X display $x_display (load average $(load)):"
  demo_arg=()
  [ -f demos/flight.kvd ] && demo_arg=("$root/demos/flight.kvd")
  out=$(env -u SDL_VIDEODRIVER DISPLAY="$x_display" \
          "$bench_dir/bench_startup" "$binary" "$game" "$bench_dir/bench_bare_start" 15 \
          "${demo_arg[@]}" || true)
  printf '%s\n' "$out" | grep -v '^startup_cpu_vs_bare:\|^own_memory_mb:' | sed 's/^/  /' || true
  s=$(printf '%s\n' "$out" | sed -n 's/^startup_cpu_vs_bare: //p')
  [ -n "$s" ] && startup=$s
  m=$(printf '%s\n' "$out" | sed -n 's/^own_memory_mb: //p')
  [ -n "$m" ] && own_memory=$m
  [ ${#demo_arg[@]} -gt 0 ] || echo "own_memory_mb: no committed demo (demos/flight.kvd) to fly"
fi

echo "load average at the end $(load)"
echo "frame_vs_present_ratio: $frame_ratio"
echo "allocations_per_frame: $allocs"
echo "mixer_realtime_factor: $mixer"
echo "startup_cpu_vs_bare: $startup"
echo "own_memory_mb: $own_memory"
