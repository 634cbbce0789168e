#!/usr/bin/env bash
# The desktop application as a distribution installs it: every menu entry and metainfo file passes
# its validator with nothing to say, an install into a scratch folder holds exactly the files that
# make the application, and the Debian package holds the same files and names its dependencies.
#   desktop_install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=${1:?usage: desktop_install_test.sh SOURCE_DIR BUILD_DIR}
build_dir=${2:?usage: desktop_install_test.sh SOURCE_DIR BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "desktop_install_test: FAIL: $*" >&2; exit 1; }

ids="org.runpacksuite.runpack org.runpacksuite.codegrid org.runpacksuite.codelist"
expected=$work/expected
{
  for program in runpack codegrid codelist runpack-cli; do echo "usr/bin/$program"; done
  for id in $ids; do
    echo "usr/share/applications/$id.desktop"
    echo "usr/share/metainfo/$id.metainfo.xml"
  done
  for size in 32 48 64 128 256; do echo "usr/share/icons/hicolor/${size}x$size/apps/runpack-suite.png"; done
  echo "usr/share/icons/hicolor/scalable/apps/runpack-suite.svg"
} | sort >"$expected"

echo "-- validators"
for id in $ids; do
  said=$(desktop-file-validate "$source_dir/resources/$id.desktop" 2>&1) || fail "desktop-file-validate: $said"
  [ -z "$said" ] || fail "desktop-file-validate has something to say about $id.desktop: $said"
  echo "desktop-file-validate $id.desktop: no remarks"
done
said=$(appstreamcli validate --no-net --pedantic "$build_dir"/resources/*.metainfo.xml 2>&1) || fail "appstreamcli: $said"
echo "$said"
! grep -qE '^ *[EWIP]:' <<<"$said" || fail "appstreamcli has errors, warnings, infos or pedantic remarks"

echo "-- install into a scratch folder"
DESTDIR=$work/root cmake --install "$build_dir" --prefix /usr >/dev/null
(cd "$work/root" && find . -type f | sed 's|^\./||' | sort) >"$work/installed"
diff -u "$expected" "$work/installed" || fail "the install holds other files than expected"
for size in 32 48 64 128 256; do
  geometry=$(identify -format '%wx%h' "$work/root/usr/share/icons/hicolor/${size}x$size/apps/runpack-suite.png")
  [ "$geometry" = "${size}x$size" ] || fail "the ${size}x$size icon is $geometry"
done

echo "-- Debian package"
(cd "$build_dir" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $NF); print $NF }' | sort >"$work/packaged"
diff -u "$expected" "$work/packaged" || fail "the package holds other files than the install"
info=$(dpkg-deb --info "$deb")
echo "$info" | grep -E '^ (Package|Version|Depends|Recommends):'
for needed in libqt6widgets6 qt6-qpa-plugins fonts-dejavu-extra; do
  grep -qE "^ Depends:.*\b$needed\b" <<<"$info" || fail "the package does not depend on $needed"
done
grep -qE '^ Recommends:.*\bqt6-translations-l10n\b' <<<"$info" || fail "the package does not recommend qt6-translations-l10n"
version=$(sed -n 's/^ Version: //p' <<<"$info")
for id in $ids; do
  grep -q "<release version=\"$version\"" "$work/root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "the installed $id.metainfo.xml has no release $version, the package's version"
done
echo "desktop_install_test: PASS"
