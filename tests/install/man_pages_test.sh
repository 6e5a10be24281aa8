#!/bin/sh
# Each man page reads without a single warning from groff, and names exactly the options that
# its program's --help lists, no more and no fewer.
# Usage: man_pages_test.sh MAN_DIR PAGE=PROGRAM...
set -eu
dir=$1
shift
fail() { echo "man page test: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for pair in "$@"; do
    page=${pair%%=*} program=${pair#*=}
    groff -man -ww -z "$dir/$page" 2>"$work/warnings" || fail "$page: groff failed: $(cat "$work/warnings")"
    [ -s "$work/warnings" ] && fail "$page: groff warns: $(cat "$work/warnings")"
    "$program" --help >"$work/out" 2>&1 || fail "$program --help failed: $(cat "$work/out")"
    # An option as --help prints it (--icon-size), and as the page writes it (\-\-icon\-size).
    grep -o -- '--[a-z][a-z0-9]*\(-[a-z0-9][a-z0-9]*\)*' "$work/out" | sort -u >"$work/help"
    grep -o '\\-\\-[a-z][a-z0-9]*\(\\-[a-z0-9][a-z0-9]*\)*' "$dir/$page" | sed 's/\\-/-/g' |
        sort -u >"$work/page"
    [ -s "$work/help" ] || fail "$program --help names no option"
    diff "$work/help" "$work/page" >"$work/diff" ||
        fail "$page does not name the options of $program --help (<) but (>): $(cat "$work/diff")"
done
echo "man page test: passed"
