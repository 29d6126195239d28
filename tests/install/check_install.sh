#!/usr/bin/env bash
# `cmake --install` into an empty folder puts the programs, the desktop entry,
# the icons, the metainfo, the MIME type and the manual page where the
# desktop and man look for them; the MIME type names *.qvmix files.
set -euo pipefail
cmake=$1 build=$2 root=$3 version=$4
rm -rf "$root"
"$cmake" --install "$build" --prefix "$root/usr" >/dev/null

status=0
need() {
  if [ ! -e "$root/usr/$1" ]; then echo "not installed: $1"; status=1; fi
}
need bin/quorvane
need bin/quorvane-mix
need share/applications/org.quorvane.Quorvane.desktop
need share/metainfo/org.quorvane.Quorvane.metainfo.xml
need share/mime/packages/quorvane.xml
need share/man/man1/quorvane-mix.1.gz
need share/icons/hicolor/scalable/apps/org.quorvane.Quorvane.svg
for size in 16 22 24 32 48 64 128 256; do
  icon=share/icons/hicolor/${size}x${size}/apps/org.quorvane.Quorvane.png
  need "$icon"
  if [ -e "$root/usr/$icon" ]; then
    # PNG header: the width and height are big-endian at bytes 16 and 20.
    dims=$(od -An -tu1 -j16 -N8 "$root/usr/$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$dims" = "${size}x${size}" ] || { echo "$icon is $dims"; status=1; }
  fi
done
[ -x "$root/usr/bin/quorvane" ] || { echo "quorvane is not executable"; status=1; }

# The entry starts the installed program and names the icon that was installed.
desktop=$root/usr/share/applications/org.quorvane.Quorvane.desktop
grep -qx 'Exec=quorvane %F' "$desktop" || { echo "desktop entry: unexpected Exec"; status=1; }
grep -qx 'Icon=org.quorvane.Quorvane' "$desktop" || { echo "desktop entry: unexpected Icon"; status=1; }

# The metainfo carries this version.
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/org.quorvane.Quorvane.metainfo.xml" \
  || { echo "metainfo: no release $version"; status=1; }

# The MIME database built from the package file maps *.qvmix to the type.
if command -v update-mime-database >/dev/null; then
  mime=$root/mime
  mkdir -p "$mime/packages"
  cp "$root/usr/share/mime/packages/quorvane.xml" "$mime/packages/"
  update-mime-database "$mime" >/dev/null
  grep -q 'application/x-quorvane-mix-design:\*\.qvmix' "$mime/globs2" \
    || { echo "the MIME database does not map *.qvmix"; status=1; }
fi

# The installed command line runs.
"$root/usr/bin/quorvane-mix" --version | grep -qx "quorvane-mix $version" \
  || { echo "installed quorvane-mix --version is wrong"; status=1; }
exit $status
