#!/usr/bin/env bash
# Records the play-through that tests/e2e/ replays: the game in a window under Xvfb with
# --record, from a fresh data folder, played by xdotool clicks. It finishes the tutorial,
# picks a song from the song list, presses in rhythm with that song's tempo past the combo
# multiplier, buys an upgrade and opens each page of the bar, then closes the window.
#
#   scripts/record_playthrough.sh [build folder]      (default: build)
#
# Writes tests/fixtures/playthrough/playthrough.input and, beside it, the log of the recording
# run (recorded.log, for reading what the recording saw). Each click waits for the log line
# that says its screen is there, so a moved or renamed screen stops the script with the step
# it was at. The click points are in the window's pixels at 640 x 1136, from the top left (the
# screenshot of a headless run, --screenshot, shows where things are); when the layout moves,
# change them in the table below and run the script again.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out_dir=tests/fixtures/playthrough
seed=1  # the replay passes the same seed

./scripts/deps.sh
cmake --build "$build" --target beatwheel >/dev/null

work=$(mktemp -d)
game=
xvfb=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

step="starting"
fail() {
  echo "record_playthrough: $step: $*" >&2
  [ -f "$work/data/beatwheel.log" ] && tail -n 15 "$work/data/beatwheel.log" >&2
  exit 1
}

# ---- the display and the game ----------------------------------------------------------------
display=
for n in $(seq 90 190); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || fail "no free X display number"
Xvfb "$display" -screen 0 800x1280x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done

# No sound device: the null output keeps the song's time exactly as the replay will.
# An empty music folder: the song list holds the built-in songs only, as in the replay.
mkdir -p "$work/music"
SDL_AUDIODRIVER=none "$build/beatwheel" --data "$work/data" --seed "$seed" --size 640x1136 \
  --music "$work/music" --record "$work/playthrough.input" >"$work/output.txt" 2>&1 &
game=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name Beatwheel | head -n 1) || fail "no game window"
log=$work/data/beatwheel.log

# ---- waiting and clicking ------------------------------------------------------------------------
seen=0  # log lines already read by await
# Waits until a log line after the ones already read contains TEXT; the lines up to it are read.
await() {
  local text=$1 limit=${2:-30} start=$SECONDS at
  while :; do
    kill -0 "$game" 2>/dev/null || fail "the game ended while waiting for '$text'"
    if [ -f "$log" ]; then
      at=$(tail -n +"$((seen + 1))" "$log" | grep -n -F -m 1 -- "$text" | cut -d: -f1 || true)
      if [ -n "$at" ]; then seen=$((seen + at)); return 0; fi
    fi
    [ $((SECONDS - start)) -ge "$limit" ] && fail "no log line '$text' within $limit s"
    sleep 0.05
  done
}
# A press and release of the left button (a touch) at X Y of the window.
tap() {
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1
  sleep 0.05
  xdotool mouseup 1
}
# COUNT taps at X Y, one every SECONDS, the next tap timed from the start of the first.
taps_every() {
  local count=$1 period=$2 x=$3 y=$4 start i
  start=$(date +%s.%N)
  for ((i = 0; i < count; i++)); do
    sleep "$(awk -v s="$start" -v p="$period" -v i="$i" -v n="$(date +%s.%N)" 'BEGIN { d = s + i * p - n; print (d > 0 ? d : 0) }')"
    tap "$x" "$y"
  done
}

# A field of a built-in song's row in the one table of the built-in songs (2 the title, 6 the
# tempo in beats a minute).
song_field() {
  local value
  value=$(grep -o "{\"$1\", [^{]*" music/built_in_songs.h | awk -F', ' -v n="$2" '{ v = $n; gsub(/^"|"$|f$/, "", v); print v }')
  [ -n "$value" ] || fail "no built-in song '$1'"
  echo "$value"
}

# ---- the play ---------------------------------------------------------------------------------------
# Click points (window pixels at 640 x 1136, from the top left).
continue_xy="320 860"         # a tutorial step's continue target (it covers the screen; clear of its boxes)
ok_xy="320 960"               # the rhythm step's OK button, just above the bar
name_field_xy="320 608"       # the name step's field
name_ok_xy="320 698"          # and its confirm button
wheel_xy="570 600"            # the stage, where presses count for the rhythm and the coins
menu_xy="46 145"              # the menu button
songs_xy="201 308"            # the menu's song list button
first_row_xy="320 405"        # the song list's first row, the first time it shows
upgrade_buy_xy="508 632"      # the upgrades page's first buy button (100 coins)
bar_y=1083                    # the bar's tabs, by page
declare -A bar_x=([Items]=60 [Upgrades]=165 [Gifts]=272 [Store]=379 [Achievements]=485)

tutorial_beat=$(awk 'BEGIN { printf "%.4f", 60 / 124 }')  # the tutorial's metronome
name=Ada                      # the replay checks that this name is stored
combo_presses=26              # past the multiplier's last band (21 on)

