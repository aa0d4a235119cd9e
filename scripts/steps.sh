# Sourced by the zipstart scripts: where the cache lies, and how a long step reports itself.
# A step's output goes to a log file; the terminal gets one line naming the step, its log and its
# duration, or, when the step fails, the tail of its log and the log's path.

zipstart_cache=${ZIPSTART_CACHE:-$HOME/.cache/zipstart}
zipstart_logs=$zipstart_cache/logs
failure_tail_lines=40

# Prints a duration in seconds as "41s" or "2m31s".
format_duration() {
  local seconds=$1
  if ((seconds < 60)); then
    printf '%ds' "$seconds"
  else
    printf '%dm%02ds' $((seconds / 60)) $((seconds % 60))
  fi
}

# Runs COMMAND with its output in LOG (replaced, its folder created) and no input, and prints
# "zipstart: WHAT (log: LOG)… 2m31s" on stderr. COMMAND runs in a subshell with errexit on, so a
# shell function stops at its first failing command. Returns COMMAND's status.
# usage: run_step WHAT LOG COMMAND [ARGUMENT...]
run_step() {
  local what=$1 log=$2 start=$SECONDS status
  shift 2
  mkdir -p "$(dirname "$log")"
  printf 'zipstart: %s (log: %s)… ' "$what" "$log" >&2
  # errexit is ignored inside anything that is itself tested (`||`, `if`): run the step untested.
  set +e
  (
    set -e
    "$@"
  ) >"$log" 2>&1 </dev/null
  status=$?
  set -e
  if ((status == 0)); then
    format_duration $((SECONDS - start)) >&2
    echo >&2
  else
    printf 'failed after %s (exit code %d); the last %d lines of its log:\n' \
      "$(format_duration $((SECONDS - start)))" "$status" "$failure_tail_lines" >&2
    tail -n "$failure_tail_lines" "$log" >&2
    echo "zipstart: the whole log is $log" >&2
  fi
  return "$status"
}
