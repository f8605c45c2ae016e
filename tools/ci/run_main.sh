#!/usr/bin/env bash
# The main job: install what is needed, build everything, then render the test host's
# built-in guitar phrase through every built plug-in into out/<plug-in>.wav and draw its editor
# into out/<plug-in>.png, printing each plug-in's identity. The cabinet plays a synthetic impulse response made for the demo, and
# the head's rendering is also sent through the cabinet, as a guitarist would chain them.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/ci/install_deps.sh
source tools/ci/cmake_generator.sh
cmake -S . -B build $(cmake_generator build) -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
host=build/tools/vsthost/vsthost
mkdir -p out
cabinet=build/plugins/Vardel_Drelk2_Rev1.so
cabinet_preset=()
if [ -f "$cabinet" ]; then
  "$host" render "$cabinet" --out out/.fresh_cabinet.wav --save-preset out/.fresh_cabinet.preset >/dev/null
  python3 tools/demo/make_cabinet_demo.py out/.fresh_cabinet.preset out
  rm -f out/.fresh_cabinet.wav out/.fresh_cabinet.preset
  cabinet_preset=(--load-preset out/demo_cabinet.preset)
fi
for plugin in build/plugins/*.so; do
  name=$(basename "$plugin" .so)
  echo "=== $name"
  "$host" info "$plugin" | sed -n 1,12p
  if [ "$plugin" = "$cabinet" ]; then
    "$host" render "$plugin" "${cabinet_preset[@]}" --out "out/$name.wav"
    "$host" editor "$plugin" "${cabinet_preset[@]}" --png "out/$name.png"
  else
    "$host" render "$plugin" --out "out/$name.wav"
    "$host" editor "$plugin" --png "out/$name.png"
  fi
done
if [ -f "$cabinet" ] && [ -f out/Vardel_Pelvo_Head_v2_11.wav ]; then
  echo "=== head into cabinet"
  "$host" render "$cabinet" "${cabinet_preset[@]}" --in out/Vardel_Pelvo_Head_v2_11.wav --out out/head_into_cabinet.wav
fi
echo "Renderings and editor pictures are in out/; cmake --install build puts the plug-ins into ~/.vst for a host."
