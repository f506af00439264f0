#!/usr/bin/env bash
# cmake --install into a temporary prefix, then use the tree as its users do: its layout and the
# library's soname, a C++ program built with find_package that logs on through the data-access
# layer, a C program built with pkg-config on libociembedded, and the run command creating the
# demo database and starting the program offscreen on it; all after the tree has been moved, so
# nothing may point back into the build or the checkout.
#   installed_tree_test.sh <source dir> <build dir> <cmake> <sanitizer flags> <with gui: 0|1>
set -uo pipefail
src=$1 build=$2 cmake=$3 san=$4 gui=$5
source "$src/tests/scripts/shell_test.sh"

tmp=$(mktemp -d)
program=""
trap '[[ -z $program ]] || kill "$program" 2>/dev/null; rm -rf "$tmp"' EXIT
exists() { [[ -e $1 || -L $1 ]] && echo yes || echo no; }

"$cmake" --install "$build" --prefix "$tmp/first" >"$tmp/install.log" 2>&1
expect "cmake --install" 0 "$?"
# The tree must work wherever it lands: move it before anything runs.
mv "$tmp/first" "$tmp/prefix"
prefix=$tmp/prefix
# lib, or lib/<multiarch> for the prefix /usr.
libdir=$(find "$prefix/lib" -maxdepth 2 -name libociembedded.so.1 -printf '%h\n' | head -1)

# name | path below the prefix | wanted: yes or no
layout=(
  "program|bin/rozwiazania|$gui"
  "run command|bin/rozwiazania-run|$gui"
  "SQL shell|bin/sqlshell|1"
  "create-database tool|bin/ociembedded-createdb|1"
  "demo scripts|share/rozwiazania/database/create_demo.sql|$gui"
  "desktop entry|share/applications/rozwiazania.desktop|$gui"
  "client interface header|include/rozwiazania/ociapi/oci.h|1"
  "data-access header|include/rozwiazania/oracle/session/session.h|1"
  "statement provider|include/rozwiazania/oracle/query/session_statement_provider.cpp|1"
  "framework header|include/rozwiazania/framework/core/variant.h|1"
  "GUI header|include/rozwiazania/grid/column.h|$gui"
  "package|${libdir#"$prefix"/}/cmake/Rozwiazania/RozwiazaniaConfig.cmake|1"
  "GUI targets|${libdir#"$prefix"/}/cmake/Rozwiazania/RozwiazaniaGuiTargets.cmake|$gui"
  "pkg-config file|${libdir#"$prefix"/}/pkgconfig/ociembedded.pc|1"
  "library link for linking|${libdir#"$prefix"/}/libociembedded.so|1"
  "test-only variant|${libdir#"$prefix"/}/libociembedded7.so|0"
  "test-only variant|${libdir#"$prefix"/}/libociembedded81.so|0"
  "tests' MTS stand-in|${libdir#"$prefix"/}/liboramts10.so|0"
)
for c in "${layout[@]}"; do
  IFS='|' read -r name path want <<<"$c"
  [[ $want == 1 ]] && want=yes || want=no
  expect "installed $name ($path)" "$want" "$(exists "$prefix/$path")"
done
expect "soname" "libociembedded.so.1" \
  "$(readelf -d "$libdir/libociembedded.so.1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
expect "versioned file" "libociembedded.so.1.0.0" "$(readlink "$libdir/libociembedded.so.1")"
for f in "$prefix"/bin/*; do
  [[ $(head -c 4 "$f") == $'\x7fELF' ]] || continue
  expect_no_line_starting "${f##*/} has no run path into the build" "$build" \
    "$(readelf -d "$f" | sed -n 's/.*R.*PATH).*\[\(.*\)\]/\1/p' | tr ':' '\n')"
done
expect "no build or checkout path in text files" "" \
  "$(grep -rlI -e "$build" -e "$src" "$prefix" 2>/dev/null)"

# A database for the programs below, made by the installed tools.
"$prefix/bin/ociembedded-createdb" "$tmp/probe.db" SYSTEM manager >/dev/null
expect "installed create-database tool" 0 "$?"
# No --client: the shell must find the client installed beside it.
out=$(printf 'create user alicja identified by kot;\ngrant connect to alicja;\n' |
  "$prefix/bin/sqlshell" --exit-on-error "SYSTEM/manager@$tmp/probe.db" 2>&1)
