#!/usr/bin/env bash
# Builds Tolvane and its Debian package build/tolvane_<version>_<arch>.deb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh"
cmake --build "$root/build" --target package
ls "$root"/build/tolvane_*.deb
