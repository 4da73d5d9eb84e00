#!/usr/bin/env bash
# Builds Tolvane and starts it. The build leaves a ready dangan.dat beside the
# program; without a display the program runs under a virtual one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    exec xvfb-run -a "$root/build/bin/tolvane" "$@"
fi
exec "$root/build/bin/tolvane" "$@"
