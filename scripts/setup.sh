#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12 (run as root).
# Skips what is already present. `setup.sh --check` only reports whether
# something is missing (exit code 1) and installs nothing. `--bench` adds the
# tools only the benchmarks use (scripts/bench.sh asks for them; the tests
# never need them); `--check --bench` checks those too.
#
# PowerShell 7, which runs the daemon's tests and the script harness, installs
# as a .NET tool into .tools/pwsh when the .NET SDK (`dotnet`) is present;
# without it those steps are skipped, and nothing here counts it as missing.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
bench=0
for argument in "$@"; do
    case "$argument" in
    --check) check=1 ;;
    --bench) bench=1 ;;
    *) echo "usage: scripts/setup.sh [--check] [--bench]" >&2; exit 2 ;;
    esac
done

packages=(
    # build
    cmake ninja-build g++ ccache pkg-config mold
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-multimedia-dev libgl-dev qcoro-qt6-dev
    libsqlite3-dev libsqlitecpp-dev nlohmann-json3-dev libqrcodegencpp-dev libssl-dev
    # tests
    libgtest-dev libgmock-dev googletest
    xvfb xauth poppler-utils zbar-tools fonts-dejavu-core fonts-noto-core fonts-material-design-icons-iconfont
    # Mesa's software renderer: the graphics load view's frame test draws on Xvfb
    libgl1-mesa-dri libglx-mesa0
    # reads back the speaker test's WAV files
    sox
    # the desktop on which the restore's end-to-end test drives the program:
    # a session bus and the accessibility bus (AT-SPI) with its registry; Qt's
    # X11 platform, which speaks AT-SPI, comes with qt6-base-dev
    dbus at-spi2-core
    # Qt Multimedia's media framework (playback, AAC in MPEG-4, PulseAudio) and
    # the sound server the audio test's own server-backed tests start
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad pulseaudio
    # the Windows pieces: cross compiler and Wine to run their tests
    g++-mingw-w64-x86-64 wine wine64
)
if [ $bench -eq 1 ]; then
    packages+=(
        # Google Benchmark, and the reference tools the benchmarks compare with
        libbenchmark-dev hyperfine f3 gdu openssl
        # instruction counts for the start-up comparison
        valgrind
        # clang with libFuzzer and its sanitizers, for scripts/fuzz.sh (GCC has no libFuzzer)
        clang-14 libclang-rt-14-dev
    )
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

npm_missing=0
for f in node_modules/@expo-google-fonts/tajawal/400Regular/Tajawal_400Regular.ttf \
         node_modules/@expo-google-fonts/tajawal/500Medium/Tajawal_500Medium.ttf \
         node_modules/@expo-google-fonts/tajawal/700Bold/Tajawal_700Bold.ttf \
         node_modules/tree-sitter-powershell/tree-sitter-powershell.wasm \
         node_modules/web-tree-sitter/package.json; do
    [ -f "$f" ] || npm_missing=1
done

pwsh_version=7.6.9
pwsh_dir=.tools/pwsh
pwsh_missing=0
if command -v dotnet >/dev/null 2>&1; then
    # The tool store keeps one folder per installed version.
    if [ ! -x "$pwsh_dir/pwsh" ] || [ ! -d "$pwsh_dir/.store/powershell/$pwsh_version" ]; then
        pwsh_missing=1
    fi
fi

if [ $check -eq 1 ]; then
    [ ${#missing[@]} -eq 0 ] && [ $npm_missing -eq 0 ] && [ $pwsh_missing -eq 0 ]
    exit $?
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ $npm_missing -eq 1 ]; then
    # Pinned by package-lock.json; no install scripts run.
    npm ci --ignore-scripts --no-audit --no-fund
fi
if ! command -v dotnet >/dev/null 2>&1; then
    echo "setup: no dotnet (the .NET SDK) on this machine: PowerShell 7 is not installed, and the PowerShell tests are skipped"
elif [ $pwsh_missing -eq 1 ]; then
    echo "Installing PowerShell $pwsh_version into $pwsh_dir"
    rm -rf "$pwsh_dir"
    dotnet tool install PowerShell --version "$pwsh_version" --tool-path "$pwsh_dir"
fi
echo "setup: everything is in place"
