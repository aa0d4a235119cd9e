#!/usr/bin/env bash
# Runs the fuzz target of the extraction path, FUZZ_TREE/extract-fuzzer, in one of two ways:
#   replay FUZZ_TREE
#     once on every input in tests/fuzz/regressions/ and every archive of the hostile corpus in
#     FUZZ_TREE/hostile/; fails at the first that crashes, leaks, hangs, runs out of memory or
#     draws a sanitizer report. libFuzzer names each input before it runs it, so the output names
#     the culprit.
#   explore FUZZ_TREE SECONDS
#     fuzzes for SECONDS with the ZIP dictionary, seeded from the same inputs and from the working
#     corpus FUZZ_TREE/corpus/, to which inputs that reach new code are added. A finding is
#     written into tests/fuzz/regressions/, which the replay takes from then on, and ends the run
#     with exit code 1. libFuzzer's output goes to FUZZ_TREE/fuzz.log; the terminal gets one step
#     line and the figures, or the finding.
# usage: fuzz.sh replay FUZZ_TREE | explore FUZZ_TREE SECONDS
set -euo pipefail

fuzz_dir=$(cd "$(dirname "$0")" && pwd)
source "$fuzz_dir/../../scripts/steps.sh"
regressions=$fuzz_dir/regressions

# An input that runs longer than 30 s hangs; one that needs more than 2 GiB would exhaust the
# address space of the 32-bit launcher.
libfuzzer_options=(-timeout=30 -rss_limit_mb=2048)
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

replay() {
  local inputs=("$regressions"/* "$hostile"/*.zip)
  "$fuzzer" "${libfuzzer_options[@]}" "${inputs[@]}"
  echo "replayed ${#inputs[@]} inputs: none broke the extraction path"
}

# One of the figures that -print_final_stats=1 leaves at the end of the log.
final_stat() { sed -n "s/^stat::$1: *//p" "$log"; }

explore() {
  local seconds=$1
  mkdir -p "$corpus"
  if ! run_step "fuzzing the extraction path for ${seconds}s" "$log" \
    "$fuzzer" "${libfuzzer_options[@]}" -dict="$fuzz_dir/zip.dict" -max_total_time="$seconds" \
    -artifact_prefix="$regressions/" -print_final_stats=1 "$corpus" "$regressions" "$hostile"; then
    sed -n 's/^SUMMARY: /zipstart: /p' "$log" >&2
    echo "zipstart: the finding, replayed by ./zipstart test from now on:" \
      "$(sed -n 's/.*Test unit written to //p' "$log")" >&2
    return 1
  fi
  echo "zipstart: no finding in $(final_stat number_of_executed_units) inputs" \
    "($(final_stat average_exec_per_sec) a second); the working corpus holds" \
    "$(find "$corpus" -type f | wc -l) ($corpus/)"
}

case ${1:-}:$# in
  replay:2 | explore:3) ;;
  *)
    sed -n 's/^# usage: //p' "$0" >&2
    exit 2
    ;;
esac
tree=$2
fuzzer=$tree/extract-fuzzer
hostile=$tree/hostile
corpus=$tree/corpus
log=$tree/fuzz.log
"$1" "${@:3}"
