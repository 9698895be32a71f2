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
    wine64 fonts-wine dpkg-dev xvfb xauth xdotool xclip libx11-dev fonts-ipafont-gothic locales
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
  }
}

fetch_qt_source() {
  local dir=$1
  if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package: qt6-base'; then
    local codename mirror uri key
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    # Debian's own archive before any other repository for the same suite.
    local entries
    entries=$(debian_mirror)
    mirror=$(grep -E '/debian/? ' <<<"$entries" || true)
    [ -n "$mirror" ] || mirror=$entries
    mirror=${mirror%%$'\n'*}
    uri=${mirror%% *}
    key=${mirror#* }
    [ -n "$uri" ] || { echo "No Debian '$codename' entry in the apt sources" >&2; exit 1; }
    log "Adding a deb-src entry for $uri $codename" >&2
    {
      echo "Types: deb-src"
      echo "URIs: $uri"
      echo "Suites: $codename"
      echo "Components: main"
      if [ -n "$key" ]; then echo "Signed-By: $key"; fi
    } | $sudo tee /etc/apt/sources.list.d/qv26wb-deb-src.sources >/dev/null
    $sudo apt-get update -qq
  fi
  mkdir -p "$dir"
  # dpkg-source warns about one of Debian's patches; the log keeps it.
  (cd "$dir" && apt-get source -qq qt6-base >source.log 2>&1) || { cat "$dir/source.log" >&2; exit 1; }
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
  [ -n "$src" ] && [ -x "$src/configure" ] || { echo "No Qt source in $cache/src" >&2; exit 1; }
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

# --- Wine ---------------------------------------------------------------------------
# Debian's wine64 package has the launcher in /usr/lib/wine; the wine
# package adds /usr/bin/wine.
wine_launcher() {
  command -v wine || command -v wine64 || echo /usr/lib/wine/wine64
}
wine_server() {
  if [ -x /usr/lib/wine/wineserver64 ]; then echo /usr/lib/wine/wineserver64; else command -v wineserver; fi
}

# Windows programs see a Japanese system: Wine takes its locale, and with it
# the ANSI code page 932, from LANG. Compiled here when the system lacks it.
prepare_japanese_locale() {
  unset LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE
  if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8'; then
    if [ ! -d "$cache/locale/ja_JP.UTF-8" ]; then
      mkdir -p "$cache/locale"
      localedef -i ja_JP -f UTF-8 "$cache/locale/ja_JP.UTF-8" >/dev/null 2>&1 || true
    fi
    export LOCPATH=$cache/locale
  fi
  export LANG=ja_JP.UTF-8
}

# A prefix of its own, kept with the static Qt. The IPA fonts stand in for
# the Japanese faces the program and Windows' dialogs ask for, and Tahoma
# (Wine's face for window titles and boxes) links to IPAPGothic for the
# characters it lacks.
wine_prefix_recipe="fonts IPA, FontSubstitutes MS P Gothic, FontLink Tahoma, v1"
prepare_wine_prefix() {
  export WINEPREFIX=$cache/wine-prefix
  export WINEDEBUG=-all
  # Wine would offer a host CUPS server as a printer; the tests expect none.
  export CUPS_SERVER=/nonexistent/qv26wb-no-printer
  if [ -f "$WINEPREFIX/.qv26wb-complete" ] &&
    [ "$(cat "$WINEPREFIX/.qv26wb-complete")" = "$wine_prefix_recipe" ]; then
    return 0
  fi
  log "Wine prefix: setting up $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1
  "$wineserver" -w
  cp /usr/share/fonts/opentype/ipafont-gothic/ipag*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  local key='HKLM\Software\Microsoft\Windows NT\CurrentVersion' face
  for face in "ＭＳ Ｐゴシック=IPAPGothic" "ＭＳ ゴシック=IPAGothic" "MS PGothic=IPAPGothic" \
    "MS Gothic=IPAGothic" "MS UI Gothic=IPAPGothic"; do
    "$wine" reg add "$key\FontSubstitutes" /v "${face%%=*}" /t REG_SZ /d "${face#*=}" /f >/dev/null 2>&1
  done
  "$wine" reg add "$key\FontLink\SystemLink" /v Tahoma /t REG_MULTI_SZ \
    /d 'ipagp.ttf,IPAPGothic' /f >/dev/null 2>&1
  "$wineserver" -w
  echo "$wine_prefix_recipe" >"$WINEPREFIX/.qv26wb-complete"
}

# --- qv26wb.exe and its tests ------------------------------------------------------
# -static -s: one self-contained .exe importing only Windows' own DLLs
# (without -static, libgcc_s_seh-1.dll). -O2 rather than -O3: GCC 12's -O3
# warns falsely (-Wrestrict) inside std::string in one of the tests.
build_program() {
  log "qv26wb.exe: building in $build"
  cmake -S . -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS="-static -s" \
    -DWB_WITH_BENCH=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-run-test.sh" >/dev/null
  cmake --build "$build" -j"$jobs"
  log "qv26wb.exe: $(stat -c %s "$build/app/qv26wb.exe") bytes, imports $(
    x86_64-w64-mingw32-objdump -p "$build/app/qv26wb.exe" | awk '/DLL Name/ {print $3}' | sort | tr '\n' ' ')"
}

# The Wine system test is a Linux program driving the .exe from outside.
build_wine_system_test() {
  cmake -S . -B "$build-host" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWB_WITH_BENCH=OFF \
    -DWB_WINE_PROGRAM="$build/app/qv26wb.exe" >/dev/null
  cmake --build "$build-host" -j"$jobs" --target system_wine_program
}

passed=0
failed=0
# Runs ctest and adds its counts; a run that executes no test counts as failed.
count_ctest() {
  local dir=$1 out
  shift
  out=$dir/ctest-output.txt
  (cd "$dir" && ctest --no-tests=error --output-on-failure "$@") 2>&1 | tee "$out" || true
  local line
  line=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$out" | tail -n 1)
  if [ -z "$line" ]; then
    failed=$((failed + 1))
    return
  fi
  local bad total
  bad=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/')
  total=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/')
  passed=$((passed + total - bad))
  failed=$((failed + bad))
}

xvfb_pid=""
stop_xvfb() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap stop_xvfb EXIT

run_tests() {
  # An X server of our own: Wine needs one even for the tests that draw
  # offscreen, and the session-end test opens real windows.
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.05; done
  export DISPLAY=":$(cat "$display_file")"
  rm -f "$display_file"

  # QT_ variables reach a program under Wine only as WINEQT_: the offscreen
  # platform finds its fonts in this folder.
  mkdir -p "$build/test-fonts"
  cp /usr/share/fonts/opentype/ipafont-gothic/ipag*.ttf "$build/test-fonts/"
  log "Windows tests under Wine ($(wine_version))"
  # One Wine session for all of them: a server that stays up, and a first
  # program that starts Wine's own services, so that no test pays for that.
  "$wineserver" -p
  "$wine" cmd /c exit >/dev/null 2>&1 || true
  # Now and then one of several Windows programs started at the same moment
  # early in a Wine session hangs (3 times in some 60 runs here, never when
  # run alone): a test that times out runs once more. A failing test does not.
  WB_WINE=$wine WINEQT_QPA_FONTDIR="$build/test-fonts" \
    count_ctest "$build" -j"$((jobs < 6 ? jobs : 6))" --timeout 900 --repeat after-timeout:2
  "$wineserver" -k || true
  "$wineserver" -w
  stop_xvfb
  xvfb_pid=""

  log "System test of qv26wb.exe under Wine (an Xvfb of its own)"
  WB_WINE=$wine count_ctest "$build-host" -L wine
}

wine_version() { "$wine" --version 2>/dev/null || echo "Wine"; }

# --- The zip ------------------------------------------------------------------------
write_zip() {
  local stage=$build/zip
  rm -rf "$stage"
  mkdir -p "$stage" dist
  cp "$build/app/qv26wb.exe" "$stage/"
  # UTF-8 with a byte-order mark and CR LF, so that Notepad shows it right.
  { printf '\xef\xbb\xbf'; sed 's/$/\r/' scripts/windows-readme.txt; } >"$stage/README.txt"
  rm -f dist/qv26wb-windows-x64.zip
  (cd "$stage" && cmake -E tar cf "$root/dist/qv26wb-windows-x64.zip" --format=zip qv26wb.exe README.txt)
  log "Written: dist/qv26wb-windows-x64.zip ($(stat -c %s dist/qv26wb-windows-x64.zip) bytes)"
}

install_packages
build_qt
wine=$(wine_launcher)
wineserver=$(wine_server)
prepare_japanese_locale
prepare_wine_prefix
build_program
build_wine_system_test
run_tests
# Faults that the tests know of and mark as expected failures or skips.
known=$(cat "$build/Testing/Temporary/LastTest.log" "$build-host/Testing/Temporary/LastTest.log" \
  2>/dev/null | grep -E '^(XFAIL|SKIP) ' | grep -iE 'known fault|XFAIL' | sort -u || true)
if [ -n "$known" ]; then
  echo "Known faults, marked in the tests:"
  echo "$known" | sed 's/^/  /'
fi
if [ "$failed" -eq 0 ]; then
  write_zip
else
  rm -f dist/qv26wb-windows-x64.zip
  echo "No zip written: Windows tests failed."
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
