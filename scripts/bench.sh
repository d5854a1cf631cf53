#!/usr/bin/env bash
# Builds the benchmarks in a release tree (build-bench/) and runs them.
# Not part of the tests. Pass a filter to run only some: scripts/bench.sh HistoryStore
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --check --bench || scripts/setup.sh --bench
cmake -G Ninja -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBRENVIK_BENCHMARKS=ON -DBRENVIK_WIDGET_TESTS=OFF >/dev/null
ninja -C build-bench benchmarks
export QT_QPA_PLATFORM=offscreen
for b in build-bench/bench/*; do
    [ -x "$b" ] && [ -f "$b" ] || continue
    echo "==== $(basename "$b")"
    "$b" ${1:+--benchmark_filter="$1"}
done
