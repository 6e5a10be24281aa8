#!/usr/bin/env bash
# The game in its real window: shooter on an X server of its own (Xvfb, 800 × 600, so that the
# picture is shown 1:1) with SDL's dummy audio driver, played through the X server's own input
# (xdotool) and judged by screenshots (xwd, read by screen-look): the sound question, the title,
# item 1, play, shots of the left, right and middle buttons, a switch away and back, the ship's
# three losses, game over, Escape, the title with the new high score, item 4 and exit status 0.
# Every wait is a bounded poll of screenshots, and the game and the server run under timeout, so
# that they end even when this script is killed. The run's screenshots are kept in OUT as PNGs.
# Exit status 0 on success, 1 on a failure, 77 (skipped) where Xvfb or the X tools are missing or
# Xvfb cannot start.
# Usage: real_window_test.sh SHOOTER PAKTOOL SCREEN_LOOK PACK OUT
set -u
shooter=$(realpath "$1")
paktool=$(realpath "$2")
look=$(realpath "$3")
pack=$(realpath "$4")
out=$(realpath -m "$5")

for tool in Xvfb xdotool xwd xwininfo; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed (scripts/setup.sh: XVFB_PACKAGES)"
        exit 77
    fi
done

rm -rf "$out"
mkdir -p "$out/game"
cp "$pack" "$out/game/shooter.pak"
if ! "$paktool" extract "$pack" "$out/pack" >/dev/null; then
    echo "FAIL: cannot extract the pack"
    exit 1
fi
sheet=$out/pack/06.bmp    # the cell sheet
title=$out/pack/01.bmp    # the title picture
backdrop=$out/pack/05.bmp # the playfield
now=$out/now.xwd

RunLimit=150  # seconds for the whole run, on a loaded machine and with sanitizers
started=$(date +%s%3N)
xvfb=
game=

ms() { echo $(($(date +%s%3N) - started)); }
log() { printf '%6d ms  %s\n' "$(ms)" "$*"; }

cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT

fail() {
    echo "FAIL after $(ms) ms: $*"
    [ -s "$now" ] && "$look" "$sheet" "$now" save "$out/failure.png" 2>/dev/null &&
        echo "last screenshot: $out/failure.png"
    [ -s "$out/game.log" ] && { echo "game output:"; tail -20 "$out/game.log"; }
    exit 1
}

# The X server on a display number of its own choosing, so that parallel runs never meet.
timeout $((RunLimit + 10)) Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp \
    3>"$out/display" >"$out/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.05; done
if [ ! -s "$out/display" ]; then
    echo "skipped: Xvfb cannot run here: $(tail -3 "$out/xvfb.log")"
    exit 77
fi
export DISPLAY=:$(head -1 "$out/display")
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
xwd -root -silent >"$out/empty.xwd"  # the screen before the game shows anything

