#!/usr/bin/env bash
# The game's own message boxes in its real window: shooter on an X server of its own (Xvfb,
# 800 × 600 so that the box is shown 1:1, with the server's built-in fonts only, so that nothing
# needs the X core fonts), answered through the X server's own input (xdotool, which sends its
# keys to the window that has the keyboard focus) and judged by screenshots (xwd, read by
# box-look, which tells the box's look: focus, pointer, held button). Each case is a start of
# the game:
#   1. the sound question (SDL's dummy audio driver): the window takes the focus; Return: Ja (6),
#      and the game goes on to open its screen, the focus on its window;
#   2. Escape: Nein (7);
#   3. Tab: the focus shows on Nein; Return: Nein (7);
#   4. a click on Ja: the pointer on it shows, the button held down shows, its release: Ja (6);
#   5. a click on Nein (7);
#   6. no sound device (an audio driver that does not exist): the notice "Spiel startet ohne
#      Sound", a click on OK (1);
#   7. Ctrl-C (SIGINT) at the box: the game ends with exit status 130, its window goes and the
#      screen is as it was before the game.
# Every wait is a poll of screenshots or of the game's output, bounded generously so that a slow,
# busy machine passes and a stuck box still fails with a message; the game and the server run
# under timeout, so that they end even when this script is killed. Screenshots of the box in its
# looks are kept in OUT as xwd dumps (xwud shows them), with the steps in OUT/run.log.
# Exit status 0 on success, 1 on a failure, 77 (skipped) where Xvfb or the X tools are missing or
# Xvfb cannot start.
# Usage: message_box_test.sh SHOOTER BOX_LOOK PACK OUT
set -u
. "$(dirname "$0")/xvfb_lib.sh"
shooter=$(realpath "$1")
look=$(realpath "$2")
pack=$(realpath "$3")
out=$(realpath -m "$4")

need_tools Xvfb xdotool xwd xwininfo
fresh_out "$pack"

# Bounds, in seconds: a wait fails when what it waits for has not come within Patience; the
# whole run ends after RunLimit (the test's TIMEOUT is a little longer). On two busy cores with
# the sanitizers each case takes a few seconds.
Patience=300
RunLimit=900
# The clean-up kills the game's timeout outright: a game stuck at a box is not asked to end.
CleanupSignal=KILL

start_xvfb "$Patience" 800x600 -fp built-ins
xwd -root -silent >"$out/empty.xwd"  # the screen before the game shows anything
# The sanitizer build checks every access but not for leaks at exit (the desktop's libraries
# keep blocks of their own that cannot be told from the game's).
export ASAN_OPTIONS=detect_leaks=0

