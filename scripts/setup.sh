#!/usr/bin/env bash
# Installs the Debian packages a fresh machine lacks; does nothing when all are present.
# One line per step on the screen; the package manager's whole output goes to
# $STUNT_SETUP_LOG (build/setup.log by default), and its tail is shown on failure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

packages=(
  cmake g++ make pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libbox2d-dev nlohmann-json3-dev libcli11-dev
  clang clang-format libclang-rt-dev llvm git
  libsdl2-dev libimgui-dev libstb-dev xvfb xauth fonts-dejavu-core python3
  openmpi-bin libopenmpi-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

log="${STUNT_SETUP_LOG:-$root/build/setup.log}"
mkdir -p "$(dirname "$log")"
: >"$log"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
step() {
  local what="$1"
  shift
  echo "setup: $what"
  if ! "$@" >>"$log" 2>&1; then
    echo "setup: failed: $what (the last lines of $log follow)" >&2
    tail -20 "$log" >&2
    exit 1
  fi
}
step "updating the package lists" $SUDO apt-get update -q
step "installing ${missing[*]} (log: $log)" $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
