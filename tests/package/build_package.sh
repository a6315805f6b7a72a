#!/bin/sh
# Builds the Debian package of this build tree once, for every package test (a CTest fixture):
# CPack with the project's own configuration, into a directory of its own inside the build tree.
# Reuses what the build made: CPack only installs, strips and packs.
#
#   build_package.sh BUILD_DIR OUT_DIR CPACK
set -eu
build=$1 out=$2 cpack=$3
for tool in dpkg-deb dpkg-shlibdeps file; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "Skipped: $tool is not installed (Debian's dpkg and dpkg-dev, and file; scripts/setup" \
         "--test installs them), so no package is built and the package tests skip."
    exit 77
  fi
done
rm -rf "$out"
mkdir -p "$out"
umask 022
cd "$build"
# gzip instead of the package's xz: the tests read what the package holds, and xz would spend
# four or five times the processor time on 15 MB of data at every run of the suite.
"$cpack" -G DEB -B "$out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip
