#!/usr/bin/env bash
# Panelwise build script.
#   ./build.sh run [file]        install what is missing, build, start the program
#   ./build.sh test [--sanitize] install what is missing, build, run every test
#   ./build.sh build [--sanitize] install what is missing and build only
set -euo pipefail
cd "$(dirname "$0")"

# The one list of Debian packages the project needs.
PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  zlib1g-dev libpng-dev libjpeg62-turbo-dev liblz4-dev
  liblua5.1-0-dev libtinyxml-dev libboost-dev
  qt6-base-dev qt6-qpa-plugins
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev libmypaint-dev
  fonts-wqy-microhei xvfb xauth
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

configure_and_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir"
}

cmd=${1:-test}
shift || true
sanitize=0
if [ "${1:-}" = "--sanitize" ]; then sanitize=1; shift; fi

install_missing
if [ $sanitize -eq 1 ]; then
  dir=build-sanitize
  configure_and_build "$dir" -DCMAKE_BUILD_TYPE=Debug -DPW_SANITIZE=ON
else
  dir=build
  configure_and_build "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi

case "$cmd" in
  build) ;;
  test)
    export QT_QPA_PLATFORM=offscreen
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
    ;;
  run)
    exec "$dir/src/app/panelwise" "$@"
    ;;
  *)
    echo "usage: $0 run [file] | test [--sanitize] | build [--sanitize]" >&2
    exit 2
    ;;
esac
