#!/usr/bin/env bash
# The whole test run: the native Release build (what run_main.sh ships) and its tests, the
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer (a Debug build), the
# threading tests under ThreadSanitizer (a RelWithDebInfo build), the Windows builds with
# their checks, a short fuzzing run of the impulse reader and of every plug-in's chunk
# restore, and one short pass of the benchmarks built with the Release build. Each
# deliverable's render is held to one hash (tools/vsthost/tests/render_pins.cmake) in the
# Release and Debug builds, and in the ThreadSanitizer build for those it builds: the bits
# never depend on the optimisation level.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
jobs=$(nproc)
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi

bash tools/ci/install_deps.sh

section() { printf '\n=== %s (at %d s)\n' "$*" "$SECONDS"; }

section "native build (Release) and tests"
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DMIROX_BENCH=ON >/dev/null
cmake --build build -j"$jobs" >/dev/null
run_ctest() { # runs a test tree under a virtual display when one is at hand
  if command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$1" --output-on-failure -j"$jobs" "${@:2}"
  else
    ctest --test-dir "$1" --output-on-failure -j"$jobs" "${@:2}"
  fi
}
run_ctest build
# The transform picks its widest path at run time: hold the narrower ones to the same bits too.
for cap in sse2 avx2; do
  MIROX_SIMD=$cap build/plugins/cabinet/cabinet_tests --gtest_brief=1 --gtest_filter='RealFft.*:EngineOutput.*'
done

section "AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DMIROX_SANITIZE=address,undefined -DMIROX_HOST_TOOLS=ON >/dev/null
cmake --build build-asan -j"$jobs" >/dev/null
# The host-level probes play minutes of audio through every module: at the sanitizers' speed they
# alone would outlast the rest of the run. The plug-ins' own tests of absurd values and samples
# run here.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build-asan -E '^hostile_host_'

section "ThreadSanitizer (threading tests)"
cmake -S . -B build-tsan "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIROX_SANITIZE=thread >/dev/null
# The test binaries that exercise threads, built and run under ThreadSanitizer.
tsan_tests=(vst_threading_tests iplug_threading_tests head_tests cabinet_tests zolvend_tests torvig_tests z70_threading_tests ulvren_tests)
cmake --build build-tsan -j"$jobs" --target "${tsan_tests[@]}" >/dev/null
# The deliverables those tests load are built by now: their renders are checked at this
# optimisation level too, at the cost of a few renders.
for plugin in build-tsan/plugins/*.so; do
  if [ -e "$plugin" ]; then tsan_tests+=("render_pin_$(basename "$plugin" .so)"); fi
done
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" run_ctest build-tsan -R "^($(IFS='|'; echo "${tsan_tests[*]}"))\$"

if [ -x tools/ci/windows_build.sh ] || [ -f tools/ci/windows_build.sh ]; then
  section "Windows builds"
  bash tools/ci/windows_build.sh
fi

if [ -f plugins/cabinet/fuzz/run_fuzz.sh ]; then
  section "fuzzing the impulse reader and the chunks (summary lines; logs in build-fuzz/fuzz-logs)"
  bash plugins/cabinet/fuzz/run_fuzz.sh 20
fi

section "benchmarks (one short pass)"
"$root"/build/bench/mirox_bench --benchmark_min_time=0.01 >/dev/null
if [ -x "$root"/build/bench/mirox_cabinet_bench ]; then
  "$root"/build/bench/mirox_cabinet_bench --benchmark_min_time=0.01 >/dev/null
fi
echo "benchmarks ran"
echo "all stages passed in $SECONDS s"
