#!/usr/bin/env bash
# Checks that the widget-free layers stay free of widgets: no source of theirs includes a
# header of Qt Widgets or Qt Print Support, nor a header of a library with widgets
# (coreui). Run as a test of the build (ctest -L layers), with the lists the build writes:
#
#   check-layers.sh --qt <Qt include folder> --root <include root> [--root ...]
#                   --ui <source list> <source list>...
#
# A source list names the folder of its target on the first line and one source a line
# after it (relative to that folder or absolute). Each offending include is printed as
# "file:line: include"; the exit status is 1 when there is one.
set -euo pipefail

qt=""
roots=()
ui_lists=()
free_lists=()
while [ $# -gt 0 ]; do
  case "$1" in
    --qt) qt="$2"; shift 2 ;;
    --root) roots+=("$2"); shift 2 ;;
    --ui) ui_lists+=("$2"); shift 2 ;;
    *) free_lists+=("$1"); shift ;;
  esac
done
if [ -z "$qt" ] || [ ! -d "$qt/QtWidgets" ] || [ "${#free_lists[@]}" -eq 0 ]; then
  echo "usage: check-layers.sh --qt <Qt include folder> --root <folder> --ui <list> <list>..." >&2
  exit 2
fi

# The sources of a list, one absolute path a line.
list_sources() {
  local base="" line
  while IFS= read -r line || [ -n "$line" ]; do
    [ -z "$line" ] && continue
    if [ -z "$base" ]; then
      base="$line"
      continue
    fi
    case "$line" in
      /*) printf '%s\n' "$line" ;;
      *) printf '%s\n' "$base/$line" ;;
    esac
  done < "$1"
}

# NORMAL: the path without "." and "dir/.." parts (the file need not exist).
normal_path() {
  local part out=()
  local IFS=/
  for part in $1; do
    case "$part" in
      "" | .) ;;
      ..) [ "${#out[@]}" -gt 0 ] && unset 'out[${#out[@]}-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  NORMAL="/${out[*]}"
}

declare -A ui_headers=()
for list in "${ui_lists[@]}"; do
  while IFS= read -r file; do
    normal_path "$file"
    ui_headers["$NORMAL"]=1
  done < <(list_sources "$list")
done

# True when the included name is a widget header: a Qt Widgets or Print Support header,
# or a header of a widget library found beside the file or under an include root.
is_widget_header() {
  local name="$1" dir="$2" root
  case "$name" in
    QtWidgets/* | QtPrintSupport/* | QtWidgets | QtPrintSupport) return 0 ;;
  esac
  if [[ "$name" == Q* ]] && { [ -e "$qt/QtWidgets/$name" ] || [ -e "$qt/QtPrintSupport/$name" ]; }; then
    return 0
  fi
  for root in "$dir" "${roots[@]}"; do
    normal_path "$root/$name"
    if [ -n "${ui_headers[$NORMAL]+set}" ]; then
      return 0
    fi
  done
  return 1
}

# The widget-free sources, each once.
declare -A seen=()
files=()
for list in "${free_lists[@]}"; do
  while IFS= read -r file; do
    case "$file" in
      *.h | *.hpp | *.c | *.cpp) ;;
      *) continue ;;
    esac
    normal_path "$file"
    [ -n "${seen[$NORMAL]+set}" ] && continue
    seen["$NORMAL"]=1
    [ -f "$NORMAL" ] && files+=("$NORMAL")
  done < <(list_sources "$list")
done

found=0
include='^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"]'
while IFS= read -r hit; do
  [[ "$hit" =~ $include ]] || continue
  file="${BASH_REMATCH[1]}"
  number="${BASH_REMATCH[2]}"
  name="${BASH_REMATCH[3]}"
  if is_widget_header "$name" "${file%/*}"; then
    echo "$file:$number: $name"
    found=$((found + 1))
  fi
done < <(printf '%s\0' "${files[@]}" | xargs -0 grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' || true)

if [ "$found" -gt 0 ]; then
  echo "$found widget include(s) in the ${#files[@]} sources of the widget-free layers" >&2
  exit 1
fi
echo "no widget include in the ${#files[@]} sources of the widget-free layers"
