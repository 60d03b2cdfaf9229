# Sourced by test.sh --fuzz: builds the libFuzzer harnesses of fuzz/ with clang under ASan and
# UBSan, then runs every harness as a smoke, in parallel.
#   RILVAN_FUZZ_SECONDS   time of each harness (default 30)
#   RILVAN_FUZZ_JOBS      harnesses run at once (default: the number of cores)
#   RILVAN_FUZZ_MERGE=1   afterwards merge what the runs found into fuzz/corpus, minimised
#   RILVAN_FUZZ_KEEP_GOING=1  go on past a finding and report all of them (the default for runs
#                         longer than a minute); 0 stops each harness at its first finding
# A crash, a leak, a sanitizer report, a slow input or a broken invariant fails the smoke; the
# input is left in build-fuzz/artifacts/<harness>/ and belongs in fuzz/regressions/<harness>/
# once mended.

# clang and its runtime libraries (libFuzzer, the sanitizers) for the fuzz build.
RILVAN_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

rilvan_install_fuzz_packages() {
  rilvan_install "${RILVAN_FUZZ_PACKAGES[@]}"
}

rilvan_fuzz_harnesses() {
  local f
  for f in fuzz/*Fuzz.cpp; do
    f=$(basename "$f")
    echo "${f%Fuzz.cpp}"
  done
}

# rilvan_fuzz_build <build-dir>: configures with clang and builds every harness.
rilvan_fuzz_build() {
  local dir="$1" targets=() h
  CC=clang CXX=clang++ cmake -S . -B "$dir" -DRILVAN_FUZZ=ON -DBUILD_TESTING=OFF -DRILVAN_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  for h in $(rilvan_fuzz_harnesses); do targets+=("fuzz_$h"); done
  cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}"
}

# The seeds of a harness: the files of samples/ and tests/fixtures/ it reads, cut to their first
# kilobytes, and the files of a document put together as the document harness takes them.
rilvan_fuzz_seeds() {
  local h="$1" out="$2" f part=$'\n#PART#\n'
  mkdir -p "$out"
  case "$h" in
    RunFile)
      for f in samples/* tests/fixtures/*; do
        case "$f" in *.PGC | *.zi4 | *recent*) continue ;; esac
        head -c 4096 "$f" >"$out/$(basename "$f")"
      done
      ;;
    Pgc) for f in samples/*.PGC tests/fixtures/*.PGC; do head -c 4096 "$f" >"$out/$(basename "$f")"; done ;;
    Zi4) for f in tests/fixtures/*.zi4; do head -c 8192 "$f" >"$out/$(basename "$f")"; done ;;
    Recent) for f in tests/fixtures/recent*; do head -c 4096 "$f" >"$out/$(basename "$f")"; done ;;
    Document)
      for f in samples/* tests/fixtures/*; do
        case "$f" in *.PGC | *.zi4 | *recent*) continue ;; esac
        head -c 2048 "$f" >"$out/$(basename "$f")"
        { head -c 2048 "$f"; printf '%s' "$part"; head -c 4096 tests/fixtures/bearbeitungsstand-voll.zi4; } \
          >"$out/$(basename "$f").zi4"
      done
      { head -c 2048 samples/K4711_Grenzwert.TXT; printf '%s' "$part"; printf '%s' "$part"; cat samples/K4711_Grenzwert.PGC; } \
        >"$out/K4711_Grenzwert.pgc"
      ;;
  esac
}

# What libFuzzer writes for a finding: crash-, leak-, timeout-, oom- and slow-unit- files.
rilvan_fuzz_findings() {
  find "$1" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \
    -o -name 'slow-unit-*' \) 2>/dev/null | sort
}

# rilvan_fuzz_run <build-dir> <harness> <seconds> [keep-going]: one smoke; its log in
# <build-dir>/logs. Going on past findings, the inputs run in a child process that libFuzzer
# restarts after each finding; the run fails afterwards when any finding was kept.
rilvan_fuzz_run() {
  local dir="$1" h="$2" seconds="$3" keep="${4:-0}"
  local work="$dir/corpus/$h" seeds="$dir/seeds/$h" artifacts="$dir/artifacts/$h/" dict=() mode=()
  rm -rf "$work" "$seeds" "$artifacts"
  mkdir -p "$work" "$artifacts" "$dir/logs"
  rilvan_fuzz_seeds "$h" "$seeds"
  [ -f "fuzz/dict/$h.dict" ] && dict=(-dict="fuzz/dict/$h.dict")
  local stored=()
  [ -d "fuzz/corpus/$h" ] && stored+=("fuzz/corpus/$h")
  [ -d "fuzz/regressions/$h" ] && stored+=("fuzz/regressions/$h")
  [ "$keep" = 1 ] && mode=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  # The stored inputs and the seeds go in first; what is found goes to the working corpus only.
  # A smaller quarantine and shorter allocation stacks keep the small inputs fast.
  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=16:malloc_context_size=8 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$dir/fuzz_$h" "${dict[@]}" "${mode[@]}" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts" "$work" "$seeds" "${stored[@]}" \
    >"$dir/logs/$h.log" 2>&1 || return 1
  [ -z "$(rilvan_fuzz_findings "$artifacts")" ]
}

# rilvan_fuzz_smoke <build-dir>: every harness at once, each for its seconds; fails on any finding.
rilvan_fuzz_smoke() {
  local dir="$1" seconds="${RILVAN_FUZZ_SECONDS:-30}" jobs="${RILVAN_FUZZ_JOBS:-$(nproc)}" h failed=()
  local keep="${RILVAN_FUZZ_KEEP_GOING:-}"
  [ -n "$keep" ] || { [ "$seconds" -gt 60 ] && keep=1 || keep=0; }
  export -f rilvan_fuzz_run rilvan_fuzz_seeds rilvan_fuzz_findings
  rilvan_fuzz_harnesses | xargs -P "$jobs" -I{} bash -c "rilvan_fuzz_run '$dir' '{}' '$seconds' '$keep' || touch '$dir/artifacts/{}/FAILED'"
  printf '%-14s %10s %8s  %s\n' harness "exec/s" units result
  for h in $(rilvan_fuzz_harnesses); do
    local log="$dir/logs/$h.log" result=ok
    if [ -e "$dir/artifacts/$h/FAILED" ]; then
      result="FAILED (see $log)"
      failed+=("$h")
    fi
    local execs units
    execs="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
    units="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    # A forking run prints its progress lines only.
    [ -n "$execs" ] || execs="$(grep -o 'exec/s:\? [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')"
    [ -n "$units" ] || units="$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')"
    printf '%-14s %10s %8s  %s\n' "$h" "$execs" "$units" "$result"
  done
  if [ "${RILVAN_FUZZ_MERGE:-0}" = 1 ]; then
    for h in $(rilvan_fuzz_harnesses); do
      mkdir -p "fuzz/corpus/$h"
      "$dir/fuzz_$h" -merge=1 -max_len=4096 "fuzz/corpus/$h" "$dir/corpus/$h" >"$dir/logs/$h.merge.log" 2>&1
    done
  fi
  if [ ${#failed[@]} -gt 0 ]; then
    for h in "${failed[@]}"; do
      echo "== $h"
      if [ "$keep" = 1 ]; then
        # Every finding: its input, then each different report once.
        rilvan_fuzz_findings "$dir/artifacts/$h" | sed 's/^/input: /'
        grep -E 'ERROR: |runtime error|Broken invariant' "$dir/logs/$h.log" | sed 's/==[0-9]*==//' | sort | uniq -c
      else
        grep -m1 -B2 -A30 -E 'ERROR: |runtime error|Broken invariant|Test unit written' "$dir/logs/$h.log" || tail -40 "$dir/logs/$h.log"
      fi
    done
    return 1
  fi
}
