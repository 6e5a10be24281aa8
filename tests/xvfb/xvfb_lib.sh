# What the tests of the real window share: the tools' check, the run's folder and the pack's
# pictures, the X server and the clean-up, the log and the failure's report, screenshots told
# apart by their pixels and the wait that follows the frames the game shows, xdotool and windows
# by name, the game's pointer and ship moved by relative motions. Sourced by each script, which
# sets out (fresh_out then sets now and last), look and sheet (screen-look and the cell sheet),
# game, the bounds Patience, Stall and RunLimit (seconds), and pointer and ship_x for point_at and
# ship_at; it may change the settings below.
started=$(date +%s%3N)
xvfb=
wm=
game=
win=
now=
last=
# The signal that the clean-up sends the game.
CleanupSignal=TERM
# The failure's screenshot: png through screen-look with the sheet, or xwd as taken.
FailureShot=xwd
# Lines of game.log left out of the game's output at a failure (none).
GameLogNoise=
# Where the pixels begin in every screenshot; read from each one where unset.
PixelsFrom=
# What else a failure shows, before the game's output.
failure_notes() { :; }
# A screenshot into now: of the whole screen.
screenshot() { xwd -root -silent >"$now" 2>/dev/null; }

ms() { echo $(($(date +%s%3N) - started)); }
# The steps and the verdict also go to OUT/run.log, which outlasts CTest's output.
log() { printf '%6d ms  %s\n' "$(ms)" "$*" | tee -a "$out/run.log"; }

# need_tools TOOL...: skips the test where one is missing.
need_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "skipped: $tool is not installed (scripts/setup.sh: XVFB_PACKAGES)"
            exit 77
        fi
    done
}

# fresh_out PACK: an empty run's folder, with the pack where the game looks for it.
fresh_out() {
    rm -rf "$out"
    mkdir -p "$out/game"
    cp "$1" "$out/game/shooter.pak"
    now=$out/now.xwd
    last=$out/last.xwd
}

# extract_pack PAKTOOL PACK: the pack's pictures for screen-look: sheet, title and backdrop.
extract_pack() {
    if ! "$1" extract "$2" "$out/pack" >/dev/null; then
        echo "FAIL: cannot extract the pack"
        exit 1
    fi
    sheet=$out/pack/06.bmp    # the cell sheet
    title=$out/pack/01.bmp    # the title picture
    backdrop=$out/pack/05.bmp # the playfield
}

