#!/usr/bin/env bash
# The Debian packages CPack makes from this build (what scripts/package does from a Release
# build): names, dependencies on the runtime libraries, which files go where, and an install and a
# purge in a scratch root with dpkg --root that leave nothing behind.
#   debian_packages_test.sh <source dir> <build dir> <cpack>
set -uo pipefail
src=$1 build=$2 cpack=$3
source "$src/tests/scripts/shell_test.sh"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# gzip: the test reads the packages once, xz would only cost time.
(cd "$build" && "$cpack" -G DEB -B "$tmp/packages" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip) \
  >"$tmp/cpack.log" 2>&1
status=$?
expect "cpack" 0 "$status"
((status == 0)) || tail -30 "$tmp/cpack.log" >&2
runtime=$(ls "$tmp"/packages/rozwiazania_*.deb 2>/dev/null)
dev=$(ls "$tmp"/packages/rozwiazania-dev_*.deb 2>/dev/null)
if [[ ! -f $runtime || ! -f $dev ]]; then
  _fail "packages" "expected rozwiazania and rozwiazania-dev, got: $(ls "$tmp/packages")"
  finish
fi
arch=$(dpkg --print-architecture)

expect "runtime package" rozwiazania "$(dpkg-deb -f "$runtime" Package)"
expect "runtime architecture" "$arch" "$(dpkg-deb -f "$runtime" Architecture)"
expect "dev package" rozwiazania-dev "$(dpkg-deb -f "$dev" Package)"
version=$(dpkg-deb -f "$runtime" Version)
expect_contains "dev depends on the same runtime" "rozwiazania (= $version)" \
  "$(dpkg-deb -f "$dev" Depends)"

# Dependencies: the libraries the binaries link, named as packages that exist (they are installed
# here, since the build linked them).
depends=$(dpkg-deb -f "$runtime" Depends | sed 's/[,|]/\n/g' | sed 's/^ *//; s/[ (].*//' | sort -u)
for d in libqt6widgets6 libqt6gui6 libqt6core6 libsqlite3-0 libedit2 libstdc++6 libc6; do
  expect_line "runtime depends on $d" "$d" "$depends"
done
for d in $depends; do
  expect "dependency $d is a known package" yes \
    "$(dpkg-query -W "$d" >/dev/null 2>&1 && echo yes || echo no)"
done
control=$(dpkg-deb -I "$runtime")
expect_contains "shlibs for libociembedded" "shlibs" "$control"
expect_contains "ldconfig after install and removal" "postinst" "$control"
expect "shlibs entry" "libociembedded 1 rozwiazania (= $version)" \
  "$(dpkg-deb --ctrl-tarfile "$runtime" | tar -xO ./shlibs 2>/dev/null)"

# The files and links of a package, without its directories.
files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|'; }
runtime_files=$(files "$runtime")
dev_files=$(files "$dev")
# /usr/lib/<multiarch> when the build was configured for /usr (scripts/package), else /usr/lib.
lib=$(sed -n 's|/libociembedded\.so\.1\.0\.0$||p' <<<"$runtime_files")
expect_contains "library directory" "/usr/lib" "$lib"
for f in /usr/bin/rozwiazania /usr/bin/rozwiazania-run /usr/bin/sqlshell \
  /usr/bin/ociembedded-createdb $lib/libociembedded.so.1.0.0 $lib/libociembedded.so.1 \
  /usr/share/rozwiazania/database/create_demo.sql /usr/share/rozwiazania/embedded.sh \
  /usr/share/applications/rozwiazania.desktop \
  /usr/share/icons/hicolor/256x256/apps/rozwiazania.png; do
  expect_line "runtime holds $f" "$f" "$runtime_files"
done
for f in $lib/libociembedded.so $lib/pkgconfig/ociembedded.pc \
  $lib/cmake/Rozwiazania/RozwiazaniaConfig.cmake $lib/liboracle_session.a \
  /usr/include/rozwiazania/ociapi/oci.h /usr/include/rozwiazania/oracle/query/query.h; do
  expect_line "dev holds $f" "$f" "$dev_files"
done
expect "runtime holds no development files" "" \
  "$(grep -E '^/usr/include|\.a$|\.pc$|/cmake/|\.so$' <<<"$runtime_files")"
expect "no file in both packages" "" \
  "$(comm -12 <(sort <<<"$runtime_files") <(sort <<<"$dev_files"))"

# Install and purge in a scratch root. The dependencies are not in that root: only the packages'
# own files, their database entries and their removal are checked. The maintainer scripts run
# outside the root; their ldconfig is a stub that notes its calls, so the host is left alone.
mkdir "$tmp/stubs"
printf '#!/bin/sh\necho ldconfig >>"%s"\n' "$tmp/ldconfig.calls" >"$tmp/stubs/ldconfig"
chmod +x "$tmp/stubs/ldconfig"
export PATH=$tmp/stubs:$PATH
root=$tmp/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg --root="$root" --force-depends --force-script-chrootless -i "$runtime" "$dev" \
  >"$tmp/dpkg.log" 2>&1
status=$?
expect "dpkg -i into a scratch root" 0 "$status"
((status == 0)) || tail -20 "$tmp/dpkg.log" >&2
expect "installed program" yes "$([[ -x $root/usr/bin/rozwiazania ]] && echo yes || echo no)"
expect "pkg-config finds the headers below its own prefix" "$root/usr/include/rozwiazania" \
  "$(realpath -m -- "$(PKG_CONFIG_PATH=$root$lib/pkgconfig pkg-config --variable=includedir ociembedded)")"
expect "both packages installed" "install ok installed
install ok installed" \
  "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}\n' rozwiazania rozwiazania-dev 2>&1)"
dpkg --root="$root" --force-depends --force-script-chrootless -P rozwiazania-dev rozwiazania \
  >>"$tmp/dpkg.log" 2>&1
expect "dpkg -P" 0 "$?"
expect "ldconfig run on install and on removal" "ldconfig ldconfig" \
  "$(tr '\n' ' ' <"$tmp/ldconfig.calls" 2>/dev/null | sed 's/ $//')"
expect "nothing left after the purge" "" \
  "$(cd "$root" && find . -path ./var/lib/dpkg -prune -o ! -type d -print)"

finish
