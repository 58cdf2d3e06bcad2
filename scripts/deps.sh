#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing:
# as root directly, otherwise with sudo. Without either it names the missing
# packages and the command that installs them, and fails.
set -euo pipefail
need=()
for pkg in cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev tmux python3 less; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
[ ${#need[@]} -eq 0 ] && exit 0
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "$0: these Debian packages are missing: ${need[*]}" >&2
    echo "Install them as root with: apt-get install ${need[*]}" >&2
    exit 1
  fi
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${need[@]}"