status=$?
expect "installed SQL shell finds the installed client" 0 "$status"
((status == 0)) || echo "$out" >&2

# C++: find_package(Rozwiazania) with exported targets.
cxx_flags=""
[[ -z $san ]] || cxx_flags="-fsanitize=$san"
"$cmake" -S "$src/tests/install/consumer" -B "$tmp/consumer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$cxx_flags" -DWITH_GUI="$gui" \
  >"$tmp/consumer.log" 2>&1 && "$cmake" --build "$tmp/consumer" >>"$tmp/consumer.log" 2>&1
status=$?
expect "C++ program built with find_package" 0 "$status"
((status == 0)) || tail -30 "$tmp/consumer.log" >&2
out=$("$tmp/consumer/logon" "$libdir/libociembedded.so.1" "alicja/kot@$tmp/probe.db" 2>&1)
expect "C++ program logs on through the data-access layer" "ALICJA 42" "$out"

# C: pkg-config on libociembedded and ociapi/.
export PKG_CONFIG_PATH=$libdir/pkgconfig
expect "pkg-config prefix is the moved tree" "$prefix" \
  "$(realpath -m -- "$(pkg-config --variable=prefix ociembedded)")"
# shellcheck disable=SC2046 # pkg-config's flags are several words
cc ${san:+-fsanitize=$san} -std=c11 -Wall -Wextra -Werror "$src/tests/install/c_client.c" \
  -o "$tmp/c_client" $(pkg-config --cflags --libs ociembedded) 2>"$tmp/cc.log"
status=$?
expect "C program built with pkg-config" 0 "$status"
((status == 0)) || cat "$tmp/cc.log" >&2
out=$(LD_LIBRARY_PATH=$libdir "$tmp/c_client" alicja kot "$tmp/probe.db" 2>&1)
expect "C program runs a query" "ala ma 42" "$out"

if [[ $gui == 1 ]]; then
  # The run command on a fresh data directory: creates the demo database with the installed
  # tools and scripts and starts the program offscreen, which logs on as the student.
  run_env=(env HOME="$tmp/home" ROZW_EMBEDDED_DATA_DIR="$tmp/data" ROZW_REGISTRY_DIR="$tmp/registry"
    XDG_CONFIG_HOME="$tmp/config" QT_QPA_PLATFORM=offscreen)
  out=$("${run_env[@]}" "$prefix/bin/rozwiazania-run" --check UserId=JKOWALSKI/student1)
  expect_line "run command: client" "OCIDLL=$libdir/libociembedded.so.1" "$out"
  expect_line "run command: database" "ROZW_EMBEDDED_DEFAULT_DB=$tmp/data/rozwiazania.db" "$out"
  expect_line "run command: program" \
    "command=$prefix/bin/rozwiazania OCIDLL=$libdir/libociembedded.so.1 UserId=JKOWALSKI/student1" "$out"
  "${run_env[@]}" "$prefix/bin/rozwiazania-run" UserId=JKOWALSKI/student1 >"$tmp/run.log" 2>&1 &
  program=$!
  # Logged on, the program holds the database open (a refused logon leaves it closed and waits in
  # a message box).
  holds_database() {
    local fd
    for fd in "/proc/$program/fd"/*; do
      [[ $(readlink "$fd" 2>/dev/null) != "$tmp/data/rozwiazania.db" ]] || return 0
    done
    return 1
  }
  for _ in $(seq 1 120); do
    holds_database && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.5
  done
  logged_on=$(holds_database && echo yes || echo no)
  expect "installed program logged on to the demo database" yes "$logged_on"
  expect "installed program still running" yes "$(kill -0 "$program" 2>/dev/null && echo yes || echo no)"
  kill "$program" 2>/dev/null
  wait "$program" 2>/dev/null
  program=""
  [[ $logged_on == yes ]] || cat "$tmp/run.log" >&2
  expect "demo database created" yes "$(exists "$tmp/data/rozwiazania.db")"
  out=$("$prefix/bin/sqlshell" --csv "JKOWALSKI/student1@$tmp/data/rozwiazania.db" <<<'select count(*) as n from rozwiazania;' 2>&1)
  expect "demo database holds the student's solutions" $'N\n2' "$out"
fi

finish
