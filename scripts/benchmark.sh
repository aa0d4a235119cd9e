#!/usr/bin/env bash
# Builds a large payload (half compressible text, half random bytes, in many files) and times the
# launcher on it under Wine. Prints figures; asserts nothing.
# usage: benchmark.sh BUILD_DIR [MIB] [RUNS]
set -euo pipefail

build=$(cd "$1" && pwd)
mib=${2:-256}
runs=${3:-3}
folder=$build/benchmark
rm -rf "$folder"
mkdir -p "$folder"
win() { printf 'Z:%s' "${1//\//\\}"; }

/usr/bin/python3 - "$build/tests/probe.exe" "$folder/payload.zip" "$mib" <<'PY'
import random, sys, zipfile
probe, output, mib = sys.argv[1], sys.argv[2], int(sys.argv[3])
rng = random.Random(1)
words = [bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9))) for _ in range(2000)]
with zipfile.ZipFile(output, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as archive:
    archive.write(probe, "setup.exe")
    for i in range(mib):
        if i % 2:
            data = rng.randbytes(1 << 20)
        else:
            data = b" ".join(rng.choice(words) for _ in range(200000))[: 1 << 20]
        archive.writestr(f"data/{i // 64:03d}/file-{i:05d}.bin", data)
PY
echo "Payload of $mib MiB in $mib files; $runs runs under Wine:"
"$build/wine-run.sh" "$build/tests/benchmark.exe" "$(win "$build/launcher.exe")" "$(win "$folder/payload.zip")" \
  "$(win "$folder")" "$runs"
rm -rf "$folder"
