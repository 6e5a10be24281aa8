#!/usr/bin/env bash
# The game's window on a desktop: shooter --window on an X server of its own (Xvfb, 1920 × 1440,
# so that 90 % of it holds the picture twice over) with a window manager (openbox) and SDL's
# dummy audio driver. Checked with xprop, xwininfo and screenshots of the window (xwd, read by
# screen-look; of the window alone, since xwd dumps a screen of several visuals differently):
# the window's name, class and icon; its size (800 × 600 times 2); the title in it, pixel for
# pixel at factor 2; the mouse and the keys steering the pointer and the ship in the window; the
# pause; Alt+Return and F11 to full screen (the whole screen, 2.4 times) and back to the window as
# it was, three times over; a resize, after which the picture keeps its aspect between black bars;
# SIGTERM ends it.
# Every wait polls what the window shows or what the X server says, bounded generously, so that
# a slow, busy machine passes and a stuck game fails with a message; the game, the server and
# the window manager run under timeout, so that they end even when this script is killed.
# With "bare" the same runs on the bare X server, where no window manager places, focuses or
# makes full screen anything: the program's own window switching must cover the screen there too.
# Exit status 0 on success, 1 on a failure, 77 (skipped) where Xvfb, openbox or the X tools are
# missing or Xvfb cannot start.
# Usage: window_test.sh SHOOTER PAKTOOL SCREEN_LOOK PACK OUT [bare]
set -u
. "$(dirname "$0")/xvfb_lib.sh"
shooter=$(realpath "$1")
paktool=$(realpath "$2")
look=$(realpath "$3")
pack=$(realpath "$4")
out=$(realpath -m "$5")
bare=${6:-}

if [ -n "$bare" ]; then
    need_tools Xvfb xdotool xwd xwininfo xprop
else
    need_tools Xvfb openbox xdotool xwd xwininfo xprop
fi
fresh_out "$pack"
extract_pack "$paktool" "$pack"

# Bounds, in seconds: a wait fails when what it waits for has not come within Patience, or when
# the picture has stood still for Stall meanwhile; the whole run ends after RunLimit (the test's
# TIMEOUT is a little longer). On two busy cores with the sanitizers the run takes about two
# minutes, most of it the intro.
Patience=300
Stall=120
RunLimit=900
ScreenWidth=1920
ScreenHeight=1440
FailureShot=png
# Screenshots are of the game's window alone (win), whose size changes.
screenshot() { xwd -id "$win" -silent >"$now" 2>/dev/null; }

start_xvfb "$Stall" "${ScreenWidth}x${ScreenHeight}"

# The window manager with no key or mouse bindings of its own, so that every key reaches the
# game; new windows take the focus.
cat >"$out/openbox.xml" <<'RC'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
RC
if [ -z "$bare" ]; then
    timeout $((RunLimit + 5)) openbox --config-file "$out/openbox.xml" >"$out/openbox.log" 2>&1 &
    wm=$!
    since=$(ms)
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        kill -0 "$wm" 2>/dev/null || fail "openbox ended: $(tail -3 "$out/openbox.log")"
        [ $(($(ms) - since)) -gt $((Stall * 1000)) ] && fail "openbox not ready within $Stall s"
        sleep 0.05
    done
fi
# activate WINDOW: gives it the focus, through the window manager where there is one.
activate() {
    if [ -n "$bare" ]; then xdo windowfocus --sync "$1"; else xdo windowactivate --sync "$1"; fi
}

