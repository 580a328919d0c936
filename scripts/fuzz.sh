#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60) on a temporary
# copy of its seed corpus, so nothing is written into the work tree. Fails if a target finds
# a crash, a sanitizer report or a broken invariant: scripts/fuzz.sh [SECONDS].
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
bash scripts/install-deps.sh
bash scripts/build.sh build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORVANTEL_BUILD_FUZZERS=ON -DKORVANTEL_BUILD_WINDOW=OFF -DBUILD_TESTING=OFF

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for target in HexToIntFuzz DecodeFuzz FrameIndexFuzz CwStreamFuzz CwFileFuzz; do
    mkdir -p "$work/$target/corpus" "$work/$target/artifacts"
    cp fuzz/corpus/"$target"/* "$work/$target/corpus/"
    echo "== $target, $seconds s"
    if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        build-fuzz/fuzz/"$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$work/$target/artifacts/" "$work/$target/corpus" \
        >"$work/$target/log" 2>&1; then
        status=1
        tail -n 60 "$work/$target/log"
        for artifact in "$work/$target/artifacts"/*; do
            [[ -e "$artifact" ]] || continue
            echo "-- input that failed ($artifact, hex):"
            od -An -tx1 -v "$artifact" | head -n 20
        done
        echo "FAILED: $target"
    else
        grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::average_exec_per_sec)' \
            "$work/$target/log" || true
    fi
done
exit "$status"
