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

# The compiler cache lives outside the clone, so a fresh clone (as CI makes)
# finds what earlier builds in any folder cached; the build keys it on paths
# relative to the clone (see CMakeLists.txt).
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/brenvik-ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
export QT_QPA_PLATFORM=offscreen

# Every step ends in one summary line: PASS, FAIL or SKIPPED, the time it
# took since the step (or the previous line of the same step) began, and for
# a skip the reason. A step that is added calls step, then record or record_skip.
declare -a summary=()
status=0
started=$SECONDS
script_started=$SECONDS
minutes() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
line() { # word, name
    summary+=("$(printf '%-8s %6s  %s' "$1" "$(minutes $((SECONDS - started)))" "$2")")
    started=$SECONDS
}
record() { # name, exit code
    if [ "$2" -eq 0 ]; then line PASS "$1"; else line FAIL "$1"; status=1; fi
}
record_skip() { # name, reason
    line SKIPPED "$1: $2"
}
step() { echo; echo "==== $1"; started=$SECONDS; }

# CTest writes a JUnit file beside its log; the summary reads every test's
# outcome from it, so a skipped test or case is listed with its reason.
junit_files=()
run_ctest() { # build folder, CTest arguments...
    local folder=$1
    shift
    junit_files+=("$folder=$folder/ctest.xml")
    rm -f "$folder/ctest.xml"
    ctest --test-dir "$folder" --output-on-failure --output-junit "$root/$folder/ctest.xml" \
        --test-output-size-passed 200000 "$@" 2>&1 | tee "$folder/ctest.log"
    return "${PIPESTATUS[0]}"
}

# Light optimisation and line tables only: compiling dominates this script's
# time, and the tests need neither full optimisation nor full debug info.
# Under the sanitizers, optimising costs more than a third of the compile
# time and saves only a quarter of the tests' time, so that build is not
# optimised at all.
light_flags="-O1 -g1"
sanitizer_flags="-O0 -g1"

# Many tests spend most of their time waiting (for a time-out, a child
# process, a timer), so twice as many run at once as there are processors.
test_jobs=$((jobs * 2))

# The native library's window tests draw on an X display under Wine. Without
# one, a virtual display is started for them (it tells its number once ready)
# and stopped afterwards; without Xvfb those tests are skipped.
xvfb_pid=
start_virtual_display() {
    [ -n "${DISPLAY:-}" ] && return
    if ! command -v Xvfb >/dev/null; then
        record_skip "Virtual display" "Xvfb is not installed: the overlay window tests are skipped"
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

# Batches of sources compile a tree from nothing in about half the processor
# time, but the batch files CMake writes name each source by its absolute
# path, which every test assertion records (__FILE__), so a clone in another
# folder finds few of them in the cache. A cache
# that already holds one-file results (a developer's builds) keeps being used
# one file per compile; an empty one gets batches, and the cache remembers the
# choice, so that later runs from it never switch and rebuild everything.
mode_file=$CCACHE_DIR/brenvik-build-mode
if [ -f "$mode_file" ]; then
    unity=$(cat "$mode_file")
elif [ -n "$(find "$CCACHE_DIR" -type f -name '*R' -print -quit 2>/dev/null)" ]; then
    unity=OFF
else
    unity=ON
fi
[ "$unity" = ON ] || unity=OFF
mkdir -p "$CCACHE_DIR" && echo "$unity" >"$mode_file"
echo "Compiler cache $CCACHE_DIR: $([ $unity = ON ] && echo "sources compiled in batches" || echo "one compile per source")"

step "Linux build (build/)"
cmake -G Ninja -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$light_flags" -DBRENVIK_UNITY_BUILD=$unity >/dev/null \
    && ninja -C build -j"$jobs"
build_rc=$?
record "Linux build" $build_rc

if [ $build_rc -eq 0 ]; then
    step "Tests (build/)"
    run_ctest build -j"$test_jobs" --timeout 600 -E "$pwsh_tests"
    record "Tests" $?
else
    record_skip "Tests" "the Linux build failed"
fi

step "Sanitizer build (build-asan/): unit tests under ASan and UBSan"
cmake -G Ninja -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="$sanitizer_flags" -DBRENVIK_SANITIZE=ON -DBRENVIK_WIDGET_TESTS=OFF \
    -DBRENVIK_UNITY_BUILD=$unity >/dev/null \
    && ninja -C build-asan -j"$jobs" unit_tests
asan_rc=$?
record "Sanitizer build" $asan_rc
if [ $asan_rc -eq 0 ]; then
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_ctest build-asan -L unit -j"$test_jobs" --timeout 900 -E "$pwsh_tests"
    record "Sanitizer tests" $?
else
    record_skip "Sanitizer tests" "the sanitizer build failed"
fi

if [ -f native/CMakeLists.txt ] || compgen -G "src/system/win32/*_win.cpp" >/dev/null; then
    step "Windows cross build (build-win/) and its tests under Wine"
    export WINEPREFIX="$root/build-win/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    cmake -G Ninja -S . -B build-win -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DBRENVIK_NATIVE_ONLY=ON -DBRENVIK_UNITY_BUILD=$unity >/dev/null \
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
        run_ctest build-win --timeout 600
        record "Windows tests under Wine" $?
        wineserver -k >/dev/null 2>&1 || true
        stop_virtual_display
    else
        record_skip "Windows tests under Wine" "the Windows cross build failed"
    fi
else
    record_skip "Windows cross build" "no native library and no Win32 sources in this tree"
fi

step "PowerShell 7: the daemon against a real PowerShell, every shipped script in the harness"
if [ -n "$pwsh_skip" ]; then
    echo "$pwsh_skip"
    record_skip "Daemon against PowerShell 7" "$pwsh_skip"
    record_skip "PowerShell script harness" "$pwsh_skip"
else
    if [ $build_rc -eq 0 ]; then
        BRENVIK_SOURCE_DIR=$root BRENVIK_BIN_DIR=$root/build/bin build/tests/brenvik_system_tests --gtest_filter='PowerShellDaemonOnPwsh.*' --gtest_color=no 2>&1 | tee build/pwsh-daemon.log
        pwsh_rc=${PIPESTATUS[0]}
        # A test that skipped itself did not pass.
        if [ "$pwsh_rc" -eq 0 ] && grep -q '^\[  SKIPPED \]' build/pwsh-daemon.log; then pwsh_rc=1; fi
        record "Daemon against PowerShell 7" "$pwsh_rc"
    else
        record_skip "Daemon against PowerShell 7" "the Linux build failed"
    fi
    "$BRENVIK_PWSH" -NoLogo -NoProfile -NonInteractive -File tests/powershell/run_harness.ps1
    record "PowerShell script harness" $?
fi

step "PowerShell script check"
node scripts/check_scripts.mjs && node --test scripts/
record "PowerShell script check" $?

echo
echo "==== Summary"
node scripts/test_summary.mjs "${junit_files[@]}" || status=1
printf '%s\n' "${summary[@]}"
echo "Total time $(minutes $((SECONDS - script_started))) on $(nproc) processors"
exit $status
