#!/usr/bin/env bash
# paktool end to end: a pack made from a folder of BMP and WAV files lists, verifies and
# extracts to the same bytes; damaged packs and wrong usage get their exit codes.
# Usage: paktool_test.sh PAKTOOL CORPUS_WRITER
set -u
paktool=$1
writer=$2
work=$(mktemp -d /tmp/shooter-paktool-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# expect STATUS COMMAND...: runs the command, output in $work/out and $work/err.
expect() {
    local want=$1; shift
    "$@" >"$work/out" 2>"$work/err"
    local got=$?
    [ "$got" -eq "$want" ] || fail "exit $got, not $want: $* ($(head -c 300 "$work/err"))"
}

mkdir "$work/in"
"$writer" "$work/in" || { echo "cannot write the corpus" >&2; exit 1; }
printf 'just some bytes' >"$work/in/notes.txt"
files=(sheet.bmp buttons.bmp title.bmp intro.bmp laser.wav explosion.wav tune.wav notes.txt)
names=(01.bmp 02.bmp 03.bmp 04.bmp 05.wav 06.wav 07.wav 08.bin)
inputs=()
for f in "${files[@]}"; do inputs+=("$work/in/$f"); done

for mode in compressed stored; do
    pack="$work/$mode.pak"
    if [ $mode = stored ]; then expect 0 "$paktool" create --store "$pack" "${inputs[@]}"
    else expect 0 "$paktool" create "$pack" "${inputs[@]}"; fi
    expect 0 "$paktool" verify "$pack"
    expect 0 "$paktool" list "$pack"
    list=$(cat "$work/out")
    for want in "BMP 640×640 8-bit" "BMP 300×200 8-bit RLE8" "BMP 800×600 24-bit" \
                "WAVE 22050 Hz 1 ch 16-bit" "data"; do
        grep -qF "$want" <<<"$list" || fail "$mode list lacks '$want'"
    done
    if [ $mode = compressed ]; then
        [ "$(grep -c ' compressed .* holds$' <<<"$list")" -eq 7 ] || fail "compressed list: $list"
        [ "$(stat -c %s "$pack")" -lt "$(cat "${inputs[@]}" | wc -c)" ] || fail "pack not smaller"
    else
        [ "$(grep -cE '^ *[0-9]+ .* stored ' <<<"$list")" -eq 8 ] || fail "stored list: $list"
    fi
    out="$work/out-$mode"
    expect 0 "$paktool" extract "$pack" "$out"
    for i in "${!files[@]}"; do
        cmp -s "$work/in/${files[$i]}" "$out/${names[$i]}" || fail "$mode: ${names[$i]} differs"
    done
    [ "$(ls "$out" | wc -l)" -eq 8 ] || fail "$mode: extract wrote other files: $(ls "$out")"
done

# Damaged packs: cut short, and a flipped bit inside a compressed entry.
pack="$work/compressed.pak"
head -c $(( $(stat -c %s "$pack") - 3 )) "$pack" >"$work/cut.pak"
expect 1 "$paktool" verify "$work/cut.pak"
grep -q "cut.pak: entry 8: stored bytes cut short" "$work/err" || fail "cut: $(cat "$work/err")"
expect 1 "$paktool" list "$work/cut.pak"
cp "$pack" "$work/flip.pak"
printf '\xff' | dd of="$work/flip.pak" bs=1 seek=200 conv=notrunc status=none
expect 1 "$paktool" verify "$work/flip.pak"
grep -q "flip.pak: entry 1: " "$work/err" || fail "flip: $(cat "$work/err")"
expect 1 "$paktool" extract "$work/flip.pak" "$work/out-flip"
[ ! -e "$work/out-flip/01.bmp" ] || fail "a damaged entry was extracted"
expect 1 "$paktool" verify "$work/missing.pak"
grep -q "missing.pak" "$work/err" || fail "missing: $(cat "$work/err")"
expect 1 "$paktool" create "$work/new.pak" "$work/in/none.bmp"
printf '' >"$work/empty.pak"
expect 0 "$paktool" verify "$work/empty.pak"

# Usage.
expect 0 "$paktool" --help
grep -q "paktool extract PACK DIR" "$work/out" || fail "help text"
expect 2 "$paktool"
expect 2 "$paktool" list
expect 2 "$paktool" extract "$pack"
expect 2 "$paktool" create "$work/x.pak"
expect 2 "$paktool" create --fast "$work/x.pak" "${inputs[0]}"
expect 2 "$paktool" unpack "$pack"

if [ $failures -eq 0 ]; then echo "paktool: 1 passed, 0 failed"; exit 0; fi
echo "paktool: 0 passed, 1 failed ($failures checks)"
exit 1
