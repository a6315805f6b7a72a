#!/bin/sh
# Builds the Debian package of this build tree once, for every package test (a CTest fixture):
# CPack with the project's own configuration, into a directory of its own inside the build tree.
#
#   build_package.sh BUILD_DIR OUT_DIR CPACK CMAKE TARGET...
#
# It packs what the tree has built. The targets the install takes its files from (TARGET...) are
# brought up to date first with all the machine's cores: on a tree the suite was built from, make
# only finds them current. CPack itself is kept from building: with a Makefile tree it first runs
# the `preinstall` target, a serial make of every target of the tree (the tests and benchmarks
# too), which on an out-of-date tree takes many minutes. Naming a generator without such a step
# (CPACK_CMAKE_GENERATOR=Ninja; Ninja itself is never run) leaves CPack to install, strip and pack.
set -eu
build=$1 out=$2 cpack=$3 cmake=$4
shift 4
for tool in dpkg-deb dpkg-shlibdeps file; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "Skipped: $tool is not installed (Debian's dpkg and dpkg-dev, and file; scripts/setup" \
         "--test installs them), so no package is built and the package tests skip."
    exit 77
  fi
done
jobs=$(nproc 2>/dev/null || echo 2)
"$cmake" --build "$build" -j"$jobs" --target "$@"
rm -rf "$out"
mkdir -p "$out"
umask 022
cd "$build"
# gzip instead of the package's xz: the tests read what the package holds, and xz would spend
# four or five times the processor time on 15 MB of data at every run of the suite.
# CPack's account of what it did is kept beside the package (and shown): the tests read it.
status=0
"$cpack" -G DEB -B "$out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip -D CPACK_CMAKE_GENERATOR=Ninja \
  >"$out/cpack.log" 2>&1 || status=$?
cat "$out/cpack.log"
exit "$status"
