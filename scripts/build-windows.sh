#!/usr/bin/env bash
# Builds the Windows program qv26wb.exe with mingw-w64 against a static Qt
# made once from Debian's own qt6-base source, runs every test that builds for
# Windows under Wine on an Xvfb of its own, and writes
# dist/qv26wb-windows-x64.zip (the program and a read-me).
#
# The static Qt is built into a cache folder outside the clone and reused
# while it exists (about 9 minutes the first time, 110 MB kept):
#   ${XDG_CACHE_HOME:-$HOME/.cache}/qv26wb-windows
# Ends with "N passed, M failed" over the Windows tests and fails when any
# test failed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

cache=${XDG_CACHE_HOME:-$HOME/.cache}/qv26wb-windows
qt_prefix=$cache/qt
qt_stamp=$qt_prefix/.qv26wb-complete
build=$root/build-windows
jobs=$(nproc)
qt_jobs=$((jobs < 12 ? jobs : 12))

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

log() { echo "== $*"; }

# --- Packages -----------------------------------------------------------------
# The Linux build's packages come first: Debian's Qt 6.4.2 tools (moc, rcc,
# uic) serve as the host tools of the Windows Qt of the same version.
install_packages() {
  bash scripts/install-deps.sh
  local packages=(
    g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
    wine64 dpkg-dev xvfb xauth xdotool fonts-ipafont-gothic locales
  )
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# --- Qt's source from Debian ----------------------------------------------------
# The deb-src entry names the same mirror and suite as the machine's own
# Debian entry, so the source is the very version the host tools come from.
debian_mirror() {
  local codename
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  {
    # One-line entries: deb [options] URI suite components
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      sed -E 's/\[[^]]*\]//' |
      awk -v s="$codename" '$1 == "deb" && $3 == s {print $2, ""}'
    # deb822 entries: blocks of "Field: value" lines
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
      awk -v s="$codename" '
        function flush() {
          if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " s " ")) print uri, key
          types = suites = uri = key = ""
        }
        /^[[:space:]]*$/ {flush(); next}
        /^Types:/     {sub(/^Types:[ \t]*/, ""); types = $0}
        /^Suites:/    {sub(/^Suites:[ \t]*/, ""); suites = $0}
        /^URIs:/      {sub(/^URIs:[ \t]*/, ""); split($0, u, " "); uri = u[1]}
        /^Signed-By:/ {sub(/^Signed-By:[ \t]*/, ""); key = $0}
        END {flush()}'
  } | head -n 1
}

fetch_qt_source() {
  local dir=$1
  if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package: qt6-base'; then
    local codename mirror uri key
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    mirror=$(debian_mirror)
    uri=${mirror%% *}
    key=${mirror#* }
    [ -n "$uri" ] || { echo "No Debian '$codename' entry in the apt sources" >&2; exit 1; }
    log "Adding a deb-src entry for $uri $codename" >&2
    {
      echo "Types: deb-src"
      echo "URIs: $uri"
      echo "Suites: $codename"
      echo "Components: main"
      [ -n "$key" ] && echo "Signed-By: $key"
    } | $sudo tee /etc/apt/sources.list.d/qv26wb-deb-src.sources >/dev/null
    $sudo apt-get update -qq
  fi
  mkdir -p "$dir"
  (cd "$dir" && apt-get source -qq qt6-base >/dev/null)
  find "$dir" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1
}

# --- The static Qt for Windows ----------------------------------------------------
# What the program needs and no more: Widgets, PrintSupport and Test with the
# third-party libraries Qt carries itself, so the .exe needs no DLL but the
# system's. Debian's source drops the wintab header, hence no tabletevent.
qt_configure_options=(
  -xplatform win32-g++ -static -static-runtime -release
  -nomake examples -nomake tests
  -no-opengl -no-dbus -no-icu -no-zstd -no-openssl -no-glib
  -no-feature-sql -no-feature-network -no-feature-xml -no-feature-concurrent
  -no-feature-vulkan -no-feature-tabletevent
  -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
  -qt-doubleconversion
)

write_mingw_toolchain() {
  cat >"$1" <<'EOF'
# mingw-w64 with the posix thread model (Qt needs std::thread).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
EOF
}

# The stamp names the source version and the options: a change of either
# builds Qt again.
qt_recipe() {
  echo "qt6-base $(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null)"
  echo "${qt_configure_options[*]}"
}

build_qt() {
  if [ -f "$qt_stamp" ] && [ "$(cat "$qt_stamp")" = "$(qt_recipe)" ]; then
    log "Static Qt for Windows: cached in $qt_prefix"
    return 0
  fi
  log "Static Qt for Windows: building once into $qt_prefix (about 9 minutes)"
  local t0 src qt_build
  t0=$(date +%s)
  rm -rf "$qt_prefix" "$cache/src" "$cache/qt-build"
  mkdir -p "$cache"
  write_mingw_toolchain "$cache/mingw-toolchain.cmake"
  src=$(fetch_qt_source "$cache/src")
  qt_build=$cache/qt-build
  mkdir -p "$qt_build"
  (
    cd "$qt_build"
    "$src/configure" -prefix "$qt_prefix" -qt-host-path /usr "${qt_configure_options[@]}" -- \
      -DCMAKE_TOOLCHAIN_FILE="$cache/mingw-toolchain.cmake" \
      -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
      >configure.log 2>&1 || { tail -n 40 configure.log; exit 1; }
    cmake --build . --parallel "$qt_jobs" >build.log 2>&1 || { grep -m 20 -B 5 'error' build.log; exit 1; }
    cmake --install . >install.log 2>&1 || { tail -n 40 install.log; exit 1; }
  )
  # The source and the build folder (3 GB) are not needed once Qt is installed.
  rm -rf "$cache/src" "$qt_build"
  qt_recipe >"$qt_stamp"
  log "Static Qt for Windows: built in $(($(date +%s) - t0)) s"
}

install_packages
build_qt
