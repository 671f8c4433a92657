#!/usr/bin/env bash
# orvo_configure (setup.sh), given clang the way ./test gives it, makes a tree that gcc made anew,
# with the options given; run twice more, it keeps the tree: a build after it has nothing to do. On a
# project of one file, in WORK_DIR, which is made anew.
# Usage: orvo_configure_test.sh WORK_DIR
set -euo pipefail
setup=$(cd "$(dirname "$0")" && pwd)/setup.sh
work=$1
rm -rf "$work"
mkdir -p "$work/project"
cd "$work/project"
cat >CMakeLists.txt <<'PROJECT'
cmake_minimum_required(VERSION 3.25)
project(configure_check LANGUAGES CXX)
set(CHECK_OPTION "" CACHE STRING "an option the tree is made with")
add_executable(configure_check main.cpp)
PROJECT
echo 'int main() { return 0; }' >main.cpp
# shellcheck source=scripts/setup.sh
. "$setup"

fail() {
  echo "$*" >&2
  exit 1
}

# Its output only when it fails: the project has no use for the C compiler that ./test names.
configure() {
  local output
  output=$(orvo_configure "$@" 2>&1) || fail "$output"
}

clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
compiler_id() {
  sed -n 's/^set(CMAKE_CXX_COMPILER_ID "\(.*\)")$/\1/p' "$1"/CMakeFiles/*/CMakeCXXCompiler.cmake
}

tree=$work/tree
configure "$tree" -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
[ "$(compiler_id "$tree")" = GNU ] || fail "the tree to switch was not made by gcc"
touch "$tree/made_by_gcc"
configure "$tree" "${clang[@]}" -DCHECK_OPTION=thread
[ ! -e "$tree/made_by_gcc" ] || fail "the tree that gcc made was not made anew"
[ "$(compiler_id "$tree")" = Clang ] || fail "the tree switched from gcc is not made by clang"
grep -qx 'CHECK_OPTION:STRING=thread' "$tree/CMakeCache.txt" ||
  fail "the tree switched from gcc lost the option it was configured with"
cmake --build "$tree" >/dev/null

for again in 2 3; do
  configure "$tree" "${clang[@]}" -DCHECK_OPTION=thread
  build=$(cmake --build "$tree")
  [ "$build" = "ninja: no work to do." ] ||
    fail "configure $again by clang started the build of the tree over:"$'\n'"$build"
done
rm -rf "$work"
