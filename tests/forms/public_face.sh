#!/usr/bin/env bash
# The programs see only the public face of the forms library: every header of forms/ (and of the
# viewers' shared folder) on a program's include path is one that a window uses, and those
# headers include only each other. Each program's icon is linked into the program, not into the
# library. Each library exports only its include/ folder (a program's form, which the program and
# its tests link, exports the program's folder), and no library reaches into another's inside: a
# folder of another library on its include path is one that a library exports, never a private
# path to the folder itself.
#   public_face.sh SOURCE-DIR BUILD-DIR FORMS-LIBRARY ENTRY...
# where an ENTRY is PROGRAM=INCLUDE-PATH-FILE=PROGRAM-FILE, or
# --library=LIBRARY=LIBRARY-FOLDER=INCLUDE-PATH-FILE=EXPORTED-PATH-FILE.
set -euo pipefail

src=$1
build=$2
forms_library=$3
shift 3

# The test's own statement of what a window may use.
public=" TApplication.h TForm.h FormScale.h TLongWork.h TBusyCursor.h "
public+=" TButton.h TEdit.h TOpenDialog.h TStaticText.h TStringGrid.h GridAxis.h TCellSource.h "
public+=" AccessibleControls.h ScaledPixels.h WindowPlacement.h CodePage.h SpokenText.h CodeFormat.h "
public+=" CellTexts.h CodeCells.h "
icon_symbol="qInitResources_[a-z]*_icon"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
carries_icon() { nm "$1" 2>/dev/null | grep -c "$icon_symbol" >/dev/null; }

# A folder of the source tree, not of the build (generated files) nor outside.
in_sources() { [[ "$1" == "$src"/* && "$1" != "$build" && "$1" != "$build"/* ]]; }

programs=()
libraries=()
exported=" "
for entry in "$@"; do
  if [[ "$entry" == --library=* ]]; then
    IFS='=' read -r _ library folder path_file export_file <<<"$entry"
    libraries+=("$library=$folder=$path_file")
    while IFS= read -r dir; do
      [ -n "$dir" ] || continue
      exported+="$dir "
      if in_sources "$dir" && [[ "$dir" != */include && ! -e "$dir/main.cpp" ]]; then
        fail "$library exports ${dir#"$src"/}: a library exports only its include/ folder"
      fi
    done <"$export_file"
  else
    programs+=("$entry")
  fi
done

for entry in "${libraries[@]}"; do
  IFS='=' read -r library folder path_file <<<"$entry"
  while IFS= read -r dir; do
    if [ -z "$dir" ] || ! in_sources "$dir" || [[ "$dir" == "$folder" || "$dir" == "$folder"/* ]]; then
      continue
    fi
    [[ "$exported" == *" $dir "* ]] ||
      fail "$library reaches ${dir#"$src"/} by a private include path: no library exports that folder"
  done <"$path_file"
done

for entry in "${programs[@]}"; do
  IFS='=' read -r program path_file binary <<<"$entry"
  reachable=()
  # The stop flag's headers, below the library, may be included by its public ones.
  below=" "
  while IFS= read -r dir; do
    case "$dir" in
      "$src"/forms | "$src"/forms/* | "$src"/viewers | "$src"/viewers/*) ;;
      "$src"/stopflag/include)
        for header in "$dir"/*.h; do
          below+="$(basename "$header") "
        done
        continue
        ;;
      *) continue ;;
    esac
    for header in "$dir"/*.h; do
      [ -e "$header" ] && reachable+=("$header")
    done
  done <"$path_file"
  [ ${#reachable[@]} -gt 0 ] || fail "$program: no header of the library on its include path ($path_file)"
  names=$below
  for header in "${reachable[@]}"; do
    names+="$(basename "$header") "
  done
  for header in "${reachable[@]}"; do
    name=$(basename "$header")
    [[ "$public" == *" $name "* ]] || fail "$program can include ${header#"$src"/}, which is not public"
    while IFS= read -r included; do
      [[ "$names" == *" $included "* ]] ||
        fail "${header#"$src"/} includes $included, which $program cannot reach"
    done < <(sed -n 's/^#include "\(.*\)".*/\1/p' "$header")
  done
  carries_icon "$binary" || fail "$program does not carry the icon resource"
  echo "$program: ${#reachable[@]} headers of the library reachable:$names"
done
if carries_icon "$forms_library"; then
  fail "the forms library carries the icon resource"
fi
[ "$failures" -eq 0 ]
