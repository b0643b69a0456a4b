#!/usr/bin/env bash
# Installs what is needed, builds the game and starts it; arguments go to shapeclash.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release shapeclash >/dev/null
exec build/release/app/shapeclash "$@"
