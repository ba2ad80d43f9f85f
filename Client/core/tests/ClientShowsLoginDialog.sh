#!/usr/bin/env bash
# Starts the operator program as scripts/run.sh does (on a private X server) and waits for the
# login dialog's window: its title is the version line " 版本: <version>".
set -u
program="$1"
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME="$config"
exec xvfb-run -a -s "-screen 0 1680x1050x24" bash -c '
  "$0" >"$1/client.log" 2>&1 &
  client=$!
  for _ in $(seq 1 300); do
    if xwininfo -root -tree 2>/dev/null | grep -q "版本: "; then
      kill "$client"; wait "$client" 2>/dev/null; exit 0
    fi
    if ! kill -0 "$client" 2>/dev/null; then echo "the program ended:"; cat "$1/client.log"; exit 1; fi
    sleep 0.1
  done
  echo "no login dialog within 30 s"; xwininfo -root -tree; kill "$client"; exit 1
' "$program" "$config"