# Whatever the script ends by, nothing that it started outlives it.
cleanup() {
    [ -n "$game" ] && kill -"$CleanupSignal" "$game" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT

game_output() {
    if [ -n "$GameLogNoise" ]; then
        grep -v -- "$GameLogNoise" "$out/game.log" | tail -20
    else
        tail -20 "$out/game.log"
    fi
}

# fail MESSAGE...: the run fails, with the last screenshot and what the game wrote.
fail() {
    echo "FAIL after $(ms) ms: $*" | tee -a "$out/run.log"
    if [ "$FailureShot" = png ]; then
        [ -s "$now" ] && "$look" "$sheet" "$now" save "$out/failure.png" 2>/dev/null &&
            echo "last screenshot: $out/failure.png"
    else
        [ -s "$now" ] && cp "$now" "$out/failure.xwd" && echo "last screenshot: $out/failure.xwd"
    fi
    failure_notes
    [ -s "$out/game.log" ] && { echo "game output:"; game_output; }
    exit 1
}

# start_xvfb BOUND SIZE [OPTION...]: the X server of SIZE (800x600) on a display number of its
# own choosing, so that parallel runs never meet, for DISPLAY. Skips the test where Xvfb cannot
# run; fails when it names no display within BOUND s.
# -noreset: by default the server starts afresh when its last client leaves, and a game
# started then (between two runs of a script) finds no display while it does; on a busy
# machine that takes long enough to be met.
start_xvfb() {
    local bound=$1 size=$2 waited
    shift 2
    timeout $((RunLimit + 10)) Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset "$@" \
        3>"$out/display" >"$out/xvfb.log" 2>&1 &
    xvfb=$!
    for ((waited = 0; waited < bound * 20; ++waited)); do
        [ -s "$out/display" ] && break
        if ! kill -0 "$xvfb" 2>/dev/null; then
            echo "skipped: Xvfb cannot run here: $(tail -3 "$out/xvfb.log")"
            exit 77
        fi
        sleep 0.05
    done
    [ -s "$out/display" ] ||
        fail "Xvfb named no display within ${bound} s: $(tail -3 "$out/xvfb.log")"
    export DISPLAY=:$(head -1 "$out/display")
    # The X server above, whatever desktop this runs on.
    unset WAYLAND_DISPLAY
}

# pixels_from SHOT: where the pixels begin in one of xwd's dumps, after the header and the colour
# map. same_picture A B: whether two dumps show the same pixels. xwd leaves the pad byte of each
# colour map entry unset, so the files may differ where the pictures do not.
pixels_from() {
    local header colours
    header=$(od -An -tu4 --endian=big -N4 "$1" 2>/dev/null | tr -d ' ')
    colours=$(od -An -tu4 --endian=big -j76 -N4 "$1" 2>/dev/null | tr -d ' ')
    [ -n "$header" ] && [ -n "$colours" ] && echo $((header + colours * 12))
}
same_picture() {
    local from=$PixelsFrom
    [ -n "$from" ] || from=$(pixels_from "$1")
    [ -n "$from" ] && cmp -s -i "$from" "$1" "$2"
}

running() { kill -0 "$game" 2>/dev/null; }
ask() { "$look" "$sheet" "$now" "$@"; }
keep() { ask save "$out/$1.png" || fail "cannot keep $1.png"; }
at_least() { awk -v a="$1" -v b="$2" 'BEGIN {exit !(a >= b)}'; }

# Frames seen: shot takes a screenshot and compares it with the last one that differed; a
# difference means that the game has presented a frame since. frames counts them and changed_at
# is when the last was seen, so that waits follow the game's own pace, however slow.
frames=0
changed_at=0
shot() {
    screenshot
    if ! same_picture "$now" "$last"; then
        cp "$now" "$last"
        frames=$((frames + 1))
        changed_at=$(ms)
    fi
}

# until_seen WHAT TEST...: takes a screenshot and runs TEST every Pause seconds until it
# succeeds. The run fails when the game ends first, when TEST has not succeeded within Patience,
# or when the picture has stood still for Stall meanwhile. Pause is 0.05 s; the long waits
# (intro, start-up) look four times a second so as not to take the game's processor.
Pause=0.05
until_seen() {
    local what=$1 since=$(ms)
    shift
    changed_at=$since
    while :; do
        running || fail "the game ended while waiting for $what"
        shot
        "$@" && return 0
        [ $(($(ms) - since)) -gt $((Patience * 1000)) ] && fail "no $what within $Patience s"
        [ $(($(ms) - changed_at)) -gt $((Stall * 1000)) ] &&
            fail "no $what: the picture has stood still for $Stall s"
        sleep "$Pause"
    done
}

# xdotool, its complaints about the bare server's focus kept in a log.
xdo() { xdotool "$@" 2>>"$out/xdotool.log"; }
window_named() { xwininfo -name "$1" 2>/dev/null | awk '/Window id:/ {print $4}'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }
# window_shown: whether the game's window is up; sets win.
window_shown() { win=$(window_named Sternensturm); [ -n "$win" ] && viewable "$win"; }
# await_window_gone: until the X server has closed the game's window, which it does once it has
# seen the connection go.
await_window_gone() {
    local since=$(ms)
    while [ -n "$(window_named Sternensturm)" ]; do
        [ $(($(ms) - since)) -gt $((Stall * 1000)) ] && fail "the window outlives the program"
        sleep 0.05
    done
}

# point_at X Y: moves the game's pointer (cell 209, drawn at the mouse's position) to (X, Y) with
# one relative motion of the X pointer, which the game must take one to one.
pointer_at() { [ "$(pointer)" = "$1 $2" ]; }
point_at() {
    local px py
    shot
    read -r px py <<<"$(pointer)"
    [ -n "$px" ] || fail "no pointer on the title"
    xdo mousemove_relative -- $(($1 - px)) $(($2 - py))
    until_seen "pointer at $1 $2 after a motion of $(($1 - px)) $(($2 - py)) from $px $py" \
        pointer_at "$1" "$2"
}
ship_at() { [ "$(ship_x)" = "$1" ]; }
