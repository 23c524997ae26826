#!/usr/bin/env bash
# Runs the tips file fuzzer for a bounded time on a copy of the seed corpus, so that the
# inputs it adds never land in the source tree:  run_fuzzer.sh FUZZER SEEDS SECONDS
set -euo pipefail
fuzzer=$1 seeds=$2 seconds=$3
artifacts=$PWD/fuzz-artifacts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$seeds" "$work/corpus"
mkdir -p "$artifacts"
"$fuzzer" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work/corpus"
