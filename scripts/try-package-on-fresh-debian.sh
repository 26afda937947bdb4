#!/usr/bin/env bash
# Installs a Parcora package with apt-get into a fresh, minimal Debian 12
# made with debootstrap, which has none of the build's libraries, and starts
# both programs there: the package's Depends must bring in all they need.
# Needs root and the Debian mirror; takes a few minutes and about 700 MB in
# build/, removed afterwards.
#   scripts/try-package-on-fresh-debian.sh PACKAGE
set -euo pipefail
cd "$(dirname "$0")/.."

package=$(realpath "$1")
scripts/setup.sh debootstrap >&2

root=$PWD/build/fresh-debian
# Nothing is mounted inside, so removing it touches nothing outside.
rm -rf "$root"
trap 'rm -rf "$root"' EXIT
mkdir -p "$root"

echo "parcora: making a minimal Debian 12 in $root" >&2
nice -n 10 debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >&2
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$package" "$root/tmp/"
inside() { chroot "$root" /usr/bin/env DEBIAN_FRONTEND=noninteractive HOME=/tmp "$@"; }
inside apt-get update >&2
inside apt-get install -y "/tmp/$(basename "$package")" >&2
inside apt-get install -y --no-install-recommends xvfb xauth >&2

inside parcora-query --help >/dev/null
echo "parcora: parcora-query --help runs on a fresh Debian 12"
status=0
inside timeout 10 xvfb-run -a parcora >&2 || status=$?
if ((status != 124)); then
  echo "parcora: the window program ended with status $status on a fresh Debian 12" >&2
  exit 1
fi
echo "parcora: the window program starts on a fresh Debian 12"
