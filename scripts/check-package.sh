#!/usr/bin/env bash
# Builds Parcora's Debian package (scripts/package.sh) and checks it: the
# versions agree, the expected files are in it and nothing lies outside
# /usr, lintian finds no error, the AppStream file validates, and the
# package installs into a scratch root, where parcora-query answers --help
# (in Chinese too under zh_CN.UTF-8) and the window starts, and removes from
# it without a trace.
#   scripts/check-package.sh            build, then check
#   scripts/check-package.sh PACKAGE    check a package built before
#   PARCORA_FRESH_DEBIAN=1 scripts/check-package.sh
#                                       also try it on a fresh Debian 12
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh debhelper dpkg-dev lintian appstream desktop-file-utils xvfb xauth >&2

if (($#)); then
  package=$(realpath "$1")
else
  package=$(scripts/package.sh | tail -n 1)
fi
echo "parcora: checking $package"

failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One version everywhere: the build's, the package's and the one software
# centres show.
project_version=$(sed -n 's/^project(Parcora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
package_version=$(dpkg-deb --field "$package" Version)
newest_release=$(grep -o -m 1 '<release version="[^"]*"' packaging/io.github.parcora.Parcora.metainfo.xml |
  cut -d'"' -f2)
if [[ ${package_version%-*} != "$project_version" || $newest_release != "$project_version" ]]; then
  fail "versions differ: CMakeLists.txt $project_version, debian/changelog $package_version," \
    "metainfo $newest_release"
fi

# The files a user's system gets.
expected=(
  ./usr/bin/parcora
  ./usr/bin/parcora-query
  ./usr/lib/systemd/user/parcora-watch.service
  ./usr/lib/systemd/user/parcora-watch.timer
  ./usr/share/applications/io.github.parcora.Parcora.desktop
  ./usr/share/icons/hicolor/scalable/apps/parcora.svg
  ./usr/share/metainfo/io.github.parcora.Parcora.metainfo.xml
  ./usr/share/parcora/autostart/parcora.desktop
  ./usr/share/man/man1/parcora.1.gz
  ./usr/share/man/man1/parcora-query.1.gz
  ./usr/share/bash-completion/completions/parcora-query
  ./usr/share/doc/parcora/copyright
  ./usr/share/doc/parcora/changelog.Debian.gz
)
for catalogue in po/*.po; do
  [[ -e $catalogue ]] && expected+=("./usr/share/locale/$(basename "$catalogue" .po)/LC_MESSAGES/parcora.mo")
done
contents=$(dpkg-deb --contents "$package" | awk '{print $NF}')
for file in "${expected[@]}"; do
  grep -qxF -- "$file" <<<"$contents" || fail "the package lacks $file"
done
outside=$(grep -v -e '^\./$' -e '^\./usr/' <<<"$contents" || true)
[[ -z $outside ]] || fail "the package puts files outside /usr: $outside"
echo "parcora: the package holds the $((${#expected[@]})) expected files"

# lintian: errors fail the check; warnings are shown.
lintian_said=$(lintian --info --pedantic "$package" 2>&1 | grep -v '^running with root privileges' || true)
[[ -z $lintian_said ]] || printf '%s\n' "$lintian_said" | grep -E '^[EWIP]:' || true
if grep -q '^E:' <<<"$lintian_said"; then
  fail "lintian reports errors"
fi

# The files as they are in the package.
unpacked=$scratch/unpacked
dpkg-deb --extract "$package" "$unpacked"
appstreamcli validate --no-net \
  "$unpacked/usr/share/metainfo/io.github.parcora.Parcora.metainfo.xml" >&2 ||
  fail "appstreamcli validate --no-net rejects the AppStream file"
for entry in applications/io.github.parcora.Parcora.desktop parcora/autostart/parcora.desktop; do
  desktop-file-validate "$unpacked/usr/share/$entry" || fail "desktop-file-validate rejects $entry"
done
grep -qx 'ExecStart=/usr/bin/parcora-query watch check --notify' \
  "$unpacked/usr/lib/systemd/user/parcora-watch.service" ||
  fail "the watch service does not run /usr/bin/parcora-query"

# Installing into a scratch root. The maintainer scripts run outside it
# (with DPKG_ROOT set, so they leave this system's systemd alone); the
# libraries come from this system, which has them as build dependencies.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
# What dpkg says (the dependencies it was told to ignore) is shown on failure.
scratch_dpkg() {
  dpkg --root="$root" --log=/dev/null --force-script-chrootless --force-depends "$@" \
    >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; return 1; }
}
scratch_dpkg --install "$package" || fail "dpkg cannot install the package into a scratch root"
if "$root/usr/bin/parcora-query" --help >"$scratch/help"; then
  echo "parcora: the installed parcora-query answers --help: $(head -n 1 "$scratch/help")"
else
  fail "the installed parcora-query --help fails"
fi
# It finds its Chinese catalogue beside itself, wherever it is installed.
if ls po/*.po >/dev/null 2>&1; then
  chinese=$(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=zh_CN.UTF-8 \
    "$root/usr/bin/parcora-query" --help | head -n 1)
  [[ $chinese == "用法：parcora-query "* ]] ||
    fail "the installed parcora-query speaks no Chinese under zh_CN.UTF-8: $chinese"
fi
MANWIDTH=80 man -l "$root/usr/share/man/man1/parcora-query.1.gz" >/dev/null 2>&1 ||
  fail "man cannot show the installed parcora-query(1)"

# The window starts under a virtual display and is still up after a few
# seconds; it is then stopped.
mkdir -p "$scratch/home"
HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_DATA_HOME=$scratch/home/.local/share \
  timeout 10 xvfb-run -a "$root/usr/bin/parcora" >"$scratch/window.log" 2>&1 && status=0 || status=$?
if ((status == 124)); then
  echo "parcora: the installed window program started and ran until stopped"
else
  fail "the installed window program ended with status $status: $(cat "$scratch/window.log")"
fi

scratch_dpkg --purge parcora || fail "dpkg cannot remove the package from the scratch root"
left=$(find "$root" -path "$root/var/lib/dpkg" -prune -o ! -type d -print)
[[ -z $left ]] || fail "removing the package leaves $left"

# With PARCORA_FRESH_DEBIAN=1, also apt-get install it on a fresh Debian 12
# (a few minutes and the Debian mirror; CI leaves it out).
if [[ ${PARCORA_FRESH_DEBIAN:-} == 1 ]]; then
  scripts/try-package-on-fresh-debian.sh "$package" || fail "the package does not work on a fresh Debian 12"
fi

if ((failures)); then
  echo "parcora: $failures check(s) of $package failed"
  exit 1
fi
echo "parcora: $package passes every check"
