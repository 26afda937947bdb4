#!/usr/bin/env bash
# Installs the Debian packages Parcora needs to build, test and run, and
# generates the zh_CN.UTF-8 locale that parcora-query's Chinese messages are
# tested under. Checks with dpkg-query and locale -a first, so a machine that
# has it all changes nothing.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  libcurl4-openssl-dev libssl-dev openssl ca-certificates
  libpcre2-dev
  nlohmann-json3-dev
  libsqlite3-dev
  libtomlplusplus-dev
  libsystemd-dev dbus
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-qpa-plugins
  fonts-wqy-microhei
  desktop-file-utils appstream
  scdoc man-db
  gettext locales
  "$@"
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "parcora: installing ${missing[*]}"
  if [[ $(id -u) -ne 0 ]]; then
    echo "parcora: these packages are missing; run as root, or install them first." >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The Chinese messages need a Chinese locale; a fresh Debian has only C.UTF-8.
if ! locale -a 2>/dev/null | grep -ix 'zh_CN\.utf-\?8' >/dev/null; then
  echo "parcora: generating the zh_CN.UTF-8 locale"
  if [[ $(id -u) -ne 0 ]]; then
    echo "parcora: the zh_CN.UTF-8 locale is missing; run as root, or generate it first." >&2
    exit 1
  fi
  sed -i -E 's/^# *(zh_CN\.UTF-8 UTF-8)/\1/' /etc/locale.gen
  grep -qx 'zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen
fi
