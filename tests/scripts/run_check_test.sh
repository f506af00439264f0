#!/usr/bin/env bash
# scripts/run --check: the paths, client and environment the run command resolves, without building
# or starting anything.
#   run_check_test.sh <source dir>
set -uo pipefail
src=$1
source "$(dirname "$0")/shell_test.sh"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
home=$tmp/home
mkdir -p "$home/.local/share/rozwiazania/embedded" "$tmp/xdg/rozwiazania/embedded" "$tmp/data"
touch "$home/.local/share/rozwiazania/embedded/rozwiazania.db" \
  "$tmp/xdg/rozwiazania/embedded/rozwiazania.db"
mkdir -p "$tmp/home-client/lib" "$tmp/instant" "$tmp/empty"
touch "$tmp/home-client/lib/libclntsh.so.9.0" "$tmp/home-client/lib/libclntsh.so.19.3" \
  "$tmp/home-client/lib/libclntsh.so.19.10" "$tmp/home-client/lib/libclntsh.so.bak"
touch "$tmp/instant/libclntsh.so.19.1"
ln -s libclntsh.so.19.1 "$tmp/instant/libclntsh.so"
touch "$tmp/libclntsh-copy.so"
default_build=$src/build/run
embedded=$default_build/embedded/libociembedded.so

# run_check <environment…> -- <arguments of scripts/run…>: output in $out, status in $status,
# in an environment holding only what the case names (and a HOME).
run_check() {
  local env=()
  while [[ $1 != -- ]]; do env+=("$1"); shift; done
  shift
  out=$(cd "$tmp" && env -i PATH="$PATH" HOME="$home" "${env[@]}" "$src/scripts/run" --check "$@" 2>"$tmp/err")
  status=$?
  err=$(<"$tmp/err")
}

# name | environment | arguments | lines the output must hold (";"-separated) | lines it must not
cases=(
  "data dir from ROZW_EMBEDDED_DATA_DIR, database missing|ROZW_EMBEDDED_DATA_DIR=$tmp/data/ XDG_DATA_HOME=$tmp/xdg||client=embedded;OCIDLL=$embedded;ROZW_EMBEDDED_DEFAULT_DB=$tmp/data/rozwiazania.db;demo_database=create|ORACLE_HOME="
  "data dir from XDG_DATA_HOME, database exists|XDG_DATA_HOME=$tmp/xdg||ROZW_EMBEDDED_DEFAULT_DB=$tmp/xdg/rozwiazania/embedded/rozwiazania.db;demo_database=exists|"
  "data dir from HOME, database exists|||ROZW_EMBEDDED_DEFAULT_DB=$home/.local/share/rozwiazania/embedded/rozwiazania.db;demo_database=exists|"
  "BUILD_DIR moves the program and the embedded client|BUILD_DIR=$tmp/elsewhere||build=$tmp/elsewhere;OCIDLL=$tmp/elsewhere/embedded/libociembedded.so;command=$tmp/elsewhere/app/rozwiazania OCIDLL=$tmp/elsewhere/embedded/libociembedded.so|"
  "relative folders are made absolute|BUILD_DIR=rel/build ROZW_EMBEDDED_DATA_DIR=rel/data||OCIDLL=$tmp/rel/build/embedded/libociembedded.so;ROZW_EMBEDDED_DEFAULT_DB=$tmp/rel/data/rozwiazania.db|"
  "real client library file|ROZW_EMBEDDED_DATA_DIR=$tmp/data|--real-client $tmp/libclntsh-copy.so|client=real;OCIDLL=$tmp/libclntsh-copy.so;demo_database=none|ROZW_EMBEDDED_DEFAULT_DB=;ORACLE_HOME="
  "real client home: newest version, home exported|ROZW_EMBEDDED_DATA_DIR=$tmp/data|--real-client=$tmp/home-client/|OCIDLL=$tmp/home-client/lib/libclntsh.so.19.10;ORACLE_HOME=$tmp/home-client;demo_database=none|"
  "Instant Client folder: the unversioned link first|XDG_DATA_HOME=$tmp/xdg|--real-client $tmp/instant|OCIDLL=$tmp/instant/libclntsh.so;demo_database=none|ORACLE_HOME=;ROZW_EMBEDDED_DEFAULT_DB="
  "program arguments pass through in order|ROZW_EMBEDDED_DATA_DIR=$tmp/data|UserId=JKOWALSKI/student1 --rebuild -- --not-ours|command=$default_build/app/rozwiazania OCIDLL=$embedded UserId=JKOWALSKI/student1 --not-ours|"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name envs argv want unwanted <<<"$c"
  read -ra env_list <<<"$envs"
  read -ra arg_list <<<"$argv"
  run_check "${env_list[@]}" -- "${arg_list[@]}"
  expect "$name: status" 0 "$status"
  IFS=';' read -ra lines <<<"$want"
  for l in "${lines[@]}"; do expect_line "$name" "$l" "$out"; done
  IFS=';' read -ra lines <<<"$unwanted"
  for l in "${lines[@]}"; do expect_no_line_starting "$name" "$l" "$out"; done
done

# An argument with a space stays one argument.
run_check ROZW_EMBEDDED_DATA_DIR="$tmp/data" -- "Database=a b"
expect_line "quoted argument" "command=$default_build/app/rozwiazania OCIDLL=$embedded Database=a\\ b" "$out"

# Wrong command lines: status 2, the reason on standard error, nothing resolved.
errors=(
  "missing client|--real-client $tmp/missing|$tmp/missing does not exist"
  "folder without a client|--real-client $tmp/empty|no libclntsh.so in $tmp/empty"
  "no path|--real-client|--real-client needs a path"
  "empty path|--real-client=|--real-client needs a path"
  "unknown option|--bogus|unknown option --bogus"
)
for c in "${errors[@]}"; do
  IFS='|' read -r name argv message <<<"$c"
  read -ra arg_list <<<"$argv"
  run_check ROZW_EMBEDDED_DATA_DIR="$tmp/data" -- "${arg_list[@]}"
  expect "$name: status" 2 "$status"
  expect_contains "$name: message" "$message" "$err"
  expect "$name: output" "" "$out"
done

# --check creates nothing: no build folder, no database.
run_check BUILD_DIR="$tmp/new-build" ROZW_EMBEDDED_DATA_DIR="$tmp/new-data" --
expect "check builds nothing" "no no" \
  "$([[ -e $tmp/new-build ]] && echo yes || echo no) $([[ -e $tmp/new-data ]] && echo yes || echo no)"

# Without a display the run stops before it installs or builds anything.
env -i PATH="$PATH" HOME="$home" BUILD_DIR="$tmp/new-build" ROZW_EMBEDDED_DATA_DIR="$tmp/new-data" \
  "$src/scripts/run" >/dev/null 2>"$tmp/err"
expect "no display: status" 2 "$?"
expect_contains "no display: message" "no display" "$(<"$tmp/err")"
expect "no display: nothing built" "no" "$([[ -e $tmp/new-build ]] && echo yes || echo no)"

finish
