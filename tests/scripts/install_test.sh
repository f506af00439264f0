#!/usr/bin/env bash
# app/install.cmake: the desktop entry and the icons land where desktops look for them, the entry is
# valid, and the icon it names is installed in every size.
#   install_test.sh <source dir> <cmake>
set -uo pipefail
src=$1 cmake=$2
source "$(dirname "$0")/shell_test.sh"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/project"
cat >"$tmp/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(install_probe NONE)
include("$src/app/install.cmake")
CMAKE
"$cmake" -S "$tmp/project" -B "$tmp/build" >"$tmp/log" 2>&1 &&
  "$cmake" --install "$tmp/build" --prefix "$tmp/prefix" >>"$tmp/log" 2>&1
status=$?
expect "configure and install" 0 "$status"
((status == 0)) || cat "$tmp/log" >&2

share=$tmp/prefix/share
entry=$share/applications/rozwiazania.desktop
expect "desktop entry installed" yes "$([[ -f $entry ]] && echo yes || echo no)"
if command -v desktop-file-validate >/dev/null; then
  # Hints (such as two main categories, which the program is meant to have) are not errors.
  report=$(desktop-file-validate "$entry" 2>&1 | grep -v ': hint: ')
  expect "desktop-file-validate" "" "$report"
else
  _fail "desktop-file-validate" "not installed (scripts/setup installs desktop-file-utils)"
fi
value() { sed -n "s/^$1=//p" "$entry"; }
expect "Exec" rozwiazania-run "$(value Exec)"
expect "Name" "Rozwiązania" "$(value Name)"
icon=$(value Icon)

# The width and height a PNG file states in its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }
for size in 48 256; do
  file=$share/icons/hicolor/${size}x${size}/apps/$icon.png
  expect "$size px icon" "${size}x${size}" "$([[ -f $file ]] && png_size "$file")"
done
expect "scalable icon" yes \
  "$([[ -f $share/icons/hicolor/scalable/apps/$icon.svg ]] && echo yes || echo no)"

finish
