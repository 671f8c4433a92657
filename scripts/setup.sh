# Sourced by ./run, ./test and scripts/fuzz: installs what is missing and builds a tree.

# clang and its libFuzzer are for scripts/fuzz.
ORVO_PACKAGES=(g++ cmake ninja-build make libgtest-dev libgmock-dev libfltk1.3-dev libfontconfig-dev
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

# The full path of the C++ compiler that made the tree DIR. Its cache holds the full path after the
# first configure, and the name as given (clang++) after each one that named it again.
orvo_tree_compiler() {
  command -v "$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$1/CMakeCache.txt")"
}

# orvo_configure DIR [cmake options...]
# A new tree is made with Ninja, which starts the next step sooner than make; a tree made before
# keeps its generator. A tree made by another compiler than the one named is made anew: CMake
# would start it over itself, without the options given.
orvo_configure() {
  local dir=$1
  shift
  local arg compiler=""
  for arg in "$@"; do
    if [[ $arg == -DCMAKE_CXX_COMPILER=* ]]; then compiler=$(command -v "${arg#*=}"); fi
  done
  if [ -n "$compiler" ] && [ -f "$dir/CMakeCache.txt" ] &&
    [ "$(orvo_tree_compiler "$dir")" != "$compiler" ]; then
    rm -rf "$dir"
  fi
  local generator=()
  [ -f "$dir/CMakeCache.txt" ] || generator=(-G Ninja)
  cmake -S . -B "$dir" "${generator[@]}" "$@"
}

# orvo_build DIR [cmake options...]: every target of the tree.
orvo_build() {
  orvo_configure "$@"
  cmake --build "$1" -j"$(nproc)"
}

# orvo_build_target DIR TARGET [cmake options...]: one target and what it needs.
orvo_build_target() {
  local dir=$1 target=$2
  shift 2
  orvo_configure "$dir" "$@"
  cmake --build "$dir" -j"$(nproc)" --target "$target"
}
