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
source tools/ci/cmake_generator.sh

bash tools/ci/install_deps.sh

section() { printf '\n=== %s (at %d s)\n' "$*" "$SECONDS"; }

section "native build (Release) and tests"
cmake -S . -B build $(cmake_generator build) -DCMAKE_BUILD_TYPE=Release -DMIROX_BENCH=ON >/dev/null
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
cmake -S . -B build-asan $(cmake_generator build-asan) -DCMAKE_BUILD_TYPE=Debug -DMIROX_SANITIZE=address,undefined -DMIROX_HOST_TOOLS=ON >/dev/null
cmake --build build-asan -j"$jobs" >/dev/null
# The host-level probes play minutes of audio through every module: at the sanitizers' speed they
# alone would outlast the rest of the run. The plug-ins' own tests of absurd values and samples
# run here. So does the Ulvren's sweep of odd host rates from 4 to 384 kHz, all but the sweep of
# the common rates at every quality, which at this speed takes a minute of the longest entry.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  GTEST_FILTER='-UlvrenModule.SilenceStaysSilentAtEveryRateAndQuality' run_ctest build-asan -E '^hostile_host_'

section "ThreadSanitizer (threading tests)"
cmake -S . -B build-tsan $(cmake_generator build-tsan) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIROX_SANITIZE=thread >/dev/null
# The test binaries that exercise threads, built and run under ThreadSanitizer: whole where
# any test may start a thread (the layers' threading tests; the cabinet, whose every file load
# runs on a thread of its own), else the suites that start one. A test that starts a thread in
# another suite of those binaries must be added here.
tsan_tests=(vst_threading_tests iplug_threading_tests cabinet_tests z70_threading_tests)
declare -A tsan_suites=(
  [head_tests]='EditorPanel.*:HeadRateDesign.*'
  [torvig_tests]='TorvigThreadingTest.*'
  [zolvend_tests]='ZolvendEditor.*:ZolvendThreads.*'
  [ulvren_tests]='UlvrenThreading.*'
)
cmake --build build-tsan -j"$jobs" --target "${tsan_tests[@]}" "${!tsan_suites[@]}" >/dev/null
# The deliverables those tests load are built by now: their renders are checked at this
# optimisation level too, at the cost of a few renders.
for plugin in build-tsan/plugins/*.so; do
  if [ -e "$plugin" ]; then tsan_tests+=("render_pin_$(basename "$plugin" .so)"); fi
done
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
run_thread_suites() { # one binary after another, beside the test entries' run
  local binary program log
  for binary in "${!tsan_suites[@]}"; do
    program=$(find build-tsan/plugins -name "$binary" -type f -perm -u+x | head -n 1)
    log=$(cd "$(dirname "$program")" && xvfb-run -a -s "-screen 0 1280x1024x24" "./$binary" --gtest_brief=1 \
            --gtest_filter="${tsan_suites[$binary]}" 2>&1) || { printf '%s\n' "$log"; return 1; }
    # A renamed suite would otherwise pass unseen, with nothing run.
    grep -qE '^\[==========\] [1-9][0-9]* tests? from' <<< "$log" ||
      { printf '%s\n%s: no test matches %s\n' "$log" "$binary" "${tsan_suites[$binary]}"; return 1; }
    echo "$binary ${tsan_suites[$binary]}: $(grep -E '^\[==========\]' <<< "$log" | tail -n 1)"
  done
}
run_thread_suites > build-tsan/thread_suites.log 2>&1 &
suites=$!
run_ctest build-tsan -R "^($(IFS='|'; echo "${tsan_tests[*]}"))\$"
suites_status=0
wait "$suites" || suites_status=$?
cat build-tsan/thread_suites.log
[ "$suites_status" -eq 0 ] || { echo "ThreadSanitizer suites failed"; exit 1; }
unset TSAN_OPTIONS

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
