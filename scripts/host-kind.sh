#!/usr/bin/env bash
# Tells which images the tests can run on this host, by running a 32-bit Linux program rather
# than asking which packages are installed: Debian's Wine runs 32-bit Windows programs only
# through its 32-bit Linux loader, which fails with "Exec format error" where the kernel runs
# 64-bit user code only. Prints one word:
#   32bit           the host runs 32-bit programs: the tests run the 32-bit product images
#   64bit-only      it does not: the tests run a 64-bit twin built from the same sources
#   twin-requested  it does, but ZIPSTART_TWIN=1 asks for the twin (to try that path here)
# usage: host-kind.sh [DIR]   DIR: where the probe program is written (must allow execution;
#                             default: a temporary folder)
set -euo pipefail

probe_exit_code=42

# A complete static i386 Linux program: an ELF header, one loadable segment holding the whole
# file at 0x08048000, and the code at 0x08048054: mov ebx, <code>; mov eax, 1 (exit); int 0x80.
write_i386_probe() {
  printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00'  # 32-bit, little-endian, ELF 1
  printf '\x02\x00\x03\x00\x01\x00\x00\x00'                          # executable, i386, version 1
  printf '\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00'          # entry, program headers at 52, no sections
  printf '\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00'  # flags, sizes, one program header
  printf '\x01\x00\x00\x00\x00\x00\x00\x00'                          # loadable, from file offset 0
  printf '\x00\x80\x04\x08\x00\x80\x04\x08\x60\x00\x00\x00\x60\x00\x00\x00'  # addresses, 96 bytes in file and memory
  printf '\x05\x00\x00\x00\x00\x10\x00\x00'                          # read and execute, page-aligned
  printf "\\xbb\\x$(printf %02x "$probe_exit_code")\\x00\\x00\\x00"
  printf '\xb8\x01\x00\x00\x00\xcd\x80'
}

# A binfmt_misc handler for i386 programs (qemu-i386 user emulation) would run the probe where
# the kernel cannot: such a host counts as 64-bit only, and its 32-bit Wine is the emulated one
# that scripts/emulated-wine.sh sets up.
i386_is_emulated() {
  local entry
  for entry in /proc/sys/fs/binfmt_misc/*; do
    [ -f "$entry" ] || continue
    # The magic of a 32-bit little-endian ELF file whose machine (offset 18) is i386.
    grep -qx enabled "$entry" && grep -q '^magic 7f454c4601.\{26\}0300' "$entry" && return 0
  done
  return 1
}

runs_32bit_programs() {
  local dir probe status=0
  dir=$(mktemp -d "${1:-${TMPDIR:-/tmp}}/host-kind-XXXXXX")
  probe=$dir/exit-$probe_exit_code
  write_i386_probe >"$probe"
  chmod +x "$probe"
  # In a subshell: a shell reports a crashed child on its own error output.
  ("$probe") 2>/dev/null || status=$?
  rm -rf "$dir"
  [ "$status" = "$probe_exit_code" ] && ! i386_is_emulated
}

if ! runs_32bit_programs "${1:-}"; then
  echo 64bit-only
elif [ "${ZIPSTART_TWIN:-}" = 1 ]; then
  echo twin-requested
else
  echo 32bit
fi
