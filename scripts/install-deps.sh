#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Asks apt only for what is missing; works as root or through sudo.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  qt6-base-dev qt6-base-private-dev qt6-webengine-dev
  libgtest-dev libgmock-dev libcpp-httplib-dev libbenchmark-dev
  libexpat1-dev zlib1g-dev libidn2-dev libgumbo-dev libsqlite3-dev libsqlitecpp-dev
  python3-lxml python3-protego time
  clang-14 libclang-rt-14-dev
  xvfb xauth imagemagick fonts-dejavu-core fonts-liberation2 libxcb1-dev
  libgl1-mesa-dri libglx-mesa0
  dpkg-dev
  qtkeychain-qt6-dev libsecret-1-0 gnome-keyring dbus-daemon
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
# Recommended packages too: Qt's own recommendations (platform theme, extra
# plugins) are part of what the program and its tests were checked with.
"${sudo[@]}" apt-get install -y -q "${missing[@]}"
