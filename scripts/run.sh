#!/usr/bin/env bash
# Builds the client and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/game/mjtable "$@"
