#!/usr/bin/env bash
# Builds the WAV reader/loader fuzz target with clang and runs it for a bounded time.
#   plugins/cabinet/fuzz/run_fuzz.sh <seconds>
set -euo pipefail
seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${MIROX_FUZZ_BUILD:-$root/build-fuzz}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DMIROX_FUZZ=ON -DMIROX_TESTS=OFF -DMIROX_HOST_TOOLS=OFF >/dev/null
cmake --build "$build" --target cabinet_wav_fuzz -j"$(nproc)" >/dev/null

corpus="$build/cabinet_wav_corpus"
mkdir -p "$corpus"
python3 "$here/make_seeds.py" "$corpus"
"$build/plugins/cabinet/fuzz/cabinet_wav_fuzz" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
  -timeout=10 -print_final_stats=1 "$corpus"
