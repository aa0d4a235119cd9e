#!/usr/bin/env bash
# The main job as a setup author does it: packs the bundled sample folder into a setup launcher
# with `zipstart pack`, runs that under Wine, then shows `zipstart inspect` of it.
# usage: demo.sh PROGRAMS_DIR HOST_DIR   (the Windows tree whose launcher runs here; the host tree)
set -euo pipefail

programs=$(cd "$1" && pwd)
packer=$(cd "$2" && pwd)/zipstart
demo=$programs/demo
rm -rf "$demo"
mkdir -p "$demo/Sample"

# The sample folder as an author has it: their files, and the setup program (the probe stands in).
cp -R res/sample/files/. "$demo/Sample/"
cp "$programs/tests/probe.exe" "$demo/Sample/$(cat res/sample/target.txt)"

echo "Packing res/sample/files with $(basename "$programs/launcher.exe") as the stub:"
echo "  zipstart pack Sample --run $(cat res/sample/target.txt) --args '$(cat res/sample/arguments.txt)' -o Sample-Setup.exe"
"$packer" pack "$demo/Sample" --run "$(cat res/sample/target.txt)" --args "$(cat res/sample/arguments.txt)" \
  --description "Sample setup" -o "$demo/Sample-Setup.exe" --stub "$programs/launcher.exe"
echo
bash scripts/run-setup.sh "$programs" "$demo/Sample-Setup.exe"
echo
echo "What zipstart inspect Sample-Setup.exe reports:"
"$packer" inspect "$demo/Sample-Setup.exe" | sed 's/^/  /'
