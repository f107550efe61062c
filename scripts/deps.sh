# Installs the Debian packages the build needs, when any is missing.
# Sourced by scripts/play and scripts/test. Non-interactive and idempotent;
# runs apt-get as root or through sudo.
FARM_PACKAGES=(
  build-essential cmake ninja-build pkg-config python3
  libbullet-dev libsqlite3-dev nlohmann-json3-dev libcurl4-openssl-dev libstb-dev
  libjpeg62-turbo-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)

farm_install_deps() {
  local missing=()
  local p
  for p in "${FARM_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "error: need root or sudo to install: ${missing[*]}" >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q || true
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}
