#!/usr/bin/env bash
# The desktop application as a distribution installs it: every menu entry and metainfo file passes
# its validator with nothing to say, an install into a scratch folder holds exactly the files that
# make the application (each program with its manual page, menu entry, metainfo and icons), the
# manual pages render without a warning, and the Debian package holds the same files, names its
# dependencies, its programs carry Debian's hardening (hardening-check) and it passes lintian without
# an error, a warning or a hardening remark.
#   desktop_install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=${1:?usage: desktop_install_test.sh SOURCE_DIR BUILD_DIR}
build_dir=${2:?usage: desktop_install_test.sh SOURCE_DIR BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "desktop_install_test: FAIL: $*" >&2; exit 1; }

windows="runpack codegrid codelist"
programs="$windows runpack-cli"
icon_sizes="16 22 24 32 48 64 128 256"
expected=$work/expected
{
  for program in $programs; do
    echo "usr/bin/$program"
    echo "usr/share/man/man1/$program.1.gz"
  done
  for program in $windows; do
    id=org.runpacksuite.$program
    echo "usr/share/applications/$id.desktop"
    echo "usr/share/metainfo/$id.metainfo.xml"
    for size in $icon_sizes; do echo "usr/share/icons/hicolor/${size}x$size/apps/$id.png"; done
    echo "usr/share/icons/hicolor/scalable/apps/$id.svg"
  done
  echo "usr/share/doc/runpack-suite/copyright"
  echo "usr/share/doc/runpack-suite/changelog.gz"
} | sort >"$expected"

echo "-- validators"
for program in $windows; do
  id=org.runpacksuite.$program
  said=$(desktop-file-validate "$source_dir/resources/$id.desktop" 2>&1) || fail "desktop-file-validate: $said"
  [ -z "$said" ] || fail "desktop-file-validate has something to say about $id.desktop: $said"
  echo "desktop-file-validate $id.desktop: no remarks"
  grep -qx "Icon=$id" "$source_dir/resources/$id.desktop" || fail "$id.desktop does not name its own icon $id"
done
said=$(appstreamcli validate --no-net --pedantic "$build_dir"/resources/*.metainfo.xml 2>&1) || fail "appstreamcli: $said"
echo "$said"
! grep -qE '^ *[EWIP]:' <<<"$said" || fail "appstreamcli has errors, warnings, infos or pedantic remarks"

echo "-- install into a scratch folder"
DESTDIR=$work/root cmake --install "$build_dir" --prefix /usr >/dev/null
(cd "$work/root" && find . -type f | sed 's|^\./||' | sort) >"$work/installed"
diff -u "$expected" "$work/installed" || fail "the install holds other files than expected"
declare -A picture_of
for program in $windows; do
  id=org.runpacksuite.$program
  for size in $icon_sizes; do
    png=$work/root/usr/share/icons/hicolor/${size}x$size/apps/$id.png
    geometry=$(identify -format '%wx%h' "$png")
    [ "$geometry" = "${size}x$size" ] || fail "the ${size}x$size icon of $program is $geometry"
  done
  picture_of[$program]=$(md5sum <"$work/root/usr/share/icons/hicolor/32x32/apps/$id.png")
done
[ "${picture_of[runpack]}" != "${picture_of[codegrid]}" ] && [ "${picture_of[codegrid]}" != "${picture_of[codelist]}" ] &&
  [ "${picture_of[runpack]}" != "${picture_of[codelist]}" ] || fail "two programs share one icon"
for page in "$work"/root/usr/share/man/man1/*.1.gz; do
  said=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$said" ] || fail "groff warns about $(basename "$page"): $said"
done
echo "manual pages: rendered without warnings"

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
for recommended in qt6-translations-l10n qt6-wayland; do
  grep -qE "^ Recommends:.*\b$recommended\b" <<<"$info" || fail "the package does not recommend $recommended"
done
version=$(sed -n 's/^ Version: //p' <<<"$info")
for program in $windows; do
  id=org.runpacksuite.$program
  grep -q "<release version=\"$version\"" "$work/root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "the installed $id.metainfo.xml has no release $version, the package's version"
done
zcat "$work/root/usr/share/doc/runpack-suite/changelog.gz" | head -1 | grep -q "^runpack-suite ($version) " ||
  fail "the changelog's latest entry is not version $version"

echo "-- hardening of the packaged programs"
dpkg-deb -x "$deb" "$work/unpacked"
for program in $programs; do
  # hardening-check fails on what it finds missing (stack clash protection shows only in functions
  # with large or variable frames, so it may call that unknown). Control-flow protection it reads
  # from the program's CET mark, which the linker gives only when every object has it, and Debian
  # 12's C runtime start files have none; so it is seen in the build's unstripped copy instead:
  # main, like every function whose address is taken, begins with an end-branch instruction.
  said=$(hardening-check --nocfprotection "$work/unpacked/usr/bin/$program" 2>&1) ||
    fail "$program is not hardened: $said"
  first=$(objdump -d --disassemble=main "$build_dir/bin/$program" | awk 'f { print $NF; f = 0 } /<main>:/ { f = 1 }')
  [ "$first" = endbr64 ] || fail "$program is built without control-flow protection (main begins with $first)"
  echo "$(echo "$said" | tr -s ' ' | paste -sd' '); main begins with $first"
done

echo "-- lintian"
# Errors and warnings fail, and so does a hardening remark at any level; what is left (info,
# pedantic) is shown.
said=$(lintian --display-info --pedantic --fail-on error,warning "$deb") || fail "lintian has errors or warnings: $said"
echo "$said"
! grep -E 'hardening-' <<<"$said" || fail "lintian finds the programs without hardening"
echo "desktop_install_test: PASS"
