#!/usr/bin/env bash
# The runner for node against the native runner: the same 6000 frames of busy play (the
# autopilot, with sound), run by turns so that both see the same machine, five times each; the
# medians and their ratio (the target: at most 3). Node's start and the WebAssembly's compile
# are counted, as a player's start would count them.
# Usage: web_runner_bench.sh NATIVE_RUNNER NODE_RUNNER_JS PACK
set -euo pipefail
native=$(realpath "$1")
runner=$(realpath "$2")
pack=$(realpath "$3")
options=(--frames 6000 --autopilot 1 --sound yes --pack "$pack")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

seconds() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo "$(((end - start) / 1000000))"
}
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

: >native.ms
: >node.ms
for run in 1 2 3 4 5; do
    seconds "$native" "${options[@]}" >>native.ms
    seconds node "$runner" "${options[@]}" >>node.ms
done
n=$(median <native.ms)
w=$(median <node.ms)
awk -v n="$n" -v w="$w" 'BEGIN {
    printf "runner, 6000 frames of busy play: native %d ms, node %d ms, ratio %.2f (target <= 3)\n",
        n, w, w / n
}'
