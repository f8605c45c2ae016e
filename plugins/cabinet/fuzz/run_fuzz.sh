#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time: the cabinet's WAV
# reader and impulse loader, and the chunk restore of every plug-in with chunks.
#   plugins/cabinet/fuzz/run_fuzz.sh <seconds per target>
# Prints one summary line per target; on a failure the end of that target's log (all logs
# stay in <build>/fuzz-logs), exit status 1.
set -euo pipefail
seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${MIROX_FUZZ_BUILD:-$root/build-fuzz}
logs=$build/fuzz-logs
chunk_plugins=(cabinet head zolvend torvig ulvren)
mkdir -p "$logs"

targets=(cabinet_wav_fuzz)
for p in "${chunk_plugins[@]}"; do targets+=("${p}_chunk_fuzz"); done
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
         -DCMAKE_C_COMPILER=clang -DMIROX_FUZZ=ON -DMIROX_TESTS=OFF -DMIROX_HOST_TOOLS=OFF &&
       cmake --build "$build" --target "${targets[@]}" -j"${JOBS:-$(nproc)}"; } >"$logs/build.log" 2>&1; then
  echo "fuzz build failed:"
  tail -30 "$logs/build.log"
  exit 1
fi

status=0
# name, binary, corpus, extra options
fuzz() {
  local name=$1 binary=$2 corpus=$3
  shift 3
  mkdir -p "$corpus"
  local log=$logs/$name.log
  if "$binary" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 "$@" "$corpus" \
       >"$log" 2>&1 </dev/null; then
    echo "$name: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 | tr -s ' \t' ' ')"
  else
    echo "$name: FAILED"
    tail -40 "$log"
    status=1
  fi
}

wav_corpus=$build/cabinet_wav_corpus
mkdir -p "$wav_corpus"
python3 "$here/make_seeds.py" "$wav_corpus"
fuzz cabinet_wav "$build/plugins/cabinet/fuzz/cabinet_wav_fuzz" "$wav_corpus" -max_len=65536
for p in "${chunk_plugins[@]}"; do
  # A bank of the largest plug-in (the cabinet's, 68280 bytes) and a byte to choose with.
  fuzz "${p}_chunk" "$build/plugins/shared/fuzz/${p}_chunk_fuzz" "$build/${p}_chunk_corpus" -max_len=68281
done
exit $status
