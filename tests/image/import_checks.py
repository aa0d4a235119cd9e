"""The image's import table names only DLLs that every Windows has in its system directory. A
compiler runtime DLL (libgcc_s, libstdc++, libwinpthread) would mean a part was linked
dynamically: the launcher would not start on a clean machine, or would load a copy planted
beside it, with the elevated rights its manifest asks for."""
from report import Row

ALLOWED = {
    "kernel32.dll": "processes, files, resources",
    "user32.dll": "the GUI entry, the foreground hand-over and the progress window",
    "gdi32.dll": "the progress window's font",
    "advapi32.dll": "the private directory's access control",
    "msvcrt.dll": "the C runtime MinGW builds on, part of Windows",
    "ntdll.dll": "opening files relative to a held directory; mapped into every process before any other DLL",
}


def rows(image):
    entries = getattr(image.pe, "DIRECTORY_ENTRY_IMPORT", [])
    imported = sorted({entry.dll.decode().lower() for entry in entries})
    # Guards against an import table that was not read at all, which would pass every row below.
    found = [Row("kernel32.dll imported", True, "kernel32.dll" in imported)]
    for dll in imported:
        found.append(Row(f"import {dll}", "allowed", "allowed" if dll in ALLOWED else "not allowed"))
    return found
