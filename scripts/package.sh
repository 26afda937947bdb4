#!/usr/bin/env bash
# Builds Parcora's Debian binary package from this tree, as it stands
# (uncommitted changes included), and prints the package's path as the last
# line: build/package/parcora_VERSION_ARCH.deb.
#
# dpkg-buildpackage writes its results beside the source folder, so it works
# on a copy of the tree in build/package/ and never writes outside build/.
# Set DEB_BUILD_OPTIONS=parallel=N to choose how many compilers run at once
# (2 by default).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh debhelper dpkg-dev >&2

export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=2}
version=$(dpkg-parsechangelog --show-field Version)
architecture=$(dpkg-architecture --query DEB_HOST_ARCH)
output=$PWD/build/package
source=$output/parcora-${version%-*}

rm -rf "$output"
mkdir -p "$source"
tar --create --exclude=./.git --exclude=./build --exclude='./build-*' \
  --exclude=./fuzz/artifacts --file=- . | tar --extract --file=- --directory="$source"

# Binary packages only; the tree is not signed (it is built here, for here).
(cd "$source" && nice -n 10 dpkg-buildpackage --build=binary --no-sign) >&2

package=$output/parcora_${version}_${architecture}.deb
if [[ ! -f $package ]]; then
  echo "parcora: dpkg-buildpackage made no $package" >&2
  exit 1
fi
echo "$package"
