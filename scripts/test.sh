#!/usr/bin/env bash
# The one command that checks everything:
#   setup -> format check -> native (build, unit + golden tests) -> fuzz (build, short libFuzzer
#   runs of the script and the container targets)
#   -> win64 (build, tests under Wine) -> win32 (build, size check) -> packages (.deb and
#   Windows installer: built, installed in throw-away places, used, uninstalled).
# Noisy output goes to build/logs/*.log; this prints one line per step and a summary.
# Exits non-zero when any step fails.
#
# Environment: CORVANE_FUZZ_SECONDS (default 60) = length of the fuzz runs, two thirds for the
# script target and one third for the container target.
set -uo pipefail

cd "$(dirname "$0")/.." || exit 1
root=$PWD
logs=$root/build/logs
mkdir -p "$logs"

fuzz_seconds=${CORVANE_FUZZ_SECONDS:-60}

summary=()
retried=()  # "TEST: FIRST FAILURE" of every test that was started a second time
failed_steps=0
tests_passed=0
tests_failed=0

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1fs", b - a }'; }

# record STATUS NAME TIME [NOTE]
record() {
  local line
  line=$(printf '%-5s %-22s %8s  %s' "$1" "$2" "$3" "${4:-}")
  summary+=("$line")
  echo "$line"
  [ "$1" = FAIL ] && failed_steps=$((failed_steps + 1))
  return 0
}

# step NAME LOG COMMAND... : runs COMMAND with its output in LOG; on failure shows the end of LOG.
step() {
  local name=$1 log=$2 start rc
  shift 2
  start=$(now)
  "$@" </dev/null >"$log" 2>&1
  rc=$?
  if [ $rc -eq 0 ]; then
    record ok "$name" "$(elapsed "$start")"
  else
    record FAIL "$name" "$(elapsed "$start")" "exit $rc, log: ${log#"$root"/}"
    show_failure "$log"
  fi
  return $rc
}

# show_failure LOG : prints the first error report of LOG (first failed compile, CMake error,
# sanitizer or libFuzzer report), or its last lines when it has none.
show_failure() {
  local first
  first=$(grep -n -m1 -E '^FAILED: |^CMake Error|==[0-9]+==ERROR|runtime error:|^==[0-9]+== ERROR: libFuzzer' "$1" | cut -d: -f1)
  if [ -n "$first" ]; then
    echo "----- ${1#"$root"/} from line $first -----"
    tail -n +"$first" "$1" | head -n 80
  else
    echo "----- last lines of ${1#"$root"/} -----"
    tail -n 60 "$1"
  fi
  echo "-----"
}

# ctest_step NAME LOG COMMAND... : like step, for a ctest run; prints ctest's closing lines,
# and on failure the output of the failed tests (the log without the passed-test lines).
ctest_step() {
  local name=$1 log=$2 start rc total failed
  shift 2
  start=$(now)
  "$@" </dev/null >"$log" 2>&1
  rc=$?
  total=$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\2/p' "$log" | tail -n1)
  failed=$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1/p' "$log" | tail -n1)
  if [ -n "$total" ]; then
    tests_passed=$((tests_passed + total - failed))
    tests_failed=$((tests_failed + failed))
  fi
  if [ $rc -ne 0 ]; then
    echo "----- ${log#"$root"/}, failed tests only -----"
    sed '/tests passed, .* out of /,$d' "$log" |
      grep -v -E '^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec$' |
      tail -n 400
    echo "-----"
  fi
  # ctest's own closing lines.
  sed -n '/tests passed, .* out of /,$p' "$log" | grep -v '^$'
  if [ $rc -eq 0 ]; then
    record ok "$name" "$(elapsed "$start")" "${total:-0} tests"
  else
    record FAIL "$name" "$(elapsed "$start")" "exit $rc, log: ${log#"$root"/}"
  fi
  return $rc
}

skip() { record skip "$1" "-" "$2"; }

# note_retries FILE : takes the lines "TEST: FIRST FAILURE" of the tests that were started
# a second time into the summary, and prints them now.
note_retries() {
  local line
  [ -s "$1" ] || return 0
  echo "started a second time:"
  while IFS= read -r line; do
    retried+=("$line")
    echo "  $line"
  done <"$1"
}

# build_preset PRESET : configure + build; returns non-zero when either fails.
build_preset() {
  step "configure $1" "$logs/configure-$1.log" cmake --preset "$1" &&
    step "build $1" "$logs/build-$1.log" cmake --build --preset "$1"
}

echo "corvane: logs in build/logs/"

# --- setup ---------------------------------------------------------------------------
step "setup" "$logs/setup.log" bash scripts/setup.sh || {
  echo "setup failed; nothing else can run"
  exit 1
}

# --- layout: every C++ source as .clang-format lays it out ---------------------------
step "format" "$logs/format.log" bash scripts/check-format.sh

# --- native: build, unit and golden tests -------------------------------------------
if build_preset native; then
  ctest_step "test native" "$logs/test-native.log" ctest --preset native
else
  skip "test native" "build failed"
fi