# start AUDIO: the game with that SDL audio driver, the pointer out of the box's way first.
# timeout runs in the foreground mode so that it hands a signal on to the game once.
start() {
    xdo mousemove 5 5
    : >"$out/game.log"
    (cd "$out/game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=$1 exec timeout --foreground -k 5 \
        "$RunLimit" "$shooter") >>"$out/game.log" 2>&1 &
    game=$!
}

# until_true WHAT COMMAND...: runs COMMAND every 0.1 s until it succeeds; fails when the game
# ended first or after Patience.
until_true() {
    local what=$1 since=$(ms)
    shift
    while ! "$@"; do
        running || fail "the game ended while waiting for $what"
        [ $(($(ms) - since)) -gt $((Patience * 1000)) ] && fail "no $what within $Patience s"
        sleep 0.1
    done
}

# The box being asked: caption, text, ok or yesno (for box-look).
box=()
shown_look() {
    screenshot || return 1
    "$look" "$now" "${box[@]}" look
}
# await_look FOCUS HOVER PRESSED: until the screen shows the box in that look.
is_look() { [ "$(shown_look)" = "look $*" ]; }
await_look() { until_true "the box in the look $* (last: $(shown_look))" is_look "$@"; }
button_at() { "$look" "$now" "${box[@]}" button "$1" | awk '{print $3, $4}'; }

# await_box: until the box shows with the focus on its first button and no pointer on it, in a
# window titled with its caption that has the keyboard focus.
has_focus() {
    local win
    win=$(window_named "$1")
    [ -n "$win" ] && [ "$(printf '0x%x' "$(xdo getwindowfocus)")" = "$(printf '0x%x' "$win")" ]
}
await_box() {
    await_look 0 -1 -1
    until_true "the keyboard focus on the box's window" has_focus "${box[0]}"
}

# answered CODE: until the game's output shows the box answered with CODE.
logged() { grep -q "message box: \"${box[0]}\" \"${box[1]}\" -> $1" "$out/game.log"; }
answered() { until_true "the answer $1 in the game's output" logged "$1"; }

# finish: the game goes on after the box: its screen opens, in the window called Sternensturm again,
# which has the keyboard focus (the box, which hid the window, did not take it away for good).
# SIGTERM ends it.
finish() {
    until_true "the keyboard focus on the game's window after the box" has_focus Sternensturm
    kill -TERM "$game"
    ended "SIGTERM after the box" 143
}
# ended WHAT STATUS: until the game has ended, with that exit status.
ended() {
    local since=$(ms) status
    while running; do
        [ $(($(ms) - since)) -gt $((Patience * 1000)) ] && fail "the game still runs: $1"
        sleep 0.05
    done
    wait "$game"
    status=$?
    game=
    [ "$status" -eq "$2" ] || fail "$1: exit status $status, not $2"
}

question=("Soundkarte gefunden" "Sound aktivieren ?" yesno)

# 1. Return: Ja.
box=("${question[@]}")
start dummy
await_box
cp "$now" "$out/01-question.xwd"
xdo key Return
answered 6
finish
log "Return: Ja; the window had the keyboard focus"

# 2. Escape: Nein.
start dummy
await_box
xdo key Escape
answered 7
finish
log "Escape: Nein"

# 3. Tab moves the focus, which shows; Return presses Nein.
start dummy
await_box
xdo key Tab
await_look 1 -1 -1
cp "$now" "$out/03-focus-on-nein.xwd"
xdo key Return
answered 7
finish
log "Tab: the focus on Nein; Return: Nein"

# 4. and 5. Clicks: the pointer on the button, the button held down, its release.
click() {
    local button=$1 x y
    read -r x y <<<"$(button_at "$button")"
    xdo mousemove "$x" "$y"
    await_look 0 "$button" -1
    xdo mousedown 1
    await_look "$button" "$button" "$button"
    cp "$now" "$out/$2.xwd"
    xdo mouseup 1
}
start dummy
await_box
click 0 04-ja-held
answered 6
finish
log "a click on Ja"
start dummy
await_box
click 1 05-nein-held
answered 7
finish
log "a click on Nein"

# 6. No sound device: the notice, with OK.
box=("Keine Soundkarte gefunden" "Spiel startet ohne Sound" ok)
start no-such-driver
await_box
click 0 06-notice-held
answered 1
finish
log "the notice without a sound device: OK"

# 7. Ctrl-C at the box: the game ends at once through its exit; nothing of it stays on screen.
box=("${question[@]}")
start dummy
await_box
signalled=$(ms)
kill -INT "$game"
ended "SIGINT at the box" 130
signalled=$(($(ms) - signalled))
logged '[0-9]' && fail "the box was answered: $(cat "$out/game.log")"
gone() {
    [ -z "$(window_named "${box[0]}")" ] && xwd -root -silent >"$now" &&
        [ "$("$look" "$now" "${box[@]}" same "$out/empty.xwd")" = "same 1" ]
}
since=$(ms)
until gone; do
    [ $(($(ms) - since)) -gt $((Patience * 1000)) ] &&
        fail "the box stays on the screen after Ctrl-C"
    sleep 0.1
done
log "Ctrl-C at the box: exit status 130 after $signalled ms, nothing left on the screen"

rm -f "$now" "$out/empty.xwd" "$out/game/shooter.pak"
echo "message boxes in the real window: passed in $(ms) ms; screenshots in $out" |
    tee -a "$out/run.log"