# Taps at X Y every PERIOD seconds until a log line says TEXT (at most COUNT taps).
taps_until() {
  local text=$1 count=$2 period=$3 x=$4 y=$5 i
  for ((i = 0; i < count; i++)); do
    tap "$x" "$y"
    if tail -n +"$((seen + 1))" "$log" | grep -q -F -- "$text"; then await "$text" 1; return 0; fi
    sleep "$period"
  done
  await "$text" 5
}
# A tutorial step that goes on with its continue target: tapped after its intro, and again
# every two seconds until the next step (or NEXT) shows.
continue_step() {
  step="tutorial step $1"
  # The step before may have read its line already, waiting for it.
  head -n "$seen" "$log" | grep -q -F -- "Tutorial: step $1" || await "Tutorial: step $1" 30
  sleep 1.5
  taps_until "${2:-Tutorial: step $(($1 + 1))}" 6 2 $continue_xy
}

step="tutorial step 0 (the mascot's greeting)"
await "Tutorial: step 0" 60
sleep 1.5
taps_until "Tutorial: step 1" 8 2 $continue_xy

step="tutorial step 1 (the player's name)"
sleep 1.5
tap $name_field_xy
sleep 0.3
xdotool type --delay 60 "$name"
sleep 0.3
tap $name_ok_xy

continue_step 2
continue_step 3

step="tutorial step 4 (the rhythm practice): the song list"
sleep 1.5
taps_until "Popup: SongList" 8 2 $ok_xy
step="tutorial step 4 (the rhythm practice): the first song"
sleep 2  # the step looks for the first row and points at it
taps_until "Music: song 0" 4 2 $first_row_xy
sleep 2
tap $ok_xy
step="tutorial step 4 (the rhythm practice): presses with the metronome"
sleep 2
# Eight beats, then OK (enabled once four presses in a row hit); again while it is not.
for ((round = 0; round < 5; round++)); do
  taps_every 8 "$tutorial_beat" $wheel_xy
  sleep 1.5
  tap $ok_xy
  sleep 1.5
  tail -n +"$((seen + 1))" "$log" | grep -q -F "Tutorial: step 5" && break
done
await "Tutorial: step 5" 5

continue_step 5
continue_step 6
step="tutorial step 7 (the menu button)"
sleep 1.5
taps_until "Tutorial: step 8" 6 2 $menu_xy
continue_step 8
step="tutorial step 9 (earn the first coins)"
sleep 1.5
taps_until "Tutorial: step 10" 300 0.12 $wheel_xy
continue_step 10
continue_step 11
step="tutorial step 12 (the menu button again)"
sleep 1.5
taps_until "Tutorial: step 13" 6 2 $menu_xy
continue_step 13
step="tutorial step 14 (earn more coins)"
sleep 1.5
taps_until "Tutorial: step 15" 600 0.12 $wheel_xy
step="the end of the tutorial"
continue_step 15 "Tutorial: finished"
sleep 2

step="the song list from the main screen's menu"
tap $menu_xy
sleep 1.5
taps_until "Popup: SongList" 4 2 $songs_xy
sleep 2
step="a song from the song list (the first row that shows)"
taps_until "Music: song" 4 2 $first_row_xy
# The row under the point depends on the list's scroll, so the song is the one the log names.
picked=$(head -n "$seen" "$log" | grep -o 'Music: song [0-9]* (.*)' | tail -n 1)
song_title=$(sed -E 's/^Music: song [0-9]+ \((.*) - [^-]*\)$/\1/' <<<"$picked")
song=$(grep -o "{\"[a-z_]*\", \"$song_title\"" music/built_in_songs.h | head -n 1 | cut -d'"' -f2)
[ -n "$song" ] || fail "the picked song '$picked' is not a built-in song"
beat=$(awk -v b="$(song_field "$song" 6)" 'BEGIN { printf "%.4f", 60 / b }')
sleep 2

step="presses in rhythm with $song ($beat s a beat)"
taps_every "$combo_presses" "$beat" $wheel_xy
# One press two beats late ends the combo, which the log then states with its length.
sleep "$(awk -v b="$beat" 'BEGIN { print 2 * b }')"
tap $wheel_xy
await "Rhythm: a combo of"
sleep 1

step="the upgrades page"
tap "${bar_x[Upgrades]}" "$bar_y"
await "Screen: Upgrades"
sleep 1.5
step="an upgrade on the upgrades page"
tap $upgrade_buy_xy
sleep 1.5
for page in Items Gifts Store Achievements; do
  step="the page $page"
  tap "${bar_x[$page]}" "$bar_y"
  await "Screen: $page"
  sleep 1.5
done

step="closing the window"
kill -TERM "$game"  # asks the loop to quit, as a closed window does
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
wait "$game" || fail "the game exited with status $?"
game=

mkdir -p "$out_dir"
cp "$work/playthrough.input" "$out_dir/playthrough.input"
cp "$log" "$out_dir/recorded.log"
echo "record_playthrough: wrote $out_dir/playthrough.input ($(grep -c '^frame' "$out_dir/playthrough.input") frames)"
