#!/bin/sh
# Installs the build into a fresh prefix, checks the desktop files, then runs the launcher
# through a symbolic link from elsewhere with a stand-in program that reports where it runs.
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

# The stand-in prints its folder and arguments; the launcher must start it beside the pack.
cat >"$prefix/libexec/sternensturm/shooter" <<'STANDIN'
#!/bin/sh
[ -f shooter.pak ] || exit 3
echo "$(pwd -P) $*"
STANDIN
elsewhere=$prefix/elsewhere
mkdir -p "$elsewhere"
ln -s "$prefix/bin/sternensturm" "$elsewhere/link"
out=$(cd / && "$elsewhere/link" one two) || fail "the launcher did not start the program beside the pack"
[ "$out" = "$(cd "$prefix/share/sternensturm" && pwd -P) one two" ] || fail "launcher ran: $out"
echo "install test: passed"
