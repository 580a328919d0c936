#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the benchmarks in Release and runs every one of them, each beside its floor measured in
# the same run, and prints medians and their ratios to the floor:
#   decode_bench       decoding a text beside a plain scan for the CR LF breaks of the same
#                      text, for the CR LF text and as a text widget holds it (CPU time)
#   chart_bench        a plot of 100 rows beside a repaint alone
#   marks_bench        the paste box with its marks beside the same box without them
#   keystroke_bench    the window beside a bare text box, by keystroke and paste
#   listening_bench    a line appended while listening beside a bare box's append, the listening
#                      strip's share of a core beside a bare widget, a 9-minute recording opened
#                      beside the CW decoder alone
#   startup_footprint  start-up and peak memory beside bare Qt widgets (prints its own ratios)
# The widget benchmarks run offscreen, and report wall-clock time.
#
#   scripts/bench.sh [--benchmark_filter=REGEX ...]
#
# Extra arguments go to every Google Benchmark program. BENCH_BUILD names the build folder
# (default build-bench); BENCH_PROGRAMS the programs to run (default: all six, in this order);
# BENCH_REPETITIONS the runs of each benchmark (default 9 for decoding, 5 for the widgets).
# Then the CW decoder's sensitivity and speed beside multimon-ng (scripts/cw-sensitivity.sh;
# BENCH_CW=0 leaves it out).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

bash scripts/install-deps.sh
build=${BENCH_BUILD:-build-bench}
bash scripts/build.sh "$build" -DCMAKE_BUILD_TYPE=Release -DKORVANTEL_BUILD_BENCHMARKS=ON \
    -DBUILD_TESTING=OFF
make_work

# run PROGRAM REPETITIONS [ARGUMENTS]: the program's medians, as CSV, in $work/PROGRAM.csv
run() {
    local program=$1 repetitions=${BENCH_REPETITIONS:-$2} start=$SECONDS
    shift 2
    echo
    echo "== $program: medians of $repetitions runs"
    "$build/bench/$program" --benchmark_repetitions="$repetitions" \
        --benchmark_report_aggregates_only=true --benchmark_out="$work/$program.csv" \
        --benchmark_out_format=csv "$@" >"$work/$program.log" 2>&1 ||
        { tail -n 20 "$work/$program.log" >&2; fail "$program failed"; }
}
# The medians of a run: "NAME TIME UNIT" per benchmark, NAME without Google Benchmark's own
# suffixes (iterations:N, real_time), TIME the CSV's column $1 (3 wall clock, 4 CPU time).
medians() {
    awk -F, -v column="$1" '/_median"?,/ {
        n = split($1, part, "/"); name = ""
        for (i = 1; i <= n; ++i) {
            gsub(/"/, "", part[i]); sub(/_median$/, "", part[i])
            if (part[i] ~ /^(iterations|repeats|threads):|^(real|manual)_time$/) continue
            name = name (name == "" ? "" : "/") part[i]
        }
        print name, $column, $5
    }' "$2"
}
# Each benchmark beside the floor: FLOOR is a benchmark's name, or "/0" for the same benchmark
# with 0 as its first argument (the bare subject; 1 is ours). Benchmarks without a floor in the
# run are listed with their medians alone.
ratios() {
    local floor=$1
    awk -v floor="$floor" '
        { time[$1] = $2; unit = $3; order[++n] = $1 }
        END {
            printf "%-40s %14s %14s %8s\n", "benchmark", "floor", "median", "ratio"
            for (i = 1; i <= n; ++i) {
                name = order[i]; base = ""
                if (floor == "/0") {
                    # The subject is the first argument: NAME/0/... the floor, NAME/1/... ours.
                    k = split(name, part, "/")
                    if (part[2] == "0") continue
                    if (part[2] == "1") {
                        base = part[1] "/0"
                        for (j = 3; j <= k; ++j) base = base "/" part[j]
                    }
                } else if (name != floor) base = floor
                if (base != "" && (base in time))
                    printf "%-40s %11.3f %s %11.3f %s %8.2f\n", name, time[base], unit, time[name], unit, time[name] / time[base]
                else
                    printf "%-40s %14s %11.3f %s %8s\n", name, "-", time[name], unit, "-"
            }
        }'
}

for program in ${BENCH_PROGRAMS:-decode_bench chart_bench marks_bench keystroke_bench listening_bench startup_footprint}; do
    start=$SECONDS
    case $program in
        decode_bench)
            run decode_bench 9 "$@"
            echo "ratio = time / baseline time on the same text (CPU time)"
            medians 4 "$work/decode_bench.csv" | awk '
                {
                    split($1, part, "/")  # what/kind/size
                    key = part[2] "/" part[3]
                    time[part[1], key] = $2; unit = $3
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
                }'
            ;;
        chart_bench)
            run chart_bench 5 "$@"
            medians 3 "$work/chart_bench.csv" | ratios BM_RepaintOnly
            ;;
        marks_bench | keystroke_bench)
            run "$program" 5 --benchmark_enable_random_interleaving=true "$@"
            echo "floor: the same benchmark on the bare box (/0); /1 is with marks, or the window"
            medians 3 "$work/$program.csv" | ratios /0
            ;;
        listening_bench)
            run listening_bench 5 "$@"
            echo "wall clock; floor /0: the bare box's append, the CW decoder alone on the file"
            medians 3 "$work/listening_bench.csv" | grep -v '^Strip' | ratios /0
            echo "CPU time of the window's thread per second of audio (10 ms = 1 % of a core);"
            echo "floor /0: a bare widget of the strip's size painted as often"
            medians 4 "$work/listening_bench.csv" | grep '^Strip/' | ratios /0
            echo "the decoder's thread, per second of audio: floor /0 the CW decoder alone," \
                "/1 with the strip's waterfall and level"
            medians 4 "$work/listening_bench.csv" | grep '^StripWorker' | ratios /0
            ;;
        startup_footprint)
            echo
            echo "== startup_footprint"
            "$build/bench/startup_footprint"
            ;;
        *) fail "no benchmark program $program" ;;
    esac
    took "$program" "$start"
done

if [[ "${BENCH_CW:-1}" != 0 ]]; then
    echo
    CW_BENCH_BUILD="$build" bash scripts/cw-sensitivity.sh
fi
