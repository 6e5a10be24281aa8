#!/usr/bin/env bash
# The processor that the game takes in its real window, in play, while paused and after: shooter
# in a window (or full screen with "full" after SIZE) on an X server of its own (Xvfb, 1280 x 720
# unless SIZE says otherwise; no window manager), its sound through SDL's disk driver into
# /dev/null, the intro and title playing; then P, then P again. Prints the share of one core that
# the process used over each 10 s (its user and system time from /proc/PID/stat), and where the
# pointer stays when sent outside the window (held at the window's edge while captured). A
# measurement, not a test: run it on an idle machine.
# Usage: pause_cpu.sh SHOOTER PACK [SIZE [full]]
set -eu
shooter=$(realpath "$1")
pack=$(realpath "$2")
size=${3:-1280x720}
place=--window
[ "${4:-}" = full ] && place=
work=$(mktemp -d)
xvfb=
game=
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$work/display")
mkdir "$work/game"
cp "$pack" "$work/game/shooter.pak"
(cd "$work/game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
    exec "$shooter" $place --sound yes --record "$work/record") >"$work/game.log" 2>&1 &
game=$!
for _ in $(seq 600); do
    win=$(xdotool search --name Sternensturm 2>/dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.05
done
[ -n "$win" ] || { echo "no window: $(tail -3 "$work/game.log")"; exit 1; }
xdotool windowfocus "$win" 2>/dev/null || true

ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
share() {  # the share of a core over 10 s, in per cent
    local before after
    before=$(ticks)
    sleep 10
    after=$(ticks)
    echo "$before $after $(getconf CLK_TCK)" | awk '{printf "%.1f %%", ($2 - $1) * 100 / ($3 * 10)}'
}

# Where the pointer ends up when moved to the screen's corner, outside the window: held in the
# window while the game captures the mouse.
pointer() {
    xdotool mousemove 2 2
    sleep 0.3
    xdotool getmouselocation | awk '{print $1, $2}'
}

sleep 3
echo "playing (the intro and title): $(share) of a core; the pointer sent to 2,2: $(pointer)"
xdotool key p
sleep 2
echo "paused: $(share) of a core; the pointer sent to 2,2: $(pointer)"
xdotool key p
sleep 2
echo "after the pause: $(share) of a core; the pointer sent to 2,2: $(pointer)"
kill -0 "$game" || { echo "the game ended: $(tail -3 "$work/game.log")"; exit 1; }
