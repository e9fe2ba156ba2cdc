#!/usr/bin/env bash
# Panelwise build script.
#   ./build.sh run [file]         install what is missing, build, start the program
#   ./build.sh test [--sanitize]  install what is missing, build, run every test
#   ./build.sh build [--sanitize] install what is missing and build only
#   ./build.sh fuzz [seconds]     build the fuzz targets with clang's libFuzzer
#                                 (ASan + UBSan) and run each from its seeds
set -euo pipefail
cd "$(dirname "$0")"

# The one list of Debian packages the project needs. clang's fuzzer and
# sanitizer runtimes are in libclang-rt-14-dev, which clang only recommends;
# llvm-14 brings the symbolizer that puts lines into a crash's stack.
PACKAGES=(
  cmake ninja-build g++ pkg-config ccache clang-format
  clang libclang-rt-14-dev llvm-14
  zlib1g-dev libdeflate-dev libpng-dev libjpeg62-turbo-dev liblz4-dev
  liblua5.1-0-dev libtinyxml-dev libboost-dev
  qt6-base-dev qt6-qpa-plugins qt6-multimedia-dev qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev libmypaint-dev libcairo2-dev libtinyobjloader-dev
  libtiff-dev libsane-dev libopencv-imgproc-dev
  fonts-wqy-microhei xvfb xauth poppler-utils
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

configure() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

# Prints a file's bytes as hex, 32 a line, for a reproducer left in a log.
hex_dump() {
  od -An -v -tx1 -w32 "$1" | sed 's/^ //'
}

# Runs every *_fuzz binary of build-fuzz for the given seconds, from its seed
# folder and with the extra flags its CMakeLists named (both recorded beside
# the binary at configure time), so a new target needs nothing here. New
# inputs go to a scratch corpus; the seed folder is only read. The targets run
# side by side, one per core (each is one thread), so the fuzz step costs a few of
# their periods rather than the sum of them. Fails when any target finds a
# crash, leak, timeout or out-of-memory, after printing the reproducer's bytes.
fuzz_one() {
  local bin=$1 seconds=$2 work=$3
  local name seeds options
  name=$(basename "$bin")
  seeds=$(cat "$bin.seeds" 2>/dev/null || true)
  options=()
  # The file has no line end, so read answers EOF after filling the array.
  [ -f "$bin.options" ] && read -r -a options <"$bin.options" || true
  mkdir -p "$work/$name/corpus" "$work/$name/artifacts"
  local args=(
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048
    -print_final_stats=1 -artifact_prefix="$work/$name/artifacts/" "${options[@]}" "$work/$name/corpus"
  )
  [ -n "$seeds" ] && [ -d "$seeds" ] && args+=("$seeds")
  echo "${seeds:-no seeds} ${options[*]}" >"$work/$name/from"
  local rc=0
  "$bin" "${args[@]}" >"$work/$name/log" 2>&1 || rc=$?
  echo "$rc" >"$work/$name/rc"
}

run_fuzzers() {
  local dir=$1 seconds=$2
  local work="$dir/fuzz-runs"
  rm -rf "$work"
  mkdir -p "$work"
  local jobs=$(nproc)
  [ "$jobs" -ge 1 ] || jobs=1
  local bins=()
  mapfile -t bins < <(find "$dir/fuzz" -type f -name '*_fuzz' -perm -u+x | sort)
  if [ ${#bins[@]} -eq 0 ]; then
    echo "no fuzz target was built" >&2
    return 1
  fi
  local bin running=0
  for bin in "${bins[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
      wait -n || true
      running=$((running - 1))
    fi
    fuzz_one "$bin" "$seconds" "$work" &
    running=$((running + 1))
  done
  wait
  local failed=() summary=()
  for bin in "${bins[@]}"; do
    local name rc runs artifacts
    name=$(basename "$bin")
    rc=$(cat "$work/$name/rc" 2>/dev/null || echo lost)
    echo "== $name: ${seconds} s from $(cat "$work/$name/from" 2>/dev/null)"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name/log" | tail -1)
    summary+=("$name: ${runs:-?} inputs in ${seconds} s")
    artifacts=$(find "$work/$name/artifacts" -type f | sort)
    if [ "$rc" != 0 ] || [ -n "$artifacts" ]; then
      failed+=("$name")
      tail -n 60 "$work/$name/log"
      local a
      for a in $artifacts; do
        echo "-- reproducer $(basename "$a") ($(stat -c %s "$a") bytes):"
        hex_dump "$a"
      done
    else
      grep -E '^(INFO: Seed|#[0-9]+ +(INITED|DONE))|^Done ' "$work/$name/log" || true
    fi
  done
  echo "== fuzz summary"
  printf '%s\n' "${summary[@]}"
  if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz targets that failed: ${failed[*]}" >&2
    return 1
  fi
}

cmd=${1:-test}
shift || true
install_missing

if [ "$cmd" = fuzz ]; then
  seconds=${1:-20}
  dir=build-fuzz
  CC=clang CXX=clang++ configure "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPW_LIBFUZZER=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  cmake --build "$dir" --target fuzz_targets
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_fuzzers "$dir" "$seconds"
  exit
fi

sanitize=0
if [ "${1:-}" = "--sanitize" ]; then sanitize=1; shift; fi
if [ $sanitize -eq 1 ]; then
  dir=build-sanitize
  configure "$dir" -DCMAKE_BUILD_TYPE=Debug -DPW_SANITIZE=ON
else
  dir=build
  configure "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$dir"

case "$cmd" in
  build) ;;
  test)
    export QT_QPA_PLATFORM=offscreen
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    if [ $sanitize -eq 1 ]; then
      # Two byte-for-byte comparisons of whole long blurs on every pool size
      # take most of the sanitizer run's time; the plain run keeps them, and
      # the same kernels and pools run under the sanitizers in smaller tests.
      export GTEST_FILTER='-FilterBands.LongMotionBlurGivesTheSameBytesOnEveryPool:GaussianBlurSame.ThirtyTwoBitPagesMatchTheDirectConvolution'
    fi
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
    ;;
  run)
    exec "$dir/src/app/panelwise" "$@"
    ;;
  *)
    echo "usage: $0 run [file] | test [--sanitize] | build [--sanitize] | fuzz [seconds]" >&2
    exit 2
    ;;
esac
