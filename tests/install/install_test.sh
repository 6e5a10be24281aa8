#!/bin/sh
# Installs the build into a fresh prefix, checks the desktop files, then runs the launcher
# through a symbolic link from elsewhere: the game, then the runner in its place.
# Usage: install_test.sh BUILD_DIR PREFIX
set -eu
build=$1 prefix=$2
fail() { echo "install test: $*" >&2; exit 1; }
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/sternensturm libexec/sternensturm/shooter share/sternensturm/shooter.pak \
            share/applications/sternensturm.desktop libexec/sternensturm/shooter-headless \
            bin/paktool bin/make-assets share/man/man6/sternensturm.6 share/man/man1/paktool.1 \
            share/man/man1/make-assets.1; do
    [ -f "$prefix/$file" ] || fail "$file is missing"
done
for program in bin/sternensturm bin/paktool bin/make-assets; do
    [ -x "$prefix/$program" ] || fail "$program is not executable"
done
cmp -s "$build/shooter.pak" "$prefix/share/sternensturm/shooter.pak" || fail "the pack differs"
# The man pages name the folders of this install, not those of the prefix the build was
# configured for.
grep -q "^\.I $prefix/share/sternensturm/shooter\.pak\$" "$prefix/share/man/man6/sternensturm.6" ||
    fail "man sternensturm does not name the installed pack"
grep -q "^\.IR $prefix/libexec/sternensturm/shooter ,\$" "$prefix/share/man/man6/sternensturm.6" ||
    fail "man sternensturm does not name the installed game"
grep -q "$prefix/share/sternensturm/shooter\.pak" "$prefix/share/man/man1/paktool.1" ||
    fail "man paktool does not name the installed pack"
for size in 32 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/sternensturm.png
    [ -f "$icon" ] || fail "icon $size is missing"
    # PNG signature, then the IHDR width and height as 4-byte big-endian numbers.
    head=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
    expected=$(printf '%08x' "$size")
    case $head in 89504e470d0a1a0a*) ;; *) fail "icon $size is not a PNG" ;; esac
    [ "$(echo "$head" | cut -c33-40)" = "$expected" ] || fail "icon $size has the wrong width"
    [ "$(echo "$head" | cut -c41-48)" = "$expected" ] || fail "icon $size has the wrong height"
done
desktop=$prefix/share/applications/sternensturm.desktop
grep -qx "Exec=$prefix/bin/sternensturm" "$desktop" || fail "Exec does not name the launcher"
grep -qx "Icon=sternensturm" "$desktop" || fail "Icon does not name the icon"
# The desktop puts the window under the entry by its class (the program's WM_CLASS).
grep -qx "StartupWMClass=sternensturm" "$desktop" || fail "StartupWMClass does not name the window's class"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "the .desktop file does not validate"
fi
# The metainfo, under its id, validates as a file and together with the .desktop file it names.
set -- "$prefix"/share/metainfo/*.metainfo.xml
[ $# -eq 1 ] && [ -f "$1" ] || fail "there is not one metainfo file: $*"
grep -q "<id>$(basename "$1" .metainfo.xml)</id>" "$1" || fail "the metainfo is not named after its id"
grep -q '<launchable type="desktop-id">sternensturm.desktop</launchable>' "$1" ||
    fail "the metainfo does not name the .desktop file"
appstreamcli validate --no-net "$1" || fail "the metainfo does not validate"
# validate-tree looks for usr/share under the tree's root.
tree=$prefix/tree
mkdir -p "$tree/usr"
ln -s "$prefix/share" "$tree/usr/share"
appstreamcli validate-tree --no-net "$tree" || fail "the installed tree does not validate"

# The launcher starts the game where the player is, from wherever it lies (here through a
# link): the player's own pack comes first and relative names mean the working folder; the game
# finds the installed pack from its own place. First the game itself, on SDL's drivers that
# show and play nothing, in a folder with a pack cut short and a damaged record of the player's:
# the lines about them name them by their relative names, so they were read there. The game
# runs until it is ended, once both lines are there or it has ended by itself (bound: 300 s).
elsewhere=$prefix/elsewhere player=$prefix/player empty=$prefix/empty
mkdir -p "$elsewhere" "$player" "$empty"
ln -s "$prefix/bin/sternensturm" "$elsewhere/link"
head -c 100000 "$build/shooter.pak" >"$player/shooter.pak"
echo "highscore lots" >"$player/rec"
(cd "$player" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME=$player/data \
    exec "$elsewhere/link" --sound no --record rec 2>"$player/stderr") &
game=$!
waited=0
while kill -0 "$game" 2>/dev/null && [ "$waited" -lt 300 ] &&
      ! { grep -q '^shooter\.pak: damaged entries' "$player/stderr" &&
          grep -q '^record: rec is damaged' "$player/stderr"; }; do
    sleep 1
    waited=$((waited + 1))
done
kill "$game" 2>/dev/null || :
wait "$game" || :
grep -q '^shooter\.pak: damaged entries' "$player/stderr" ||
    fail "the game did not read the player's pack: $(cat "$player/stderr")"
grep -q '^record: rec is damaged' "$player/stderr" ||
    fail "the game did not read the player's record: $(cat "$player/stderr")"
[ ! -e "$prefix/share/sternensturm/rec" ] || fail "the record was looked for in the data folder"

# Then the runner in the game's place, which finds the pack the same way and ends by itself:
# from a folder without a pack it reads the installed one (required, and whole: no line), its
# trace lands in the working folder, and so does the record, written as the run ends with a
# score above the one it started from (a game started from the title and played for a while).
cp "$prefix/libexec/sternensturm/shooter-headless" "$prefix/libexec/sternensturm/shooter"
script=$empty/play.script
printf '560 moveto 400 245\n562 press 1\n564 release 1\n600 moveto 384 500\n700 keydown 1\n' >"$script"
frame=900
while [ "$frame" -lt 3000 ]; do
    printf '%d press 1\n%d release 1\n' "$frame" $((frame + 3)) >>"$script"
    frame=$((frame + 60))
done
(cd "$empty" && "$elsewhere/link" --frames 3000 --seed 7 --sound yes --pack-required \
    --script play.script --trace trace.jsonl --record rec 2>stderr) ||
    fail "the runner did not start from the launcher: $(cat "$empty/stderr")"
[ ! -s "$empty/stderr" ] || fail "the runner said: $(cat "$empty/stderr")"
[ "$(wc -l <"$empty/trace.jsonl")" -eq 3000 ] || fail "the trace is not in the working folder"
grep -q '^highscore [1-9][0-9]*$' "$empty/rec" ||
    fail "the record is not in the working folder: $(cat "$empty/rec" 2>&1)"
echo "install test: passed"
