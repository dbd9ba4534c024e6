#!/usr/bin/env bash
# Build helper for Quib on Debian.
#   ./quib.sh play [game options]   build a release and start the game
#   ./quib.sh test                  build and run every test (ASan+UBSan, then TSan for audio)
#   ./quib.sh bench                 build and run the benchmarks
#   ./quib.sh package               build the Debian package (build/package/quib_*.deb)
# Missing Debian packages are installed with apt-get (through sudo when not root).
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)

need_packages() {
  local wanted=(build-essential cmake pkg-config libsdl2-dev libpng-dev libexpat1-dev googletest libgtest-dev "$@")
  local missing=()
  for p in "${wanted[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "quib.sh: installing ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -o DPkg::Lock::Timeout=600 -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=600 "${missing[@]}"
}

configure_build() {  # dir, cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

# A release for /usr with Debian's hardening flags, packed by CPack.
build_package() {
  need_packages dpkg-dev
  local flags=(-DCMAKE_BUILD_TYPE=Release -DQUIB_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr)
  if command -v dpkg-buildflags >/dev/null; then
    flags+=("-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
            "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)")
  fi
  configure_build build/package "${flags[@]}"
  (cd build/package && rm -f quib_*.deb && cpack -G DEB >/dev/null && ls "$PWD"/quib_*.deb)
}

case "${1:-play}" in
  play)
    shift || true
    need_packages
    configure_build build/release -DCMAKE_BUILD_TYPE=Release -DQUIB_TESTS=OFF
    exec build/release/quib "$@"
    ;;
  test)
    need_packages ancient xmp tiled
    configure_build build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIB_SANITIZE=address,undefined
    (cd build/asan && ctest --output-on-failure -j "$jobs")
    configure_build build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIB_SANITIZE=thread
    (cd build/tsan && ctest --output-on-failure -j "$jobs" -L audio)
    need_packages dpkg-dev lintian desktop-file-utils appstream
    build_package >/dev/null
    tests/package/check_package.sh build/package
    ;;
  package)
    build_package
    ;;
  bench)
    need_packages libbenchmark-dev libxmp-dev ancient
    configure_build build/bench -DCMAKE_BUILD_TYPE=Release -DQUIB_TESTS=OFF -DQUIB_BENCH=ON
    exec build/bench/bench/bench
    ;;
  *)
    sed -n 2,7p "$0"
    exit 2
    ;;
esac
