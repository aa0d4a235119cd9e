"""The Windows build of the packer, run under Wine, writes the same bytes as the host build."""
import os

import icons
from packing import read_bytes
from workspace import ARGUMENTS, VERSION, VERSION_ARGUMENTS, check_refusal, listing, packed

LARGE_ADDRESS_AWARE = 0x20  # of the COFF header's characteristics


def check_windows_packer(report, work, windows):
    generated = work.input("same.ico", icons.ico([icons.png_image(32)]))
    # Windows opens files by such names only through its wide-character functions.
    other_letters = "J\u00fcrgen \u65e5\u672c"
    named = {name: work.input(f"{other_letters}/{name}", read_bytes(path))
             for name, path in (("stub.exe", work.stub), ("app.zip", work.zip), ("icon.ico", generated))}
    named_output = os.path.join(work.output_folder(), other_letters, "Einrichtung.exe")
    os.makedirs(os.path.dirname(named_output))
    rows = (("a folder with every option", work.app, work.stub,
             ("--run", "setup.exe", "--args", ARGUMENTS, *VERSION_ARGUMENTS, "--version", VERSION,
              "--icon", generated), None),
            ("a folder, deflated", work.app, work.stub, ("--run", "setup.exe", "--compress", "deflate"), None),
            ("an existing zip", work.zip, work.stub, ("--run", "setup.exe"), None),
            ("a folder, solid", work.app, work.stub, ("--run", "setup.exe", "--compress", "solid"), None),
            ("stub, archive, icon and output named in other letters", named["app.zip"], named["stub.exe"],
             ("--run", "setup.exe", "--icon", named["icon.ico"]), named_output))
    for row, payload_path, stub, options, output in rows:
        row = f"Windows packer, {row}"
        host_result, host_output = work.pack(payload_path, *options, stub=stub)
        windows_result, windows_output = work.pack(payload_path, *options, stub=stub, output=output, packer=windows)
        if packed(report, f"{row}: host", host_result, host_output) and packed(
                report, f"{row}: Windows", windows_result, windows_output):
            report.check(f"{row}: same bytes", read_bytes(host_output) == read_bytes(windows_output), "they differ")
    # Solid packing at level 22 of a large tree needs more than the 2 GiB a 32-bit program gets
    # without the flag, which only a tree of hundreds of MiB shows.
    image = read_bytes(windows.program)
    file_header = int.from_bytes(image[0x3C:0x40], "little") + 4
    characteristics = int.from_bytes(image[file_header + 18:file_header + 20], "little")
    report.check("Windows packer: large-address-aware", characteristics & LARGE_ADDRESS_AWARE, hex(characteristics))
    row = "Windows packer, a target not in the payload"
    result, output = work.pack(work.app, "--run", "install.exe", packer=windows)
    check_refusal(report, row, result, ['"install.exe"', "not in the payload"])
    report.equal(f"{row}: output folder", [], listing(os.path.dirname(output)))
