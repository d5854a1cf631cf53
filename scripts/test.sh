#!/usr/bin/env bash
# The one test command: installs what is missing, builds the Linux tree and runs
# every test, runs the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, cross-builds the Windows pieces and runs their
# tests under Wine, runs the daemon against PowerShell 7 and every shipped
# script in the PowerShell harness, parses every PowerShell script, and ends
# with a summary.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

if ! scripts/setup.sh --check; then
    scripts/setup.sh || exit 1
fi

export CCACHE_DIR=${CCACHE_DIR:-$root/.ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
export QT_QPA_PLATFORM=offscreen

declare -a summary=()
status=0
record() { # name, exit code
    if [ "$2" -eq 0 ]; then summary+=("PASS  $1"); else summary+=("FAIL  $1"); status=1; fi
}
skipped() { # name, reason
    summary+=("SKIPPED  $1: $2")
}
ctest_summary() { # log file
    grep -E '^[0-9]+% tests passed|^The following tests FAILED|^\s+[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess|Exception|Not Run)' "$1" || true
}

step() { echo; echo "==== $1"; }

# Light optimisation and line tables only: compiling dominates this script's
# time, and the tests need neither full optimisation nor full debug info.
light_flags="-O1 -g1"

# The native library's window tests draw on an X display under Wine. Without
# one, a virtual display is started for them (it tells its number once ready)
# and stopped afterwards; without Xvfb those tests are skipped.
xvfb_pid=
start_virtual_display() {
    [ -n "${DISPLAY:-}" ] && return
    if ! command -v Xvfb >/dev/null; then
        echo "Xvfb is not installed: the overlay window tests are skipped" >&2
        return
    fi
    local ready
    ready=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$ready" >/dev/null 2>&1 </dev/null &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$ready" ] && break
        sleep 0.1
    done
    if [ -s "$ready" ]; then
        export DISPLAY=":$(head -n1 "$ready")"
    else
        kill "$xvfb_pid" 2>/dev/null
        xvfb_pid=
        record "Virtual display (Xvfb did not start)" 1
    fi
    rm -f "$ready"
}
stop_virtual_display() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=
        unset DISPLAY
    fi
}

# PowerShell 7, a .NET tool that scripts/setup.sh installs where dotnet
# exists. BRENVIK_PWSH tells the daemon's tests which one to start (empty:
# none, and they skip).
pwsh_skip=
if ! command -v dotnet >/dev/null 2>&1; then
    pwsh_skip="no dotnet on this machine, so no PowerShell 7"
elif [ ! -x .tools/pwsh/pwsh ]; then
    pwsh_skip="PowerShell 7 is not installed in .tools/pwsh (scripts/setup.sh installs it)"
fi
if [ -z "$pwsh_skip" ]; then export BRENVIK_PWSH=$root/.tools/pwsh/pwsh; else export BRENVIK_PWSH=; fi
export POWERSHELL_TELEMETRY_OPTOUT=1 POWERSHELL_UPDATECHECK=Off
# The daemon's tests against PowerShell 7 run in their own step below.
pwsh_tests='^PowerShellDaemonOnPwsh\.'

step "Linux build (build/)"
cmake -G Ninja -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$light_flags" >/dev/null \
    && ninja -C build -j"$jobs"
build_rc=$?
record "Linux build" $build_rc

if [ $build_rc -eq 0 ]; then
    step "Tests (build/)"
    ctest --test-dir build -j"$jobs" --timeout 600 --output-on-failure -E "$pwsh_tests" 2>&1 | tee build/ctest.log
    record "Tests" "${PIPESTATUS[0]}"
fi

step "Sanitizer build (build-asan/): unit tests under ASan and UBSan"
cmake -G Ninja -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="$light_flags" -DBRENVIK_SANITIZE=ON -DBRENVIK_WIDGET_TESTS=OFF >/dev/null \
    && ninja -C build-asan -j"$jobs" unit_tests
asan_rc=$?
record "Sanitizer build" $asan_rc
if [ $asan_rc -eq 0 ]; then
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-asan -L unit -j"$jobs" --timeout 900 --output-on-failure -E "$pwsh_tests" 2>&1 | tee build-asan/ctest.log
    record "Sanitizer tests" "${PIPESTATUS[0]}"
fi

if [ -f native/CMakeLists.txt ] || compgen -G "src/system/win32/*_win.cpp" >/dev/null; then
    step "Windows cross build (build-win/) and its tests under Wine"
    export WINEPREFIX="$root/build-win/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    cmake -G Ninja -S . -B build-win -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DBRENVIK_NATIVE_ONLY=ON >/dev/null \
        && ninja -C build-win -j"$jobs"
    win_rc=$?
    record "Windows cross build" $win_rc
    if [ $win_rc -eq 0 ]; then
        start_virtual_display
        [ -d "$WINEPREFIX" ] || wineboot --init >/dev/null 2>&1
        # Wine's server and services start once here, outside CTest: services
        # started by a test would keep its output open and stall every test.
        wineserver -p >/dev/null 2>&1 </dev/null
        wine wineboot >/dev/null 2>&1 </dev/null
        ctest --test-dir build-win --timeout 600 --output-on-failure 2>&1 | tee build-win/ctest.log
        record "Windows tests under Wine" "${PIPESTATUS[0]}"
        wineserver -k >/dev/null 2>&1 || true
        stop_virtual_display
    fi
fi

step "PowerShell 7: the daemon against a real PowerShell, every shipped script in the harness"
if [ -n "$pwsh_skip" ]; then
    echo "$pwsh_skip"
    skipped "Daemon against PowerShell 7" "$pwsh_skip"
    skipped "PowerShell script harness" "$pwsh_skip"
else
    if [ $build_rc -eq 0 ]; then
        BRENVIK_SOURCE_DIR=$root BRENVIK_BIN_DIR=$root/build/bin build/tests/brenvik_system_tests --gtest_filter='PowerShellDaemonOnPwsh.*' --gtest_color=no 2>&1 | tee build/pwsh-daemon.log
        pwsh_rc=${PIPESTATUS[0]}
        # A test that skipped itself did not pass.
        if [ "$pwsh_rc" -eq 0 ] && grep -q '^\[  SKIPPED \]' build/pwsh-daemon.log; then pwsh_rc=1; fi
        record "Daemon against PowerShell 7" "$pwsh_rc"
    else
        skipped "Daemon against PowerShell 7" "the Linux build failed"
    fi
    "$BRENVIK_PWSH" -NoLogo -NoProfile -NonInteractive -File tests/powershell/run_harness.ps1
    record "PowerShell script harness" $?
fi

step "PowerShell script check"
node scripts/check_scripts.mjs && node --test scripts/
record "PowerShell script check" $?

echo
echo "==== Summary"
for f in build/ctest.log build-asan/ctest.log build-win/ctest.log; do
    if [ -f "$f" ]; then echo "-- $f"; ctest_summary "$f"; fi
done
printf '%s\n' "${summary[@]}"
exit $status
