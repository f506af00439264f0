#!/usr/bin/env bash
# The real program in a real X server (Xvfb), driven by keys and clicks like a student: log on as
# JKOWALSKI, add the solution ZAD7, load two files into it, leave with "Zamknij" (commit); the
# database then holds them, and a second run comes up on the same database.
#   program_session.sh <build dir> <checkout>
set -euo pipefail
build=$1
root=$2
if [[ ${3:-} != --inside ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$root" --inside
fi

# shellcheck source=../../../scripts/lib/embedded.sh
source "$root/scripts/lib/embedded.sh"
work=$(mktemp -d)
program=""
cleanup() {
  if [[ -n $program ]]; then
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
  fi
  rm -rf -- "$work"
}
trap cleanup EXIT
export ROZW_EMBEDDED_DATA_DIR=$work/data
create_demo_database "$build" "$work/demo.db"
export ROZW_EMBEDDED_DEFAULT_DB=$work/demo.db
mkdir "$work/pliki"
printf 'pierwszy plik' >"$work/pliki/pierwszy.txt"
printf 'drugi plik' >"$work/pliki/drugi.txt"
# The X keyboard library reads counted strings with strndup, which the strict string check of the
# test command takes for overruns; leaks of the X libraries at exit are not ours either.
export ASAN_OPTIONS=detect_leaks=0:strict_string_checks=0
unset QT_QPA_PLATFORM

fail() {
  echo "program_session: $*" >&2
  exit 1
}

start_program() {
  "$build/app/rozwiazania" "OCIDLL=$build/embedded/libociembedded.so" UserId=JKOWALSKI/student1 &
  program=$!
  window=$(timeout 120 xdotool search --sync --onlyvisible --name "Rejestracja rozwiązań" | head -1) ||
    fail "the window did not come up"
  # The show handler logs on and opens five record sets after the window appears; under the
  # sanitizers on a busy machine that takes a few seconds.
  sleep 8
  eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y of the window's client area
}

# A click at a point of the window's client area (the layout of the window's definition).
click() {
  xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1
  sleep 0.5
}

start_program
# The solutions grid (empty for the newest meeting): a new record, its symbol, posted by Down.
click 100 230
xdotool key Insert
sleep 0.5
xdotool type --delay 50 ZAD7
sleep 0.5
xdotool key Return Down
sleep 2
# "Pliki rozwiązania", then "Zaczytaj pliki"; the open dialog takes the folder, then both names.
click 380 194
click 313 401
dialog=$(timeout 30 xdotool search --sync --onlyvisible --name "Wybierz pliki do zaczytania" | head -1) ||
  fail "the open dialog did not come up"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 30 "$work/pliki/"
xdotool key Return
sleep 1
xdotool type --delay 30 '"pierwszy.txt" "drugi.txt"'
xdotool key Return
sleep 2
# "Zamknij": commit and leave.
click 755 575
for _ in $(seq 1 60); do
  kill -0 "$program" 2>/dev/null || break
  sleep 1
done
if kill -0 "$program" 2>/dev/null; then fail "the program did not end on Zamknij"; fi
wait "$program" || fail "the program ended with an error"
program=""

files=$("$build/tools/sqlshell" --csv "JKOWALSKI/student1@$work/demo.db" <<'SQL'
select plr_nazwa_pliku || '=' || plr_tresc as f from pliki_rozwiazan where plr_roz_zadanie = 'ZAD7'
 order by plr_nazwa_pliku;
SQL
)
expected=$'drugi.txt=drugi plik\npierwszy.txt=pierwszy plik'
[[ $(tail -n +2 <<<"$files" | tr -d '"') == "$expected" ]] ||
  fail "the database holds: $files"

start_program
echo "program_session: ZAD7 and its two files were committed; a second run came up"
