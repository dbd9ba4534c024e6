#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Build helper for Quib on Debian.
#   ./quib.sh play [game options]   build a release and start the game
#   ./quib.sh test                  build and run every test (ASan+UBSan, TSan for audio, the page in Chromium)
#   ./quib.sh check [LABEL] [FILTER]  the quick loop: one label's tests (engine, game, audio, tools, fuzz;
#                                   all when none or "all") whose names match FILTER, in the ASan+UBSan build
#   ./quib.sh bench                 build and run the benchmarks
#   ./quib.sh fuzz [TARGET] [SECONDS]  fuzz one target (all when none) with libFuzzer and clang
#   ./quib.sh package [ARGS]        build the Debian source and binary packages into build/package (ARGS to dpkg-buildpackage)
#   ./quib.sh web                   build the web page into build/web (serve it with any static server)
# Missing Debian packages are installed with apt-get (through sudo when not root).
# QUIB_JOBS sets the number of parallel build and test jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")"
jobs=${QUIB_JOBS:-$(nproc 2>/dev/null || echo 2)}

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

# The web page: the desktop build's quibpack compiles the assets, Debian's
# emscripten builds the program with the page's own platform layer, and
# build/web gets index.html, quib.js and quib.wasm. emcc's own scripts need
# Debian's node modules.
build_web() {
  need_packages emscripten
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQUIB_TESTS=OFF >/dev/null
  cmake --build build/release -j "$jobs" --target quib_pack storygen quib >/dev/null
  export NODE_PATH=/usr/share/nodejs
  cmake -S . -B build/web-build -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake" \
    -DQUIB_PACK_SOURCE="$PWD/build/release/assets/builtin_pack.cpp" \
    -DQUIB_STORYGEN="$PWD/build/release/game/storygen" >/dev/null
  cmake --build build/web-build -j "$jobs" --target quib
  mkdir -p build/web
  cp build/web-build/web/index.html build/web-build/web/quib.js build/web-build/web/quib.wasm build/web/
  echo "quib.sh: the page is in build/web (python3 -m http.server -d build/web 8000, then http://localhost:8000/)"
}

