# shellcheck shell=bash
# Sourced by scripts/run and scripts/create-demo-db (not run on its own): the Release build of the
# embedded client and its tools, the embedded data directory, and the demo course database.
# Expects $root, the checkout (an installed tree sources its copy and sets the demo_* paths).

# The demo database's accounts, as the README lists them.
demo_accounts="Teacher: KURS/kurs; students: JKOWALSKI/student1, ANOWAK/student2; administrator: SYSTEM/manager"

# release_build <build dir> <target>...
# Configures a Release build the first time (later, ninja re-runs CMake itself when a CMakeLists
# changes, so a repeated run costs only the up-to-date check) and builds the targets.
release_build() {
  local build=$1
  shift
  [[ -f $build/build.ninja ]] ||
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build" --target "$@"
}

# The engine's data directory, by the engine's own rule (embedded/engine/engine_config.cpp):
# the shell has to know it without running anything.
embedded_data_dir() {
  local dir
  if [[ -n ${ROZW_EMBEDDED_DATA_DIR:-} ]]; then
    dir=$ROZW_EMBEDDED_DATA_DIR
  elif [[ -n ${XDG_DATA_HOME:-} ]]; then
    dir=$XDG_DATA_HOME/rozwiazania/embedded
  else
    dir=${HOME:-.}/.local/share/rozwiazania/embedded
  fi
  while [[ ${#dir} -gt 1 && $dir == */ ]]; do dir=${dir%/}; done
  printf '%s\n' "$dir"
}

# embedded_database_file <name or path>
# The file the create-database tool makes: a path as it is, a name as <data dir>/<name>.db.
embedded_database_file() {
  if [[ $1 == */* ]]; then
    printf '%s\n' "$1"
  else
    printf '%s/%s.db\n' "$(embedded_data_dir)" "$1"
  fi
}

# The files SQLite and the engine keep beside a database.
embedded_companions=(.locks .locks-wal .locks-shm -wal -shm)

_demo_partial=""
_demo_discard_partial() {
  [[ -n $_demo_partial ]] || return 0
  local s
  rm -f -- "$_demo_partial"
  for s in "${embedded_companions[@]}"; do rm -f -- "$_demo_partial$s"; done
  _demo_partial=""
}

# create_demo_database <build dir> <database file>
# Creates the demo course database with the tools of the build: the file and its administrator
# (SYSTEM/manager) from the create-database tool, everything else from
# app/database/create_demo.sql through the SQL shell. An installed tree names its own tools and
# scripts in demo_createdb, demo_sqlshell and demo_scripts instead (the build dir is then unused).
# It is made under a temporary name beside the
# file and renamed only when complete: a failed or interrupted run must not leave a half-made file
# that a later run would take for the demo database.
create_demo_database() {
  local build=$1 file=$2
  local createdb=${demo_createdb:-$build/embedded/ociembedded-createdb}
  local sqlshell=${demo_sqlshell:-$build/tools/sqlshell}
  local scripts=${demo_scripts:-$root/app/database}
  local dir=.
  [[ $file != */* ]] || dir=${file%/*}
  [[ -n $dir ]] || dir=/
  if [[ -e $file ]]; then
    echo "$file already exists" >&2
    return 1
  fi
  (umask 077 && mkdir -p -- "$dir")
  _demo_partial=$dir/.${file##*/}.new-$$
  trap _demo_discard_partial EXIT
  trap 'exit 130' INT TERM
  if ! "$createdb" "$_demo_partial" SYSTEM manager >/dev/null ||
    ! "$sqlshell" --exit-on-error --define "db=$_demo_partial" \
      "SYSTEM/manager@$_demo_partial" "$scripts/create_demo.sql" >/dev/null; then
    _demo_discard_partial
    trap - EXIT INT TERM
    echo "Could not create the demo database $file" >&2
    return 1
  fi
  if [[ -e $file ]]; then
    _demo_discard_partial
    trap - EXIT INT TERM
    echo "$file was created meanwhile by someone else" >&2
    return 1
  fi
  # Companions left by an earlier database of the same name belong to no file now; a stale
  # journal or lock file would be read as the new database's.
  local s
  for s in "${embedded_companions[@]}"; do
    if [[ -e $_demo_partial$s ]]; then
      mv -f -- "$_demo_partial$s" "$file$s"
    else
      rm -f -- "$file$s"
    fi
  done
  mv -- "$_demo_partial" "$file"
  _demo_partial=""
  trap - EXIT INT TERM
}
