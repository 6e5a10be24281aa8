#!/usr/bin/env bash
# paktool end to end: a pack made from a folder of BMP and WAV files lists, verifies and
# extracts to the same bytes; damaged packs and wrong usage get their exit codes; a create that
# fails for want of room, of a larger file size limit or of the right to write leaves the old
# pack as it was. The hostile packs and folders are in paktool_commands_test.cpp.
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

# A create that fails leaves the old pack, and nothing beside it.
old="$work/old.pak"
cp "$pack" "$old"
head -c 3000000 /dev/urandom >"$work/noise.bin"
# ls_beside FOLDER: what is in the folder, hidden files too.
ls_beside() { ls -A "$1" | tr '\n' ' '; }
before=$(ls_beside "$work")
( ulimit -f 400; "$paktool" create --store "$old" "$work/noise.bin" >"$work/out" 2>"$work/err" )
status=$?
[ $status -eq 1 ] || fail "cut by ulimit -f: exit $status, not 1"
grep -q "old.pak: File too large" "$work/err" || fail "cut by ulimit -f: $(cat "$work/err")"
cmp -s "$pack" "$old" || fail "cut by ulimit -f: the old pack changed"
[ "$(ls_beside "$work")" = "$before" ] || fail "cut by ulimit -f left: $(ls_beside "$work")"

# A full disk: a small file system of its own, where the mount namespace allows one.
if unshare -m true 2>/dev/null; then
    mkdir "$work/small"
    unshare -m bash -c '
        mount -t tmpfs -o size=2m tmpfs "$1" || exit 3
        cp "$2" "$1/old.pak"
        "$3" create --store "$1/old.pak" "$4" 2>"$5"
        status=$?
        cmp -s "$2" "$1/old.pak" || echo "the old pack changed" >>"$5"
        [ "$(ls -A "$1")" = old.pak ] || echo "left: $(ls -A "$1")" >>"$5"
        exit $status' full "$work/small" "$pack" "$paktool" "$work/noise.bin" "$work/err"
    status=$?
    if [ $status -ne 3 ]; then
        [ $status -eq 1 ] || fail "full disk: exit $status, not 1"
        grep -q "old.pak: No space left on device" "$work/err" || fail "full disk: $(cat "$work/err")"
        ! grep -q "changed\|left:" "$work/err" || fail "full disk: $(cat "$work/err")"
    else
        echo "paktool_test: no tmpfs to fill here; the full disk is not tried" >&2
    fi
    rmdir "$work/small"
else
    echo "paktool_test: no mount namespace here; the full disk is not tried" >&2
fi

# A pack that we may not write, in a folder where we could replace it: as root, tried as
# nobody, who may write the folder but not the pack.
as_other=()
if [ "$(id -u)" -eq 0 ]; then
    as_other=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chmod 755 "$work"
    chmod 644 "${inputs[0]}"
    # nobody needs to reach paktool too.
    "${as_other[@]}" "$paktool" --help >/dev/null 2>&1 || as_other=(skip)
fi
if [ "${as_other[*]}" != skip ]; then
    mkdir "$work/shared"
    chmod 777 "$work/shared"
    cp "$pack" "$work/shared/locked.pak"
    chmod 444 "$work/shared/locked.pak"
    expect 1 "${as_other[@]}" "$paktool" create "$work/shared/locked.pak" "${inputs[0]}"
    grep -q "locked.pak: Permission denied, left as it is" "$work/err" || fail "locked: $(cat "$work/err")"
    cmp -s "$pack" "$work/shared/locked.pak" || fail "locked: the pack changed"
    [ "$(ls -A "$work/shared")" = locked.pak ] || fail "locked: left $(ls -A "$work/shared")"
    chmod 700 "$work"
else
    echo "paktool_test: cannot run paktool as another user; the locked pack is not tried" >&2
fi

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
