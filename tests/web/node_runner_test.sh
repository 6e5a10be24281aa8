#!/usr/bin/env bash
# The runner built for node plays the native runner's game: for the same options and script
# (the aimed script that clears waves, with sound and a switch away and back), the trace, the
# sound and the captured frames are the same bytes. This is what shows that the web build's float
# code and devices compute as the native ones do. And started in an empty folder it finds the pack
# beside its script.
# Usage: node_runner_test.sh NATIVE_RUNNER NODE_RUNNER_JS PACK SCRIPT OUT
set -u
native=$(realpath "$1")
runner=$(realpath "$2")
pack=$(realpath "$3")
script=$(realpath "$4")
out=$(realpath -m "$5")

rm -rf "$out"
mkdir -p "$out/native" "$out/node"
cp "$script" "$out/play.script"
# The switch away and back in the middle of play, and the title again after it.
printf '1500 focus lost\n1530 focus gained\n' >>"$out/play.script"
options=(--frames 3200 --seed 5 --sound yes --pack "$pack" --script ../play.script
         --trace trace.jsonl --audio sound.wav --capture frames --capture-every 200)

(cd "$out/native" && "$native" "${options[@]}") >"$out/native.log" 2>&1
native_status=$?
(cd "$out/node" && node "$runner" "${options[@]}") >"$out/node.log" 2>&1
node_status=$?

failed=0
fail() { echo "FAIL: $*"; failed=1; }
[ "$native_status" -eq 0 ] || fail "the native runner ended with $native_status: $(tail -3 "$out/native.log")"
[ "$node_status" -eq 0 ] || fail "the node runner ended with $node_status: $(tail -3 "$out/node.log")"
[ "$(wc -l <"$out/native/trace.jsonl")" -eq 3200 ] || fail "the native trace has not 3200 lines"
cmp -s "$out/native.log" "$out/node.log" || fail "standard error differs: $(diff "$out/native.log" "$out/node.log" | head -5)"
for file in trace.jsonl sound.wav; do
    cmp "$out/native/$file" "$out/node/$file" || fail "$file differs"
done
captures=$(ls "$out/native/frames" | wc -l)
[ "$captures" -eq 16 ] || fail "$captures captures, not 16"
diff -r "$out/native/frames" "$out/node/frames" >/dev/null || fail "the captures differ"
# Started in an empty folder, the runner finds the pack beside its script, as the native runner
# finds it beside its program.
mkdir -p "$out/empty"
(cd "$out/empty" && node "$runner" --frames 5 --pack-required --trace trace.jsonl) \
    >"$out/empty.log" 2>&1 || fail "the node runner did not find the pack beside it: $(tail -2 "$out/empty.log")"
[ -f "$(dirname "$runner")/shooter.pak" ] || fail "no pack beside the node runner"
[ "$failed" -eq 0 ] || exit 1
echo "node runner: trace, sound and $captures captures equal the native runner's"
