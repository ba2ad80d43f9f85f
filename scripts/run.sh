#!/usr/bin/env bash
# Sets everything up, builds, and starts the operator program against the built-in simulated
# platform. Without a display it runs on a private virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
program=build/bin/Client
[ -x "$program" ] || program=build/tool-bin/TarselDemo
if [ -z "${DISPLAY:-}" ] && [ "$(basename "$program")" = Client ]; then
  exec xvfb-run -a -s "-screen 0 1680x1050x24" "$program" "$@"
fi
exec "$program" "$@"
