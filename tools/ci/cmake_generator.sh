# Sourced by the build scripts. cmake_generator <build dir> prints the generator option for a
# first configure of that tree: Ninja where it is installed. A tree configured before keeps
# its generator, which cmake would refuse to change (run_main.sh and run_tests.sh share build/).
cmake_generator() {
  if [ ! -f "$1/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    echo "-GNinja"
  fi
}