# --- fuzz: sanitizer build and a short libFuzzer run of each target -------------------
# fuzz_run TARGET SECONDS MAX_LEN SEED_DIR... : runs build/fuzz/TARGET for SECONDS on inputs
# of at most MAX_LEN bytes, with its new inputs in build/fuzz/TARGET-corpus, reading the seed
# directories too (never writing them), with fuzz/TARGET.dict when it exists.
fuzz_run() {
  local target=$1 seconds=$2 max_len=$3 symbolizer
  shift 3
  if [ ! -x "build/fuzz/$target" ]; then
    record FAIL "fuzz $target" "-" "build/fuzz/$target was not built"
    return
  fi
  mkdir -p "build/fuzz/$target-corpus" build/fuzz/artifacts
  local args=(-max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048
    -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$target-")
  [ -f "fuzz/$target.dict" ] && args+=(-dict="fuzz/$target.dict")
  # Symbolized stack traces: the clang 16 runtime does not find Debian's llvm-symbolizer
  # by itself (llvm-symbolizer-14 reads clang 16's debug info fine).
  symbolizer=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer-14 ||
    command -v llvm-symbolizer || true)
  step "fuzz $target (${seconds}s)" "$logs/fuzz-$target.log" \
    env ${symbolizer:+ASAN_SYMBOLIZER_PATH="$symbolizer"} UBSAN_OPTIONS=print_stacktrace=1 \
    timeout --kill-after=10 $((seconds + 120)) \
    "build/fuzz/$target" "${args[@]}" "build/fuzz/$target-corpus" "$@" ||
    echo "fuzz: failing inputs are in build/fuzz/artifacts/" \
      "(reproduce: ASAN_SYMBOLIZER_PATH=$symbolizer build/fuzz/$target FILE)"
}

if build_preset fuzz; then
  # Script text: seeds from fuzz/corpus and from the golden scripts and examples (copied,
  # so nothing is written into the tree).  Container bytes: seeds from fuzz/corpus-container.
  # The script target gets two thirds of the time.
  rm -rf build/fuzz/seeds
  mkdir -p build/fuzz/seeds
  for f in tests/scripts/*.cvn examples/*.cvn; do
    [ -f "$f" ] && cp "$f" "build/fuzz/seeds/$(echo "$f" | tr / _)"
  done
  script_seconds=$((fuzz_seconds * 2 / 3))
  fuzz_run fuzz_script "$script_seconds" 4096 build/fuzz/seeds fuzz/corpus
  # Long enough for a container found at its fallback offset 8192.
  fuzz_run fuzz_container "$((fuzz_seconds - script_seconds))" 16384 fuzz/corpus-container
else
  skip "fuzz runs" "build failed"
fi

# --- win64: build, tests under Wine ---------------------------------------------------
if build_preset win64; then
  # shellcheck source=lib/wine.sh
  . scripts/lib/wine.sh
  wine_stop_on_exit
  wine_env
  had_prefix=0
  [ -f "$WINEPREFIX/.corvane-ready" ] && had_prefix=1
  if step "xvfb" "$logs/xvfb.log" wine_start_xvfb &&
    { [ $had_prefix = 1 ] || step "wine prefix (new)" "$logs/wine-prefix.log" wine_prepare_prefix; } &&
    step "wineserver + warm-up" "$logs/wineserver.log" wine_start_server; then
    # No test runs twice, with one exception: when a Wine process dies while Wine is
    # still starting it (now and then on a loaded machine, within a few hundredths of a
    # second, before any code of its own ran), and it is a scenario's driver or the first
    # program the driver starts, run_scenario.py starts the driver once more and writes
    # the test and its first failure into this file; the summary names every one of them
    # (tests/e2e/README.md).
    # The virtual desktop stays open for the whole run: Wine closes it a second after its
    # last program ended and starts it again (explorer.exe) in the next program that needs
    # it, where it would inherit that test's output pipe and hold it open for as long as
    # other tests keep the desktop busy (the test then waits for its timeout).  It ends
    # with the session's wineserver.
    wine64 build/win64/cvdrive.exe hold </dev/null >/dev/null 2>&1 &
    export CORVANE_E2E_RETRIES=$logs/retried-win64.txt
    : >"$CORVANE_E2E_RETRIES"
    ctest_step "test win64 (Wine)" "$logs/test-win64.log" ctest --preset win64
    note_retries "$CORVANE_E2E_RETRIES"
    unset CORVANE_E2E_RETRIES
  else
    record FAIL "wine session" "-" "see build/win64/*.log"
  fi
  wine_stop
  trap - EXIT INT TERM
else
  skip "test win64 (Wine)" "build failed"
fi

# --- win32: build, and the checks that run no 32-bit code (the runtime's size) --------
if build_preset win32; then
  ctest_step "test win32" "$logs/test-win32.log" ctest --preset win32
else
  skip "test win32" "build failed"
fi

# --- packages: the .deb and the Windows installer, built and tried out -----------------
if step "package" "$logs/package.log" bash scripts/package.sh; then
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/native/CMakeCache.txt)
  step "test packages" "$logs/test-packages.log" bash tests/package/test_packages.sh "$version" \
    build/packages/corvane_"$version"_*.deb build/packages/corvane-"$version"-setup.exe
else
  skip "test packages" "packaging failed"
fi

# --- summary -------------------------------------------------------------------------
echo
echo "===== summary ====="
printf '%s\n' "${summary[@]}"
if [ ${#retried[@]} -ne 0 ]; then
  echo "retried (started a second time), each with its first failure:"
  printf '  %s\n' "${retried[@]}"
fi
if [ $failed_steps -ne 0 ]; then
  echo "corvane: $failed_steps step(s) failed"
fi
echo "tests: $tests_passed passed, $tests_failed failed"
[ $failed_steps -eq 0 ]
