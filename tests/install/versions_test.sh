#!/bin/sh
# The release's version stands the same in CMake's project, CHANGELOG.md's newest entry and the
# Debian package's newest entry (its upstream part, before the Debian revision).
# Usage: versions_test.sh SOURCE_DIR VERSION
set -eu
source=$1 version=$2
fail() { echo "versions test: $*" >&2; exit 1; }
changelog=$(sed -n 's/^## \([^ ]*\) .*/\1/p' "$source/CHANGELOG.md" | head -n 1)
[ "$changelog" = "$version" ] || fail "CHANGELOG.md's newest entry is '$changelog', the project is $version"
debian=$(sed -n '1s/^sternensturm (\([^)]*\)) .*/\1/p' "$source/debian/changelog")
[ "${debian%-*}" = "$version" ] ||
    fail "debian/changelog's newest entry is '$debian', the project is $version"
echo "versions test: passed"