# The page in Debian's Chromium, driven by playwright-core from npm (which
# brings no browser of its own).
test_web() {
  need_packages emscripten chromium python3
  command -v npm >/dev/null || need_packages nodejs npm
  build_web >/dev/null
  (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
  node --test tests/web/
}

# The Debian source package and both binary packages (the game, and its
# asset tools), built by dpkg-buildpackage from a copy of the tracked tree in
# build/package/src, since it writes its results beside the source folder.
# SOURCE_DATE_EPOCH is the last commit's, so two builds of one commit are
# identical. Arguments go to dpkg-buildpackage (-b: binaries only, -S: the
# source package only).
build_package() {
  need_packages dpkg-dev debhelper
  local version src
  version=$(dpkg-parsechangelog -l debian/changelog -S Version)
  src=build/package/src/quib-$version
  rm -rf build/package
  mkdir -p "$src"
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
    git ls-files -z | while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
      tar --null -T - -cf - | tar -xf - -C "$src"
  else
    tar --exclude=./build -cf - . | tar -xf - -C "$src"
  fi
  (cd "$src" && dpkg-buildpackage -us -uc "$@" >../build.log 2>&1) ||
    { tail -n 40 build/package/src/build.log >&2; echo "quib.sh: dpkg-buildpackage failed (build/package/src/build.log)" >&2; return 1; }
  find build/package/src -maxdepth 1 -type f -name 'quib*' -exec mv {} build/package/ \;
  ls "$PWD"/build/package/quib*
}

# The libFuzzer programs of tests/fuzz (clang, ASan and UBSan), each run for
# SECONDS on its own corpus in build/fuzz/corpus/TARGET, seeded from
# tests/data/fuzz/TARGET; crashes go to build/fuzz/artifacts/TARGET.
# the names of the targets' list
mapfile -t fuzz_targets < <(sed -n 's/^QUIB_FUZZ_TARGET(\([a-z0-9]*\),.*/\1/p' tests/fuzz/targets.def)
run_fuzz() {
  local only=${1:-} seconds=${2:-60}
  local targets=("${fuzz_targets[@]}")
  if [ -n "$only" ]; then
    [[ " ${fuzz_targets[*]} " == *" $only "* ]] || { echo "quib.sh: fuzz targets: ${fuzz_targets[*]}" >&2; exit 2; }
    targets=("$only")
  fi
  need_packages clang libclang-rt-dev
  # the compiler is chosen when the build folder is made
  local compilers=()
  [ -f build/fuzz/CMakeCache.txt ] || compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  cmake -S . -B build/fuzz "${compilers[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIB_TESTS=OFF \
    -DQUIB_FUZZ=ON -DQUIB_SANITIZE=address,undefined >/dev/null
  cmake --build build/fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}"
  local status=0 t
  for t in "${targets[@]}"; do
    mkdir -p "build/fuzz/corpus/$t" "build/fuzz/artifacts/$t"
    cp -n "tests/data/fuzz/$t"/* "build/fuzz/corpus/$t/" 2>/dev/null || true
    echo "quib.sh: fuzzing $t for $seconds s"
    # the preferences image is fuzzed at its full size from the start
    local extra=()
    [ "$t" = pref ] && extra=(-len_control=0 -max_len=34000)
    "build/fuzz/tests/fuzz/fuzz_$t" "build/fuzz/corpus/$t" -max_total_time="$seconds" -timeout=10 \
      -artifact_prefix="build/fuzz/artifacts/$t/" -print_final_stats=1 "${extra[@]}" || status=1
  done
  return $status
}

# The quick loop: the sanitizer build of `test` (made once when missing),
# brought up to date for the label's test program only, then its tests.
asan_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIB_SANITIZE=address,undefined)
run_check() {
  local label=${1:-all} filter=${2:-}
  local targets=()
  case "$label" in
    all) targets=(all) ;;
    engine) targets=(engine_tests) ;;
    game) targets=(game_tests) ;;
    audio) targets=(audio_tests) ;;
    tools) targets=(tool_tests quibpack) ;;
    fuzz) targets=(fuzz_tests) ;;
    *) echo "quib.sh: check labels: engine game audio tools fuzz (or all)" >&2; exit 2 ;;
  esac
  [ -f build/asan/CMakeCache.txt ] || { need_packages; cmake -S . -B build/asan "${asan_flags[@]}" >/dev/null; }
  cmake --build build/asan -j "$jobs" --target "${targets[@]}"
  local select=()
  [ "$label" != all ] && select+=(-L "^$label\$")
  [ -n "$filter" ] && select+=(-R "$filter")
  (cd build/asan && ctest --output-on-failure -j "$jobs" "${select[@]}")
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
    configure_build build/asan "${asan_flags[@]}"
    (cd build/asan && ctest --output-on-failure -j "$jobs")
    configure_build build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIB_SANITIZE=thread
    (cd build/tsan && ctest --output-on-failure -j "$jobs" -L audio)
    need_packages dpkg-dev lintian desktop-file-utils appstream reuse
    reuse lint
    # the suite has just run under the sanitizers: the package build skips its own run
    DEB_BUILD_OPTIONS=nocheck build_package >/dev/null
    tests/package/check_package.sh build/package
    test_web
    ;;
  package)
    shift || true
    build_package "$@"
    ;;
  web)
    build_web
    ;;
  bench)
    need_packages libbenchmark-dev libxmp-dev libancient-dev
    configure_build build/bench -DCMAKE_BUILD_TYPE=Release -DQUIB_TESTS=OFF -DQUIB_BENCH=ON
    exec build/bench/bench/bench
    ;;
  fuzz)
    run_fuzz "${2:-}" "${3:-60}"
    ;;
  check)
    run_check "${2:-}" "${3:-}"
    ;;
  *)
    sed -n 2,12p "$0"
    exit 2
    ;;
esac
