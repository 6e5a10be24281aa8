#!/usr/bin/env bash
# The game in its real window: shooter on an X server of its own (Xvfb, 800 × 600, so that the
# picture is shown 1:1) with SDL's dummy audio driver, played through the X server's own input
# (xdotool) and judged by screenshots (xwd, read by screen-look): the sound question, the title,
# item 1, play, shots of the left, right and middle buttons, a switch away and back, the ship's
# three losses, game over, Escape, the title with the new high score, item 4 and exit status 0.
# Every wait is a poll of screenshots that follows the frames the game shows, bounded generously
# so that a slow, busy machine passes and a stalled game still fails with a message; the game and
# the server run under timeout, so that they end even when this script is killed. The run's
# screenshots are kept in OUT as PNGs.
# Exit status 0 on success, 1 on a failure, 77 (skipped) where Xvfb or the X tools are missing or
# Xvfb cannot start.
# Usage: real_window_test.sh SHOOTER PAKTOOL SCREEN_LOOK PACK OUT
set -u
. "$(dirname "$0")/xvfb_lib.sh"
shooter=$(realpath "$1")
paktool=$(realpath "$2")
look=$(realpath "$3")
pack=$(realpath "$4")
out=$(realpath -m "$5")

need_tools Xvfb xdotool xwd xwininfo
fresh_out "$pack"
extract_pack "$paktool" "$pack"

# Bounds, in seconds. A wait fails when what it waits for has not come within Patience, or sooner
# when the picture has stood still for Stall meanwhile (a game that shows nothing new for that
# long is stuck). The whole run ends after RunLimit (the test's TIMEOUT is a little longer). On
# two busy cores with the sanitizers a run takes under two minutes, its longest wait, the intro,
# under one.
Patience=300
Stall=120
RunLimit=1200

# A failure also shows where the X focus is and the game's window events: SDL logs every event
# but motion into game.log (left out of the game's output).
FailureShot=png
GameLogNoise='SDL EVENT'
failure_notes() {
    echo "X focus: $(xdotool getwindowfocus 2>&1)"
    [ -s "$out/game.log" ] && {
        echo "the game's window events:"
        grep 'SDL_WINDOWEVENT' "$out/game.log" | tail -12
    }
}

start_xvfb "$Stall" 800x600
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
xwd -root -silent >"$out/empty.xwd"  # the screen before the game shows anything
# Every screenshot is of the whole screen, of one size: its pixels begin where the first's do.
PixelsFrom=$(pixels_from "$out/empty.xwd")

