#!/usr/bin/env bash
# The demo database step shared by scripts/run and scripts/create-demo-db (scripts/lib/embedded.sh),
# with the built create-database tool and SQL shell.
#   demo_database_test.sh <source dir> <build dir>
set -uo pipefail
src=$1 build=$2
source "$(dirname "$0")/shell_test.sh"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# create <data dir> [build dir]: creates the demo database as scripts/run does; status in $status,
# standard error in $err.
create() {
  (
    root=$src
    source "$src/scripts/lib/embedded.sh"
    export ROZW_EMBEDDED_DATA_DIR=$1
    create_demo_database "${2:-$build}" "$(embedded_database_file rozwiazania)"
  ) 2>"$tmp/err"
  status=$?
  err=$(<"$tmp/err")
}

# The number of solutions a student sees on the default database (the logon dialog's empty
# database), which scripts/run points at the file.
solutions_seen() {
  ROZW_EMBEDDED_DEFAULT_DB=$1 "$build/tools/sqlshell" --csv JKOWALSKI/student1 <<<"select count(*) from rozwiazania;" 2>&1 |
    tail -n 1
}

files_in() { (cd "$1" && ls -A | tr '\n' ' '); }
mode_of() { stat -c %a "$1"; }

# A new data directory: private, and the demo database is complete (the student's two solutions).
create "$tmp/new/data"
expect "new: status" 0 "$status"
expect "new: files" "rozwiazania.db rozwiazania.db.locks " "$(files_in "$tmp/new/data")"
expect "new: folder and file modes" "700 700 600" \
  "$(mode_of "$tmp/new") $(mode_of "$tmp/new/data") $(mode_of "$tmp/new/data/rozwiazania.db")"
expect "new: student logs on to the default database" 2 "$(solutions_seen "$tmp/new/data/rozwiazania.db")"

# Journals and lock files of an earlier database of the same name are not taken over.
mkdir "$tmp/stale"
for s in .locks .locks-wal .locks-shm -wal -shm; do echo stale >"$tmp/stale/rozwiazania.db$s"; done
create "$tmp/stale"
expect "stale companions: status" 0 "$status"
expect "stale companions: files" "rozwiazania.db rozwiazania.db.locks " "$(files_in "$tmp/stale")"
expect "stale companions: lock file is the new one" "" "$(grep -l stale "$tmp/stale/rozwiazania.db.locks")"
expect "stale companions: student logs on" 2 "$(solutions_seen "$tmp/stale/rozwiazania.db")"

# An existing database is never replaced.
mkdir "$tmp/existing"
echo "students' work" >"$tmp/existing/rozwiazania.db"
create "$tmp/existing"
expect "existing: status" 1 "$status"
expect_contains "existing: message" "$tmp/existing/rozwiazania.db already exists" "$err"
expect "existing: content kept" "students' work" "$(<"$tmp/existing/rozwiazania.db")"

# A script that fails, or a run stopped half-way, leaves nothing that would pass for the demo
# database next time: the SQL shell is replaced by one that fails or stops the creating shell.
mkdir -p "$tmp/fake/embedded" "$tmp/fake/tools"
ln -s "$build/embedded/ociembedded-createdb" "$tmp/fake/embedded/ociembedded-createdb"
# stand-in | status | message
partial=(
  "exit 1|1|Could not create the demo database"
  "kill -TERM \$PPID|130|"
)
for c in "${partial[@]}"; do
  IFS='|' read -r body want message <<<"$c"
  printf '#!/bin/sh\n%s\n' "$body" >"$tmp/fake/tools/sqlshell"
  chmod +x "$tmp/fake/tools/sqlshell"
  mkdir "$tmp/partial"
  create "$tmp/partial" "$tmp/fake"
  expect "$body: status" "$want" "$status"
  expect_contains "$body: message" "$message" "$err"
  expect "$body: nothing left" "" "$(files_in "$tmp/partial")"
  rm -rf "$tmp/partial"
done

# The shell's data directory is the engine's: a database created by name lands where the shell
# looks for it.
# environment
dirs=(
  "ROZW_EMBEDDED_DATA_DIR=$tmp/rule/own/ XDG_DATA_HOME=$tmp/rule/xdg"
  "XDG_DATA_HOME=$tmp/rule/xdg"
  ""
)
for c in "${dirs[@]}"; do
  read -ra env_list <<<"$c"
  engine=$(env -i HOME="$tmp/rule/home" "${env_list[@]}" \
    "$build/embedded/ociembedded-createdb" probe SYSTEM manager 2>&1)
  shell=$(env -i HOME="$tmp/rule/home" "${env_list[@]}" bash -c \
    'root=$1; source "$1/scripts/lib/embedded.sh"; embedded_database_file probe' - "$src")
  expect "data directory with '${c}'" "$engine" "$shell"
  rm -rf "$tmp/rule"
done

finish
