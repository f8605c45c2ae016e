#!/usr/bin/env bash
# Runs a command on a virtual X server of its own. The server picks a free display number
# itself (-displayfd), so runs started at the same moment never share or fight over one, as
# several "xvfb-run -a" can when they choose a number at once.
# Usage: run_with_xvfb.sh <Xvfb> <command> [arguments...]
set -u
xvfb=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$xvfb" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
for _ in $(seq 1 500); do
  [ -s "$dir/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.02
done
number=$(head -n 1 "$dir/display" 2>/dev/null)
if [ -z "$number" ]; then
  echo "run_with_xvfb: the X server did not start" >&2
  cat "$dir/log" >&2
  kill "$server" 2>/dev/null
  exit 1
fi
DISPLAY=":$number" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
