#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the benchmarks in Release and runs them with repetitions, then prints the median CPU
# time of decoding each text beside the baseline (a plain scan for the CR LF breaks of the same
# text, measured in the same run) and their ratio, for the CR LF text and for the same text as a
# text widget holds it (paragraph separators for line breaks). Extra arguments go to the
# benchmark program: scripts/bench.sh [--benchmark_filter=REGEX ...]. BENCH_BUILD names the
# build folder (default build-bench). Then the CW decoder's sensitivity and speed beside
# multimon-ng (scripts/cw-sensitivity.sh; BENCH_CW=0 leaves it out).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=${BENCH_BUILD:-build-bench}
bash scripts/build.sh "$build" -DCMAKE_BUILD_TYPE=Release -DKORVANTEL_BUILD_BENCHMARKS=ON \
    -DKORVANTEL_BUILD_WINDOW=OFF

results=$(mktemp)
trap 'rm -f "$results"' EXIT
"$build"/bench/decode_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
    --benchmark_out="$results" --benchmark_out_format=csv "$@"

echo
echo "Medians of 9 runs (CPU time); ratio = time / baseline time on the same text"
awk -F, '
    /_median"?,/ {
        name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
        split(name, part, "/")  # what/kind/size
        key = part[2] "/" part[3]
        time[part[1], key] = $4; unit = $5
        if (!(key in seen)) { seen[key] = 1; order[++n] = key }
    }
    END {
        printf "%-16s %14s %14s %14s %14s %8s %8s %8s\n", "text", "baseline", "split", \
            "decode", "displayed", "split/b", "decode/b", "displ/b"
        for (i = 1; i <= n; ++i) {
            k = order[i]; b = time["LineBreaks", k]
            if (b == "") continue
            printf "%-16s %11.0f %s %11.0f %s %11.0f %s %11.0f %s %8.2f %8.2f %8.2f\n", k, \
                b, unit, time["Split", k], unit, time["Decode", k], unit, \
                time["DecodeDisplayed", k], unit, time["Split", k] / b, \
                time["Decode", k] / b, time["DecodeDisplayed", k] / b
        }
    }' "$results"

if [[ "${BENCH_CW:-1}" != 0 ]]; then
    echo
    CW_BENCH_BUILD="$build" bash scripts/cw-sensitivity.sh
fi
