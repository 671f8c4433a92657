# Sourced by ./run, ./test and scripts/fuzz: installs what is missing and builds a tree.

# clang and its libFuzzer are for scripts/fuzz.
ORVO_PACKAGES=(g++ cmake make libgtest-dev libgmock-dev libfltk1.3-dev libfontconfig-dev
  fonts-wine xvfb xauth x11-apps x11-utils xdotool imagemagick clang libclang-rt-14-dev)

orvo_install_missing() {
  local missing=()
  local pkg
  for pkg in "${ORVO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends \
    "${missing[@]}"
}

# orvo_build DIR [cmake options...]
orvo_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@"
  cmake --build "$dir" -j"$(nproc)"
}
