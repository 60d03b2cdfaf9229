#!/usr/bin/env bash
# Installs what is missing, builds and starts the program; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
rilvan_install_packages
rilvan_build_target build rilvan
exec build/rilvan "$@"
