#!/bin/sh
# The game's options: --help lists every option, --version names the program and its version,
# and an unknown option or a stray argument ends it with one line on standard error and status
# 2. None of them starts the game: it runs in an empty folder without a display, where the game
# would say so in message boxes on standard error.
# Usage: command_line_test.sh SHOOTER VERSION SCRATCH
set -u
shooter=$1 version=$2 scratch=$3
failed=0
fail() { echo "FAIL: $*"; failed=1; }

rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch" || exit 1
# run ARGS...: the status, standard output and standard error of one run, as $status, out, err.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        timeout 60 "$shooter" "$@" >out 2>err
    status=$?
}

run --help
[ "$status" -eq 0 ] || fail "--help: status $status"
[ -s err ] && fail "--help wrote to standard error: $(cat err)"
for option in --window --integer-scale --help --version; do
    grep -q "^  $option  *[a-z]" out || fail "--help does not list $option: $(cat out)"
done
grep -q '^Usage: ' out || fail "--help has no usage line: $(cat out)"

run --version
[ "$status" -eq 0 ] || fail "--version: status $status"
[ "$(cat out)" = "Sternensturm $version" ] || fail "--version printed: $(cat out)"
[ -s err ] && fail "--version wrote to standard error: $(cat err)"

# Each unknown argument (the one after the colon), also beside known options, wherever it
# stands.
for case in "--bogus:--bogus" "--window --bogus:--bogus" "--bogus --help:--bogus" "-w:-w" \
            "--window=yes:--window=yes" "shooter.pak:shooter.pak" "--:--"; do
    args=${case%:*} bad=${case##*:}
    # shellcheck disable=SC2086
    run $args
    [ "$status" -eq 2 ] || fail "$args: status $status, not 2"
    [ -s out ] && fail "$args wrote to standard output: $(cat out)"
    [ "$(wc -l <err)" -eq 1 ] || fail "$args: not one line on standard error: $(cat err)"
    grep -q -- "'$bad'" err || fail "$args: the message does not name $bad: $(cat err)"
    grep -q -- "--help" err || fail "$args: the message does not point to --help: $(cat err)"
done

# Without HOME and XDG_DATA_HOME the record has no place: said once, unless --record names one.
for args in "" "--record record"; do
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY -u HOME -u XDG_DATA_HOME SDL_VIDEODRIVER=x11 \
        SDL_AUDIODRIVER=dummy timeout 60 "$shooter" $args >out 2>err
    said=$(grep -c 'keeps no record' err)
    [ "$said" -eq "$([ -z "$args" ] && echo 1 || echo 0)" ] ||
        fail "without HOME and XDG_DATA_HOME, '$args': $(cat err)"
done

[ "$failed" -eq 0 ] && echo "command line: passed"
exit "$failed"
