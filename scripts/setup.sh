#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the screenshots need, as root or
# through sudo. When they are all installed it does nothing and asks for nothing (no apt, no
# sudo). Arguments are further packages to install (the packaging tools, for package.sh).
# Every name is a real package, not a virtual one: dpkg never lists a virtual name as
# installed, so one here would make every call run apt. Another apt at work (unattended
# upgrades) is waited for, up to ten minutes, rather than failed on.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-serialport-dev qt6-svg-dev
  libqt6svg6 libqt6printsupport6
  libgl1-mesa-dev
  libxlsxwriter-dev zlib1g-dev
  libsqlite3-dev libsecret-1-dev
  qt6-translations-l10n
  xvfb xauth x11-apps imagemagick
  poppler-utils
  "$@"
)
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$2 == "installed" { print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF -- "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup.sh: these Debian packages are missing: ${missing[*]}" >&2
    echo "setup.sh: install them as root (apt-get install ${missing[*]}), or install sudo." >&2
    exit 1
  fi
  as_root=(sudo)
fi
echo "setup.sh: installing the missing Debian packages: ${missing[*]}" >&2

wait_seconds=600
apt_get() {
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout="$wait_seconds" -o Acquire::Retries=3 "$@"
}
# "apt-get update" takes the lock of the package lists, which DPkg::Lock::Timeout does not
# cover: while another apt holds it, try again every five seconds.
update_log=$(mktemp)
trap 'rm -f "$update_log"' EXIT
deadline=$((SECONDS + wait_seconds))
until apt_get update -qq 2>"$update_log"; do
  if grep -q 'Could not get lock' "$update_log" && [ $SECONDS -lt $deadline ]; then
    echo "setup.sh: another apt is at work; waiting for it" >&2
    sleep 5
    continue
  fi
  cat "$update_log" >&2
  exit 1
done
cat "$update_log" >&2
apt_get install -y -qq --no-install-recommends "${missing[@]}"
