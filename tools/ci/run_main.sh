#!/usr/bin/env bash
# The main job: install what is needed, build everything, then render the test host's
# built-in guitar phrase through every built plug-in into out/<plug-in>.wav and print
# each plug-in's identity.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/ci/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
mkdir -p out
for plugin in build/plugins/*.so; do
  name=$(basename "$plugin" .so)
  echo "=== $name"
  build/tools/vsthost/vsthost info "$plugin" | head -n 12
  build/tools/vsthost/vsthost render "$plugin" --out "out/$name.wav"
done
echo "Rendered files are in out/; copy build/plugins/*.so to ~/.vst to use the plug-ins in a host."
