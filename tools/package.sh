#!/usr/bin/env bash
# Builds the Debian package in a build folder of its own (build-package/,
# Release) and checks it: the files it holds, its dependencies, and an
# installation into a temporary root folder.
#
#   tools/package.sh            builds build-package/quorvane_<version>_<arch>.deb
#
# Needs dpkg-dev (dpkg-shlibdeps works out the library dependencies).
set -euo pipefail
cd "$(dirname "$0")/.."
root_dir=$PWD
build=$root_dir/build-package

"$root_dir/tools/deps.sh"
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
cmake -S "$root_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_GUI=ON >/dev/null
cmake --build "$build" --target quorvane quorvane-mix quorvane_icons quorvane_man_page \
  -j"$(nproc)"
rm -f "$build"/quorvane_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/quorvane_*.deb)
echo "== $deb"

fail() { echo "package check failed: $*" >&2; exit 1; }

echo "== files (dpkg-deb -c)"
contents=$(dpkg-deb -c "$deb")
echo "$contents"
for path in ./usr/bin/quorvane ./usr/bin/quorvane-mix \
            ./usr/share/applications/org.quorvane.Quorvane.desktop \
            ./usr/share/metainfo/org.quorvane.Quorvane.metainfo.xml \
            ./usr/share/mime/packages/quorvane.xml \
            ./usr/share/man/man1/quorvane-mix.1.gz \
            ./usr/share/icons/hicolor/scalable/apps/org.quorvane.Quorvane.svg \
            ./usr/share/icons/hicolor/16x16/apps/org.quorvane.Quorvane.png \
            ./usr/share/icons/hicolor/256x256/apps/org.quorvane.Quorvane.png; do
  grep -q " $path\$" <<<"$contents" || fail "$path is not in the package"
done

echo "== control (dpkg-deb -I)"
dpkg-deb -I "$deb"
[ "$(dpkg-deb -f "$deb" Package)" = quorvane ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

echo "== installing into a temporary root"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/root/var/lib/dpkg/updates" "$tmp/root/var/lib/dpkg/info"
touch "$tmp/root/var/lib/dpkg/status"
if dpkg --root="$tmp/root" --force-not-root --force-depends --force-script-chrootless \
     --log=/dev/null -i "$deb" >"$tmp/dpkg.log" 2>&1; then
  dpkg --root="$tmp/root" -L quorvane >/dev/null || fail "dpkg does not list the installed package"
else
  cat "$tmp/dpkg.log" >&2
  echo "dpkg --root could not install here; unpacking with dpkg-deb -x instead"
  dpkg-deb -x "$deb" "$tmp/root"
fi
for path in usr/bin/quorvane usr/bin/quorvane-mix; do
  [ -x "$tmp/root/$path" ] || fail "$path is not installed as a program"
done
desktop-file-validate "$tmp/root/usr/share/applications/org.quorvane.Quorvane.desktop" \
  || fail "the installed desktop entry does not validate"
appstreamcli validate --no-net "$tmp/root/usr/share/metainfo/org.quorvane.Quorvane.metainfo.xml" \
  >/dev/null || fail "the installed metainfo does not validate"
"$tmp/root/usr/bin/quorvane-mix" sd 30 32 34 >/dev/null || fail "the installed quorvane-mix does not run"
missing=$(ldd "$tmp/root/usr/bin/quorvane" | grep 'not found' || true)
[ -z "$missing" ] || fail "quorvane needs libraries the system lacks: $missing"

echo "== $deb: package built and checked"