# A sanitizer build checks every access but not for leaks at exit: the desktop's GL driver is
# unloaded before the check, so its blocks (and libdbus's, which SDL never shuts down) cannot be
# told from the game's. The headless scenarios check the game's own leaks.
export ASAN_OPTIONS=detect_leaks=0
# SDL logs every event but motion into game.log, so that a failure shows what the game was told.
(cd "$out/game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_EVENT_LOGGING=1 \
    exec timeout -k 5 "$RunLimit" "$shooter") >"$out/game.log" 2>&1 &
game=$!
log "Xvfb on $DISPLAY, shooter started"

# cell N: "X Y" of each place where cell N is shown now.
cell() { ask cells "$1" | awk '{print $3, $4}'; }
share() { ask match "$1" | awk '{print $3}'; }

# within_frames N TEST...: as until_seen, but false once N more frames have been seen without
# TEST.
within_frames() {
    local count=$1 until=$((frames + $1)) since=$(ms)
    shift
    changed_at=$since
    while :; do
        running || fail "the game ended while waiting for: $*"
        shot
        "$@" && return 0
        [ "$frames" -ge "$until" ] && return 1
        [ $(($(ms) - since)) -gt $((Patience * 1000)) ] && fail "not $count frames within $Patience s"
        [ $(($(ms) - changed_at)) -gt $((Stall * 1000)) ] &&
            fail "the picture has stood still for $Stall s ($count frames awaited)"
        sleep "$Pause"
    done
}
# await_frames N: waits until the game has shown N more frames.
await_frames() { shot; within_frames "$1" false; }

# The game reads the buttons' and keys' state once a frame: a press lasts until what it does is
# seen (press_until), or, in play, where every frame moves something, for four frames (click):
# the frame being drawn at the press may have read the buttons before it, the next one looks
# for events only when it is presented.
press_until() {
    local button=$1
    shift
    xdo mousedown "$button"
    until_seen "$@"
    xdo mouseup "$button"
}
click() { xdo mousedown "$1"; await_frames 4; xdo mouseup "$1"; }
key_until() {
    local key=$1
    shift
    xdo keydown "$key"
    until_seen "$@"
    xdo keyup "$key"
}

# The title: the title picture with the menu on it, and the pointer.
is_title() { at_least "$(share "$title")" 0.85 && [ -n "$(cell 209)" ]; }
# Play: the playfield's backdrop behind the HUD and the formation.
is_play() { at_least "$(share "$backdrop")" 0.6; }
ship_x() { cell 185 | awk '$2 == 568 {print $1; exit}'; }
lives() { cell 185 | awk '$2 == 10 && ($1 == 704 || $1 == 736 || $1 == 768)' | wc -l; }
# number X Y: the seven digits at (X, Y), read again from each new frame for up to 100 frames,
# since the backdrop's drifting items pass over the HUD; ? if they cannot be read, also when the
# picture stands still for Stall (the title's are never covered).
number() {
    local value tries
    for tries in $(seq 100); do
        value=$(ask digits "$1" "$2" | awk '{print $4}')
        [ "$value" != "?" ] && break
        changed_at=$(ms)
        local seen=$frames
        while [ "$frames" -eq "$seen" ]; do
            [ $(($(ms) - changed_at)) -gt $((Stall * 1000)) ] && break 2
            sleep 0.05
            shot
        done
    done
    echo "$value"
}
score() { number 10 10; }
high_score() { number 350 560; }
pointer() { cell 209 | head -1; }

# ship_back: waits for the ship, which is away while it explodes after a hit (until its last
# particle has left the screen).
ship_shown() { [ -n "$(ship_x)" ]; }
ship_back() { until_seen "ship" ship_shown; }

# steer_to X: moves the ship (cell 185 at y 568, at the mouse's x) to x X with one relative
# motion, as point_at moves the pointer.
steer_to() {
    local x
    ship_back
    x=$(ship_x)
    xdo mousemove_relative -- $(($1 - x)) 0
    until_seen "ship at $1 after a motion of $(($1 - x)) from $x" ship_at "$1"
}

# 1. The sound question, the game's own box in its window, answered with Return ("Ja").
question=
question_shown() {
    question=$(window_named "Soundkarte gefunden")
    [ -n "$question" ] && viewable "$question" && ! same_picture "$now" "$out/empty.xwd"
}
Pause=0.25 until_seen "sound question" question_shown
keep 01-question
# Through the X server's own input: a key sent to the box's window would send its release after
# the focus, which the answered box gives up, and the server would hold Return down for good.
xdo windowfocus --sync "$question"
xdo key Return
Pause=0.25 until_seen "game window" window_shown
xdo windowfocus "$win"
grep -q '"Soundkarte gefunden" "Sound aktivieren ?" -> 6' "$out/game.log" ||
    fail "the question was not answered Yes: $(cat "$out/game.log")"
log "question answered, window $win shown"

# 2. The intro, then the title with a high score of 0.
intro=$frames
Pause=0.25 until_seen "title" is_title
keep 02-title
[ "$(high_score)" = 0 ] || fail "the first title shows the high score $(high_score)"
log "title ($(share "$title") of the title picture) after $((frames - intro)) frames seen"

# 3. Item 1, "Spiel starten": play begins with three ships and a score of 0.
point_at 400 245
clicked=$(ms)
press_until 1 "play" is_play
play_with_ship() { is_play && [ -n "$(ship_x)" ]; }
until_seen "play with the ship" play_with_ship
keep 03-play
three_ships() { [ "$(lives)" -eq 3 ]; }
until_seen "three ships at the start" three_ships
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
until_seen "first wave" enemies
# The banner takes 300 frames, 5 s at the 60 Hz the backend paces to where the display reports
# no refresh rate; far less would mean frames that are not paced at all.
banner=$(($(ms) - clicked))
[ "$banner" -ge 4000 ] || fail "the banner took $banner ms: 300 frames unpaced"
log "first wave, $banner ms after the click"
steer_to 416

# The right button is the triple shot, which needs ammunition earned by 100 kills: it fires
# nothing, in particular no single shot (cell 186), while it is held for 30 frames.
xdo mousedown 3
within_frames 30 shot_flying && fail "the right button fired a single shot"
xdo mouseup 3

# The left button fires a shot; once one has hit (the score rises), the kill's energy lets the
# middle button raise the shield (cells 160..179 around the ship). The energy goes at the next
# pass of the animation through 0, which may come a few frames after the shield went up: the
# first 30 frames seen after the press are kept back to back and looked at afterwards.
fired=0
shielded=0
for round in $(seq 12); do
    ship_back
    before=$(score)
    xdo mousedown 1
    within_frames 30 shot_flying
    hit=$?
    xdo mouseup 1
    [ "$hit" -eq 0 ] || continue
    [ "$fired" -eq 0 ] && keep 04-shot
    fired=1
    until_seen "shot to end" no_shot_flying
    [ "$(score)" != "$before" ] || continue
    ship_back
    xdo mousedown 2
    shot
    for ((n = 0; n < 30; ++n)); do
        Pause=0 within_frames 1 false
        cp "$now" "$out/burst-$n.xwd"
    done
    xdo mouseup 2
    for ((n = 0; n < 30 && shielded == 0; ++n)); do
        cp "$out/burst-$n.xwd" "$now"
        shield_up && shielded=1 && keep 05-shield
    done
    rm -f "$out"/burst-*.xwd
    [ "$shielded" -eq 1 ] && break
done
[ "$fired" -eq 1 ] || fail "the left button fired no shot"
[ "$shielded" -eq 1 ] || fail "no shield after $round kills"
log "left button fires, score $(score); right button holds fire; middle button raises the shield"

# 5. Switching away: another window (the root) takes the focus. The game stops presenting, so the
# picture stands still while the formation would move, and the mouse no longer steers. Stillness
# is told by the game's own pace, measured just before from screenshots taken back to back: the
# longest gap between 20 frames seen, twenty times over (at least 3 s).
steer_to 400
shot
gap=0
from=$(ms)
for ((n = frames + 20; frames < n; )); do
    running || fail "the game ended during play"
    seen=$frames
    shot
    if [ "$frames" -gt "$seen" ]; then
        [ $((changed_at - from)) -gt "$gap" ] && gap=$((changed_at - from))
        from=$changed_at
    fi
    [ $(($(ms) - from)) -gt $((Stall * 1000)) ] &&
        fail "the picture has stood still for $Stall s in play"
done
still=$((gap * 20 > 3000 ? gap * 20 : 3000))
# stands_still: true once the picture has been the same for still ms; a change starts it over.
# stays_still: true when it is the same for still ms, false at the first change.
stands_still() {
    local since=$(ms) from
    cp "$now" "$out/before.xwd"
    from=$since
    while :; do
        running || fail "the game ended while switched away"
        screenshot
        if ! same_picture "$now" "$out/before.xwd"; then
            mv "$out/before.xwd" "$out/changed-from.xwd"
            cp "$now" "$out/before.xwd"
            from=$(ms)
        fi
        [ $(($(ms) - from)) -ge "$still" ] && return 0
        if [ $(($(ms) - since)) -gt $((Patience * 1000)) ]; then
            ask save "$out/changed-to.png" >/dev/null 2>&1
            "$look" "$sheet" "$out/changed-from.xwd" save "$out/changed-from.png" >/dev/null 2>&1
            fail "the picture still changes while switched away: never the same for $still ms" \
                 "within $Patience s (the last change: changed-from.png, changed-to.png)"
        fi
        sleep 0.05
    done
}
stays_still() {
    local from=$(ms)
    while [ $(($(ms) - from)) -lt "$still" ]; do
        running || fail "the game ended while switched away"
        screenshot
        same_picture "$now" "$out/before.xwd" || return 1
        sleep 0.05
    done
}
xdo windowfocus "$root"
stands_still
xdo mousemove_relative -- -150 0
stays_still || fail "the picture changed after a motion of the mouse while switched away"
keep 06-away
log "switched away (still for $still ms twice; the longest gap between frames was $gap ms)"

# And back: the picture moves again and is whole (display memory restored), the mouse steers.
cp "$out/before.xwd" "$last"
away=$frames
moving_again() { [ "$frames" -gt "$away" ] && is_play; }
xdo windowfocus "$win"
until_seen "play after switching back" moving_again
rm -f "$out/before.xwd"
# The game runs on while it is away, and shots already falling may take the last ships: then
# the game-over letters come instead of the ship, and play goes on with them.
letters_shown() { ask cells 202 | grep -q '^cell 202 '; }
ship_or_letters() { ship_shown || letters_shown; }
until_seen "ship (or the game-over letters)" ship_or_letters
if ship_shown; then
    [ "$(ship_x)" = 400 ] || fail "the motion while switched away moved the ship: $(ship_x)"
    steer_to 300
    keep 07-back
    log "switched back"
else
    keep 07-back
    log "switched back; the last ships were lost meanwhile"
fi

# 6. The ship goes under the enemies' shots (cell 187, falling 5 pixels a frame), and fires now
# and then, since the enemies hold their fire after a loss until the player fires, until all
# three ships are lost: the game-over letters (cell 202 is the A) appear. They are drawn last,
# while the lives' icons may be hidden in part by the drifting backdrop items.
last_fire=$frames
since=$(ms)
changed_at=$since
while :; do
    running || fail "the game ended during play"
    [ $(($(ms) - since)) -gt $((Patience * 1000)) ] &&
        fail "three ships not lost within $Patience s ($(lives) left)"
    [ $(($(ms) - changed_at)) -gt $((Stall * 1000)) ] &&
        fail "the picture has stood still for $Stall s in play"
    shot
    answer=$(ask cells 185 cells 187 cells 202)
    grep -q '^cell 202 ' <<<"$answer" && break
    x=$(awk '$2 == 185 && $4 == 568 {print $3; exit}' <<<"$answer")
    if [ -n "$x" ]; then
        target=$(awk '$2 == 187 && $4 < 560 {print $4, $3}' <<<"$answer" | sort -n | tail -1 |
                 awk '{print $2}')
        [ -n "$target" ] && [ "$target" -ne "$x" ] && xdo mousemove_relative -- $((target - x)) 0
        # A shot after every ten frames seen.
        if [ $((frames - last_fire)) -ge 10 ]; then
            click 1
            last_fire=$frames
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
until_seen "game over" letters_landed
keep 08-game-over
[ "$(lives)" -eq 0 ] || fail "game over with $(lives) ships shown"
final=$(score)
[ "$final" != "?" ] || fail "no score shown at game over"
key_until Escape "title after the game" is_title
keep 09-title-again
[ "$(high_score)" = "$final" ] || fail "the title shows the high score $(high_score), not $final"
log "Escape: title with the high score $final"

# 8. Item 4, "Beenden": the program ends with exit status 0 and its window goes.
point_at 400 455
xdo mousedown 1
since=$(ms)
while running; do
    [ $(($(ms) - since)) -gt $((Stall * 1000)) ] && fail "the game still runs $Stall s after item 4"
    sleep 0.05
done
xdo mouseup 1
wait "$game"
status=$?
game=
[ "$status" -eq 0 ] || fail "exit status $status"
await_window_gone
rm -rf "$now" "$last" "$out/empty.xwd" "$out/pack" "$out/game/shooter.pak"
log "item 4: exit status 0"
echo "real window: passed in $(ms) ms; screenshots in $out" | tee -a "$out/run.log"
