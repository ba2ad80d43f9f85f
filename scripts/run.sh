#!/usr/bin/env bash
# Sets everything up, builds, and starts the operator program against the built-in simulated
# platform. Without a display it runs on a private virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
program=build/bin/Client
[ -x "$program" ] || program=build/tool-bin/TarselDemo
if [ -n "${DISPLAY:-}" ] || [ "$(basename "$program")" != Client ]; then
  exec "$program" "$@"
fi

# Ends a child of this shell and reaps it. A single SIGTERM is not enough: Xvfb, having checked its
# termination flag just before, sleeps until its next timer (the screen saver's, ten minutes away)
# before it sees one. So: SIGTERM, a bounded wait, SIGTERM again, a bounded wait, then SIGKILL.
stop_child() { # pid
  local pid=$1 _
  for _ in 1 2; do
    kill -TERM "$pid" 2>/dev/null || break
    for _ in $(seq 30); do
      kill -0 "$pid" 2>/dev/null || break 2
      sleep 0.1
    done
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# A private X server; -displayfd picks a free display number and writes it back.
numbers=$(mktemp)
Xvfb -displayfd 3 -nolisten tcp -screen 0 1680x1050x24 3>"$numbers" >/dev/null 2>&1 &
xvfb=$!
trap 'stop_child "$xvfb"; rm -f "$numbers"' EXIT
for _ in $(seq 150); do
  if [ -s "$numbers" ] || ! kill -0 "$xvfb" 2>/dev/null; then
    break
  fi
  sleep 0.1
done
display=$(head -n 1 "$numbers")
if [ -z "$display" ]; then
  echo "Xvfb did not start (is the xvfb package installed?)" >&2
  exit 1
fi
DISPLAY=":$display" "$program" "$@"
