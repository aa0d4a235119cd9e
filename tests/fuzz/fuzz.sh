#!/usr/bin/env bash
# Runs the fuzz targets, in one of two ways:
#   FUZZ_TREE/extract-fuzzer, the extraction path, on archives;
#   FUZZ_TREE/inspect-fuzzer, the image reader that `zipstart inspect` and `pack --stub` use, on
#   images.
#   replay FUZZ_TREE
#     each target once on every input of its regressions folder (tests/fuzz/regressions/, and
#     tests/fuzz/image-regressions/) and its seeds (the hostile corpus in FUZZ_TREE/hostile/ for
#     the extraction); fails at the first input that crashes, leaks, hangs, runs out of memory or
#     draws a sanitizer report. libFuzzer names each input before it runs it, so the output names
#     the culprit.
#   explore FUZZ_TREE SECONDS
#     fuzzes each target for half of SECONDS, seeded from the same inputs and from its working
#     corpus (FUZZ_TREE/corpus/, FUZZ_TREE/corpus-inspect/), to which inputs that reach new code
#     are added; the extraction with the ZIP dictionary, the image reader also from the MinGW
#     images of the host tree, if it was built. A finding is written into the target's regressions
#     folder, which the replay takes from then on, and ends the run with exit code 1. libFuzzer's
#     output goes to FUZZ_TREE/fuzz.log (fuzz-inspect.log); the terminal gets one step line and
#     the figures, or the finding.
# usage: fuzz.sh replay FUZZ_TREE | explore FUZZ_TREE SECONDS
set -euo pipefail

fuzz_dir=$(cd "$(dirname "$0")" && pwd)
source "$fuzz_dir/../../scripts/steps.sh"

# An input that runs longer than 30 s hangs; one that needs more than 2 GiB would exhaust the
# address space of the 32-bit launcher.
libfuzzer_options=(-timeout=30 -rss_limit_mb=2048)
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# Sets what one target works with: its program, its words, its findings, its seeds (as files for
# the replay, as folders for libFuzzer's exploration), corpus, log and the libFuzzer options of its
# kind of input.
select_target() {
  case $1 in
    extract)
      fuzzer=$tree/extract-fuzzer what="the extraction path" regressions=$fuzz_dir/regressions
      seeds=("$tree"/hostile/*.zip) seed_folders=("$tree/hostile") corpus=$tree/corpus log=$tree/fuzz.log
      explore_options=(-dict="$fuzz_dir/zip.dict")
      ;;
    inspect)
      fuzzer=$tree/inspect-fuzzer what="the image reader" regressions=$fuzz_dir/image-regressions
      seeds=() seed_folders=() corpus=$tree/corpus-inspect log=$tree/fuzz-inspect.log explore_options=()
      local host_images=$tree/../host/tests/host/fixtures
      if [[ -d $host_images ]]; then seeds=("$host_images"/*.exe) seed_folders=("$host_images"); fi
      ;;
  esac
}

replay() {
  for target in extract inspect; do
    select_target "$target"
    local inputs=("$regressions"/* "${seeds[@]}")
    "$fuzzer" "${libfuzzer_options[@]}" "${inputs[@]}"
    echo "replayed ${#inputs[@]} inputs: none broke $what"
  done
}

# One of the figures that -print_final_stats=1 leaves at the end of the log.
final_stat() { sed -n "s/^stat::$1: *//p" "$log"; }

explore() {
  local seconds=$(($1 / 2 > 0 ? $1 / 2 : 1))
  for target in extract inspect; do
    select_target "$target"
    mkdir -p "$corpus"
    if ! run_step "fuzzing $what for ${seconds}s" "$log" \
      "$fuzzer" "${libfuzzer_options[@]}" "${explore_options[@]}" -max_total_time="$seconds" \
      -artifact_prefix="$regressions/" -print_final_stats=1 "$corpus" "$regressions" "${seed_folders[@]}"; then
      sed -n 's/^SUMMARY: /zipstart: /p' "$log" >&2
      echo "zipstart: the finding, replayed by ./zipstart test from now on:" \
        "$(sed -n 's/.*Test unit written to //p' "$log")" >&2
      return 1
    fi
    echo "zipstart: no finding in $what in $(final_stat number_of_executed_units) inputs" \
      "($(final_stat average_exec_per_sec) a second); the working corpus holds" \
      "$(find "$corpus" -type f | wc -l) ($corpus/)"
  done
}

case ${1:-}:$# in
  replay:2 | explore:3) ;;
  *)
    sed -n 's/^# usage: //p' "$0" >&2
    exit 2
    ;;
esac
tree=$2
"$1" "${@:3}"