# A sanitizer build checks every access but not for leaks at exit: the desktop's GL driver is
# unloaded before the check, so its blocks (and libdbus's, which SDL never shuts down) cannot be
# told from the game's. The headless scenarios check the game's own leaks.
export ASAN_OPTIONS=detect_leaks=0
# The X server above, whatever desktop this runs on.
unset WAYLAND_DISPLAY
(cd "$out/game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec timeout -k 5 "$RunLimit" \
    "$shooter") >"$out/game.log" 2>&1 &
game=$!
log "Xvfb on $DISPLAY, shooter started"

running() { kill -0 "$game" 2>/dev/null; }
shot() { xwd -root -silent >"$now" 2>/dev/null; }
ask() { "$look" "$sheet" "$now" "$@"; }
keep() { ask save "$out/$1.png" || fail "cannot keep $1.png"; }
# cell N: "X Y" of each place where cell N is shown now.
cell() { ask cells "$1" | awk '{print $3, $4}'; }
share() { ask match "$1" | awk '{print $3}'; }
at_least() { awk -v a="$1" -v b="$2" 'BEGIN {exit !(a >= b)}'; }

# seen_within LIMIT TEST...: takes a screenshot and runs TEST every 50 ms (every 250 ms in waits
# of 20 s or more, so as not to take the game's processor) until it succeeds; false after LIMIT
# seconds. The run fails when the game ends first.
seen_within() {
    local deadline=$(($(ms) + $1 * 1000)) pause=0.05
    [ "$1" -ge 20 ] && pause=0.25
    shift
    while :; do
        running || fail "the game ended while waiting for: $*"
        shot
        "$@" && return 0
        [ "$(ms)" -gt "$deadline" ] && return 1
        sleep "$pause"
    done
}
# until_seen LIMIT WHAT TEST...: the same, and the run fails after LIMIT seconds.
until_seen() {
    local limit=$1 what=$2
    shift 2
    seen_within "$limit" "$@" || fail "no $what within ${limit}s"
}

# xdotool, its complaints about the bare server's focus kept in a log.
xdo() { xdotool "$@" 2>>"$out/xdotool.log"; }
window_named() { xwininfo -name "$1" 2>/dev/null | awk '/Window id:/ {print $4}'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }

# A press must last beyond one frame: the game reads the buttons' state once a frame.
click() { xdo mousedown "$1"; sleep 0.1; xdo mouseup "$1"; }
hold_key() { xdo keydown "$1"; sleep 0.1; xdo keyup "$1"; }

# The title: the title picture with the menu on it, and the pointer.
is_title() { at_least "$(share "$title")" 0.85 && [ -n "$(cell 209)" ]; }
# Play: the playfield's backdrop behind the HUD and the formation.
is_play() { at_least "$(share "$backdrop")" 0.6; }
ship_x() { cell 185 | awk '$2 == 568 {print $1; exit}'; }
lives() { cell 185 | awk '$2 == 10 && ($1 == 704 || $1 == 736 || $1 == 768)' | wc -l; }
# number X Y: the seven digits at (X, Y), read from fresh screenshots for up to 2 s, since the
# backdrop's drifting items pass over the HUD; ? if they cannot be read.
number() {
    local value tries
    for tries in $(seq 40); do
        value=$(ask digits "$1" "$2" | awk '{print $4}')
        [ "$value" != "?" ] && break
        sleep 0.05
        shot
    done
    echo "$value"
}
score() { number 10 10; }
high_score() { number 350 560; }
pointer() { cell 209 | head -1; }

# point_at X Y: moves the game's pointer (cell 209, drawn at the mouse's position) to (X, Y) with
# one relative motion of the X pointer, which the game must take one to one.
pointer_at() { [ "$(pointer)" = "$1 $2" ]; }
point_at() {
    local px py
    shot
    read -r px py <<<"$(pointer)"
    [ -n "$px" ] || fail "no pointer on the title"
    xdo mousemove_relative -- $(($1 - px)) $(($2 - py))
    until_seen 2 "pointer at $1 $2 after a motion of $(($1 - px)) $(($2 - py)) from $px $py" \
        pointer_at "$1" "$2"
}

# ship_back: waits for the ship, which is away while it explodes after a hit (until its last
# particle has left the screen).
ship_shown() { [ -n "$(ship_x)" ]; }
ship_back() { until_seen 10 "ship" ship_shown; }

# steer_to X: moves the ship (cell 185 at y 568, at the mouse's x) to x X the same way.
ship_at() { [ "$(ship_x)" = "$1" ]; }
steer_to() {
    local x
    ship_back
    x=$(ship_x)
    xdo mousemove_relative -- $(($1 - x)) 0
    until_seen 2 "ship at $1 after a motion of $(($1 - x)) from $x" ship_at "$1"
}

# 1. The sound question, SDL's own box, answered with Return ("Ja").
question=
win=
question_shown() {
    question=$(window_named "Soundkarte gefunden")
    [ -n "$question" ] && viewable "$question" && ! cmp -s "$now" "$out/empty.xwd"
}
window_shown() { win=$(window_named NoName); [ -n "$win" ] && viewable "$win"; }
until_seen 60 "sound question" question_shown
keep 01-question
xdo key --window "$question" Return
until_seen 20 "game window" window_shown
xdo windowfocus "$win"
grep -q '"Soundkarte gefunden" "Sound aktivieren ?" -> 6' "$out/game.log" ||
    fail "the question was not answered Yes: $(cat "$out/game.log")"
log "question answered, window $win shown"

# 2. The intro, then the title with a high score of 0.
until_seen 90 "title" is_title
keep 02-title
[ "$(high_score)" = 0 ] || fail "the first title shows the high score $(high_score)"
log "title ($(share "$title") of the title picture)"

# 3. Item 1, "Spiel starten": play begins with three ships and a score of 0.
point_at 400 245
click 1
clicked=$(ms)
play_with_ship() { is_play && [ -n "$(ship_x)" ]; }
until_seen 10 "play" play_with_ship
keep 03-play
three_ships() { [ "$(lives)" -eq 3 ]; }
until_seen 2 "three ships at the start" three_ships
[ "$(score)" = 0 ] || fail "play begins with the score $(score)"
log "play ($(share "$backdrop") of the playfield)"

# 4. The first wave comes after the banner. The enemies fire once the player has, so the ship
# may be hit from then on: each step below waits for it to be back.
# any_cell FIRST LAST: the places of cells FIRST..LAST shown now, as "cell N X Y" lines.
any_cell() {
    local n queries=()
    for ((n = $1; n <= $2; ++n)); do queries+=(cells "$n"); done
    ask "${queries[@]}"
}
enemies() { [ -n "$(any_cell 0 19)" ]; } # the first wave is of kind 0, cells 0..19
shot_flying() { [ -n "$(cell 186)" ]; }
no_shot_flying() { [ -z "$(cell 186)" ]; }
# The ship is drawn over the shield: only the ring around it shows.
shield_up() {
    local x n queries=()
    x=$(ship_x)
    [ -n "$x" ] || return 1
    for ((n = 160; n <= 179; ++n)); do queries+=(at "$n" "$x" 568 185); done
    ask "${queries[@]}" | grep -q ' 1$'
}
until_seen 20 "first wave" enemies
# The banner takes 300 frames, 5 s at the 60 Hz the backend paces to where the display reports
# no refresh rate; far less would mean frames that are not paced at all.
banner=$(($(ms) - clicked))
[ "$banner" -ge 4000 ] || fail "the banner took $banner ms: 300 frames unpaced"
log "first wave, $banner ms after the click"
steer_to 416

# The right button is the triple shot, which needs ammunition earned by 100 kills: it fires
# nothing, in particular no single shot (cell 186).
xdo mousedown 3
seen_within 1 shot_flying && fail "the right button fired a single shot"
xdo mouseup 3

# The left button fires a shot; once one has hit (the score rises), the kill's energy lets the
# middle button raise the shield (cells 160..179 around the ship). The energy goes at the next
# pass of the animation through 0, which may come a few frames after the shield went up: the
# screenshots of the first 0.3 s are taken back to back and looked at afterwards.
fired=0
shielded=0
for round in $(seq 12); do
    ship_back
    before=$(score)
    click 1
    seen_within 2 shot_flying || continue
    [ "$fired" -eq 0 ] && keep 04-shot
    fired=1
    until_seen 3 "shot to end" no_shot_flying
    [ "$(score)" != "$before" ] || continue
    ship_back
    xdo mousedown 2
    for ((n = 0; n < 20; ++n)); do xwd -root -silent >"$out/burst-$n.xwd" 2>/dev/null; done
    xdo mouseup 2
    for ((n = 0; n < 20 && shielded == 0; ++n)); do
        cp "$out/burst-$n.xwd" "$now"
        shield_up && shielded=1 && keep 05-shield
    done
    rm -f "$out"/burst-*.xwd
    [ "$shielded" -eq 1 ] && break
done
[ "$fired" -eq 1 ] || fail "the left button fired no shot"
[ "$shielded" -eq 1 ] || fail "no shield after $round kills"
log "left button fires, score $(score); right button holds fire; middle button raises the shield"

# 5. Switching away: another window (the root) takes the focus. The game stops drawing, so the
# picture stands still while the formation would move, and the mouse no longer steers.
# same_as_before: the picture equals the one of the previous call.
same_as_before() {
    local same=1
    cmp -s "$now" "$out/before.xwd" && same=0
    cp "$now" "$out/before.xwd"
    return $same
}
steer_to 400
xdo windowfocus "$root"
until_seen 3 "picture standing still" same_as_before
xdo mousemove_relative -- -150 0
sleep 0.3
shot
same_as_before || fail "the picture still changes while switched away"
keep 06-away
log "switched away"

# And back: the picture moves again and is whole (display memory restored), the mouse steers.
moving_again() { ! same_as_before && is_play; }
xdo windowfocus "$win"
until_seen 5 "play after switching back" moving_again
rm -f "$out/before.xwd"
ship_back
[ "$(ship_x)" = 400 ] || fail "the motion while switched away moved the ship: $(ship_x)"
steer_to 300
keep 07-back
log "switched back"

# 6. The ship goes under the enemies' shots (cell 187, falling 5 pixels a frame), and fires now
# and then, since the enemies hold their fire after a loss until the player fires, until all
# three ships are lost: the game-over letters (cell 202 is the A) appear. They are drawn last,
# while the lives' icons may be hidden in part by the drifting backdrop items.
last_fire=0
deadline=$(($(ms) + 60000))
while :; do
    running || fail "the game ended during play"
    [ "$(ms)" -gt "$deadline" ] && fail "three ships not lost within 60 s ($(lives) left)"
    shot
    answer=$(ask cells 185 cells 187 cells 202)
    grep -q '^cell 202 ' <<<"$answer" && break
    x=$(awk '$2 == 185 && $4 == 568 {print $3; exit}' <<<"$answer")
    if [ -n "$x" ]; then
        target=$(awk '$2 == 187 && $4 < 560 {print $4, $3}' <<<"$answer" | sort -n | tail -1 |
                 awk '{print $2}')
        [ -n "$target" ] && [ "$target" -ne "$x" ] && xdo mousemove_relative -- $((target - x)) 0
        if [ $(($(ms) - last_fire)) -gt 700 ]; then
            click 1
            last_fire=$(ms)
        fi
    fi
    sleep 0.03
done
log "three ships lost, score $(score)"

# 7. Game over: the letters land at y 280 and 300; only then does Escape lead to the title.
letters_landed() {
    local found
    found=$(ask cells 201 cells 202)
    grep -q "^cell 201 200 280$" <<<"$found" && grep -q "^cell 202 250 300$" <<<"$found"
}
until_seen 40 "game over" letters_landed
keep 08-game-over
[ "$(lives)" -eq 0 ] || fail "game over with $(lives) ships shown"
final=$(score)
[ "$final" != "?" ] || fail "no score shown at game over"
hold_key Escape
until_seen 10 "title after the game" is_title
keep 09-title-again
[ "$(high_score)" = "$final" ] || fail "the title shows the high score $(high_score), not $final"
log "Escape: title with the high score $final"

# 8. Item 4, "Beenden": the program ends with exit status 0 and its window goes.
point_at 400 455
click 1
for _ in $(seq 200); do running || break; sleep 0.05; done
running && fail "the game still runs 10 s after item 4"
wait "$game"
status=$?
game=
[ "$status" -eq 0 ] || fail "exit status $status"
[ -z "$(window_named NoName)" ] || fail "the window outlives the program"
rm -rf "$now" "$out/empty.xwd" "$out/pack" "$out/game/shooter.pak"
log "item 4: exit status 0"
echo "real window: passed in $(ms) ms; screenshots in $out"
