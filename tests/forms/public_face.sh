#!/usr/bin/env bash
# The programs see only the public face of the forms library: every header of forms/ (and of the
# viewers' shared folder) on a program's include path is one that a window uses, and those
# headers include only each other. The suite's icon is linked into each program, not into the
# library.
#   public_face.sh SOURCE-DIR FORMS-LIBRARY PROGRAM=INCLUDE-PATH-FILE=PROGRAM-FILE...
set -euo pipefail

src=$1
forms_library=$2
shift 2

# The test's own statement of what a window may use.
public=" TApplication.h TForm.h FormScale.h TLongWork.h ErrorBox.h TBusyCursor.h "
public+=" TButton.h TEdit.h TOpenDialog.h TStaticText.h TStringGrid.h GridAxis.h CodeText.h "
icon_symbol=qInitResources_mainicon
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
carries_icon() { nm "$1" 2>/dev/null | grep -c "$icon_symbol" >/dev/null; }

for entry in "$@"; do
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
