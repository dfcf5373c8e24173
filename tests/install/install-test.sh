#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what lands there, starts the installed
# program on a new album, and builds the Debian package.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'kill "${pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/tomorie bin/tomorie-newalbum share/tomorie/tomorie-help.html share/applications/tomorie.desktop \
         share/icons/hicolor/scalable/apps/tomorie.svg share/tomorie/face_descriptor.dat \
         share/tomorie/face_descriptor.dat.LICENSE; do
    [ -e "$prefix/$f" ] || fail "$f is not installed"
done
# The face search for AVX2 processors, a module beside the program; where this processor has AVX2, the
# installed tool loads the installed one, not the build tree's.
module=$(cd "$prefix" && ls lib*/tomorie/tomorie_facescan_avx2.so 2>/dev/null) || fail "the AVX2 face search is not installed"
if grep -qw avx2 /proc/cpuinfo && grep -qw fma /proc/cpuinfo; then
    LD_DEBUG=files "$prefix/bin/tomorie-faces" "$(dirname "$0")/../data/faces/obama-1.jpg" >/dev/null 2>"$work/ld" \
        || fail "the installed tool cannot find a face"
    grep -q "file=$prefix/$module .*dynamically loaded" "$work/ld" || fail "the installed tool did not load $module"
fi
desktop-file-validate "$prefix/share/applications/tomorie.desktop" || fail "desktop entry"
grep -q '^Name\[ja\]=トモリエ$' "$prefix/share/applications/tomorie.desktop" || fail "Japanese name"
for size in 16 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/tomorie.png
    [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "icon $size"
done

# The installed program starts on a new album, offscreen, and keeps running: it found its album,
# its settings rows and its decoration pictures.
"$prefix/bin/tomorie-newalbum" "$work/album" >/dev/null
[ -f "$work/album/workjpg/Wood0.jpg" ] || fail "decoration pictures"
# exec: the pid taken below is then the program's own, so stopping it stops the program.
(cd "$work" && QT_QPA_PLATFORM=offscreen exec "$prefix/bin/tomorie" "$work/album" >"$work/out" 2>&1) &
pid=$!
sleep 3
kill -0 "$pid" 2>/dev/null || { cat "$work/out"; fail "the installed program ended at once"; }
[ -f "$work/album/tomorie.lock" ] || fail "the program did not take its album's lock"
kill "$pid"; wait "$pid" 2>/dev/null || true

# The Debian package and its dependencies.
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null) || fail "cpack"
deb=$(ls "$work"/deb/*.deb)
info=$(dpkg-deb --info "$deb")
grep -q 'Depends:.*libqt6widgets6' <<<"$info" || fail "package depends on Qt: $info"
grep -q 'Depends:.*fonts-ipafont-gothic' <<<"$info" || fail "package depends on the font"
contents=$(dpkg-deb --contents "$deb")
grep -q './usr/bin/tomorie$' <<<"$contents" || fail "package holds the program"
grep -q "./usr/$module\$" <<<"$contents" || fail "package holds the AVX2 face search"
grep -q './usr/share/tomorie/face_descriptor.dat$' <<<"$contents" || fail "package holds the face model"
grep -q './usr/share/tomorie/face_descriptor.dat.LICENSE$' <<<"$contents" || fail "package holds the face model's licence"