export ASAN_OPTIONS=detect_leaks=0 # as in real_window_test.sh: the GL driver's blocks
(cd "$out/game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec timeout -k 5 "$RunLimit" \
    "$shooter" --window) >"$out/game.log" 2>&1 &
game=$!
log "Xvfb on $DISPLAY ${bare:-with openbox}, shooter --window started"

# The window's client area as the X server has it: sets wx, wy (on the screen), ww, wh.
# Screenshots are of this area: the picture's place in them is relative to it.
geometry() {
    local info
    info=$(xwininfo -id "$win" 2>/dev/null) || return 1
    wx=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
    wy=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
    ww=$(awk '/Width:/ {print $2}' <<<"$info")
    wh=$(awk '/Height:/ {print $2}' <<<"$info")
    [ -n "$wx" ] && [ -n "$ww" ]
}
# Without a window manager nobody sets the window's state: the screen it covers tells.
full_screen() {
    if [ -n "$bare" ]; then
        geometry && [ "$ww" = "$ScreenWidth" ] && [ "$wh" = "$ScreenHeight" ]
    else
        xprop -id "$win" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN
    fi
}
sized() { geometry && [ "$ww" = "$1" ] && [ "$wh" = "$2" ]; }
# The picture in the window at factor 2 (a window of 1600 x 1200 shows it exactly so).
in_window() { ask picture 0 0 2 "$@" | tail -n +2; }
share_in_window() { in_window match "$1" | awk '{print $3}'; }
pointer() { in_window cells 209 | head -1 | awk '{print $3, $4}'; }
ship_x() { in_window cells 185 | awk '$4 == 568 {print $3; exit}'; }

# 1. The sound question, answered Yes with Return in the game's window, which carries the box's
# caption while the box is up. The key goes through the X server's own input (XTEST): sent to a
# window instead, its release would follow the focus, which the answered box gives up, and the
# server would hold Return down for good.
answered() { grep -q '"Sound aktivieren ?" -> 6' "$out/game.log"; }
box=
box_shown() { box=$(window_named "Soundkarte gefunden"); [ -n "$box" ] && viewable "$box"; }
Pause=0.25 until_seen "the sound question" box_shown
activate "$box"
xdo key Return
Pause=0.25 until_seen "the sound question answered" answered
Pause=0.25 until_seen "the game's window" window_shown
log "question answered, window $win shown"

# 2. The window on the desktop: name, class and icon, a window of twice the picture.
props=$(xprop -id "$win" WM_CLASS WM_NAME _NET_WM_NAME WM_NORMAL_HINTS)
grep -qx 'WM_CLASS(STRING) = "sternensturm", "sternensturm"' <<<"$props" ||
    fail "the window's class is not sternensturm: $props"
grep -qx 'WM_NAME(STRING) = "Sternensturm"' <<<"$props" || fail "WM_NAME: $props"
grep -qx '_NET_WM_NAME(UTF8_STRING) = "Sternensturm"' <<<"$props" || fail "_NET_WM_NAME: $props"
grep -q 'maximum size' <<<"$props" && fail "the window cannot be resized: $props"
# The icon as the window has it: width, height, then one 0xAARRGGBB number a pixel.
xprop -id "$win" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON | sed 's/^_NET_WM_ICON=//' |
    tr ',' '\n' | tr -d ' ' >"$out/icon.txt"
[ "$(head -2 "$out/icon.txt" | tr '\n' ' ')" = "64 64 " ] ||
    fail "the window's icon is not 64 x 64: $(head -c 200 "$out/icon.txt")"
[ "$(wc -l <"$out/icon.txt")" -eq $((2 + 64 * 64)) ] || fail "the icon has not 64 x 64 pixels"
tail -n +3 "$out/icon.txt" | awk '$1 < 4278190080 {exit 1}' || fail "the icon is not opaque"
colours=$(tail -n +3 "$out/icon.txt" | sort -u | wc -l)
[ "$colours" -ge 100 ] || fail "the icon has only $colours colours: not the game's picture"
geometry || fail "no geometry of the window"
[ "$ww" = 1600 ] && [ "$wh" = 1200 ] || fail "the window is ${ww} x $wh, not 1600 x 1200"
full_screen && fail "--window started full screen"
log "window: Sternensturm, class sternensturm, icon 64 x 64 ($colours colours), ${ww} x $wh"

# 3. The title in the window, shown at exactly twice its size.
activate "$win"
is_title() { geometry && at_least "$(share_in_window "$title")" 0.85 && [ -n "$(pointer)" ]; }
Pause=0.25 until_seen "the title in the window" is_title
keep 01-title-window
log "title in the window ($(share_in_window "$title") of the title picture at factor 2)"

# 4. The mouse steers in the window: a relative motion moves the game's pointer, and with it
# the picture's pointer, by as many of the picture's pixels (the mouse's own units; in the
# window they are twice as many of its pixels).
point_at 500 400
point_at 400 245
is_play() { geometry && at_least "$(share_in_window "$backdrop")" 0.6 && [ -n "$(ship_x)" ]; }
xdo mousedown 1
until_seen "play with the ship" is_play
xdo mouseup 1
x=$(ship_x)
xdo mousemove_relative -- $((300 - x)) 0
until_seen "ship at 300 after a motion of $((300 - x)) from $x" ship_at 300
keep 02-play-window
log "the mouse steers in the window: pointer, item 1, ship from $x to 300"

# 4b. The keys steer too: Right held moves the ship on to the right edge (where it stays however
# late the release comes). P pauses: the picture is dimmed under the word and the mouse's motion
# is dropped, the ship where it was; P again and play goes on.
xdo keydown Right
until_seen "the ship at the right edge with the Right key held" ship_at 768
xdo keyup Right
x=768
dimmed() { at_least 0.05 "$(share_in_window "$backdrop")"; }
xdo key p
until_seen "the pause's dimmed picture" dimmed
keep 02b-paused
xdo mousemove_relative -- -100 0
xdo key p
until_seen "play again after the pause" is_play
[ "$(ship_x)" = "$x" ] || fail "the ship moved from $x to $(ship_x) while paused"
log "keys: Right moved the ship to $x; P paused (dimmed) and resumed with the ship in place"

# 5. Alt+Return and F11, each both ways: full screen covers the whole screen with the picture
# (2.4 times, no black), and the window comes back as it was.
frames_after() { [ "$frames" -gt "$1" ]; }
screen_full() {
    full_screen && geometry && [ "$wx" = 0 ] && [ "$wy" = 0 ] && [ "$ww" = "$ScreenWidth" ] &&
        [ "$wh" = "$ScreenHeight" ] && frames_after "$switched" &&
        at_least 0.01 "$(ask black 0 0 "$ww" "$wh" | awk '{print $6}')"
}
geometry
place="$wx $wy $ww $wh"
windowed_again() {
    ! full_screen && geometry && [ "$wx $wy $ww $wh" = "$place" ] && frames_after "$switched" &&
        at_least "$(share_in_window "$backdrop")" 0.6
}
n=0
for keys in alt+Return F11 F11 alt+Return alt+Return alt+Return; do
    n=$((n + 1))
    shot
    switched=$frames
    xdo key "$keys"
    if [ $((n % 2)) -eq 1 ]; then
        until_seen "full screen after $keys" screen_full
        keep "03-full-screen-$n"
        log "$keys: full screen, ${ww} x $wh"
    else
        until_seen "the window at $place after $keys" windowed_again
        keep "04-window-$n"
        log "$keys: the window again at $place"
    fi
done

# 6. Resized by the player, the window keeps the picture's aspect: at 1700 x 1250 it is
# 1666 x 1250 between two black bars of 17 pixels.
xdo windowsize "$win" 1700 1250
bar() { ask black "$1" 0 17 1250 | awk '{print $6}'; }
bars() {
    sized 1700 1250 || return 1
    at_least "$(bar 0)" 1 && at_least "$(bar 1683)" 1 &&
        at_least 0.01 "$(ask black 17 0 1666 1250 | awk '{print $6}')"
}
until_seen "black bars of 17 pixels after the resize to 1700 x 1250" bars
keep 05-resized
log "resized to 1700 x 1250: the picture between black bars"

# 7. SIGTERM ends the program through its exit, and its window goes. The signal goes to the
# game itself, not to the timeout that runs it, so that the status is the game's own.
pid=$(pgrep -P "$game" | head -1)
[ -n "$pid" ] || fail "the game's process is not to be found"
kill -TERM "$pid"
wait "$game"
status=$?
game=
[ "$status" -eq $((128 + 15)) ] || fail "exit status $status after SIGTERM"
await_window_gone
rm -rf "$now" "$last" "$out/pack" "$out/game/shooter.pak"
log "SIGTERM: exit status $status"
echo "window: passed in $(ms) ms; screenshots in $out" | tee -a "$out/run.log"
