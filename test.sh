#!/usr/bin/env bash
# Installs what is missing, checks the formatting and the floors, builds and runs every test.
# --sanitize: ASan and UBSan build.
# --fuzz: builds the fuzz harnesses with clang and runs each as a smoke (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
source scripts/floors.sh

if [ "${1:-}" = "--fuzz" ]; then
  source scripts/fuzz.sh
  rilvan_install_packages
  rilvan_install_fuzz_packages
  rilvan_fuzz_build build-fuzz
  rilvan_fuzz_smoke build-fuzz
  exit
fi

build=build
args=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build-sanitize
  args=(-DRILVAN_SANITIZE=ON -DRILVAN_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
fi

rilvan_install_packages
rilvan_check_format
rilvan_check_floors
rilvan_build "$build" "${args[@]}"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j"$(nproc)"
