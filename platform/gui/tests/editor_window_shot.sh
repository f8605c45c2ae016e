#!/bin/sh
# Opens a plug-in's editor in a real X11 window under Xvfb through the test host, clicks it,
# grabs the window and checks that the picture shows a panel (many colours, not a blank).
#   editor_window_shot.sh <vsthost> <plugin> <output folder> [vsthost editor options...]
# Prints "skipped" and succeeds where xvfb-run is not installed.
set -eu
host=$1 plugin=$2 out=$3
shift 3
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "skipped: no xvfb-run"
  exit 0
fi
mkdir -p "$out"
shot="$out/editor_window.ppm"
rm -f "$shot"
xvfb-run -a -s "-screen 0 1280x1024x24" "$host" editor "$plugin" --window "$shot" "$@"
test -s "$shot"
if command -v convert >/dev/null 2>&1; then
  convert "$shot" "$out/editor_window.png"
  colours=$(identify -format %k "$out/editor_window.png")
  echo "editor window: $colours colours"
  test "$colours" -gt 50
fi
