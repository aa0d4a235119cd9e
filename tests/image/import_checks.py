"""The image's import table names only DLLs that every Windows has in its system directory. A
compiler runtime DLL (libgcc_s, libstdc++, libwinpthread) would mean a part was linked
dynamically: the launcher would not start on a clean machine, or would load a copy planted
beside it, with the elevated rights its manifest asks for.

A DLL of that list may still forward a function to one outside the KnownDLLs, which the loader
then looks for with the default search order, the launcher's folder first, before any code of the
launcher runs. So no imported function may be one of the forwarders known to do that."""
from report import Row

ALLOWED = {
    "kernel32.dll": "processes, files, resources",
    "user32.dll": "the GUI entry, the foreground hand-over and the progress window",
    "gdi32.dll": "the progress window's font",
    "advapi32.dll": "the private directory's access control",
    "msvcrt.dll": "the C runtime MinGW builds on, part of Windows",
    "ntdll.dll": "opening files relative to a held directory; mapped into every process before any other DLL",
}

# Exports of the allowed DLLs that Windows forwards to a DLL it does not always take from System32,
# with the Windows version that began to. Not every forwarder of every version: those known to leave
# the KnownDLLs, which a program like this one might import.
FORWARDED_OUTSIDE = {
    ("advapi32.dll", "SystemFunction036"): "cryptbase.dll (RtlGenRandom, Windows 7 on)",
    ("advapi32.dll", "SystemFunction040"): "cryptbase.dll (RtlEncryptMemory, Windows 7 on)",
    ("advapi32.dll", "SystemFunction041"): "cryptbase.dll (RtlDecryptMemory, Windows 7 on)",
    # The access-control provider's calls, through the API set api-ms-win-security-provider.
    **{("advapi32.dll", name): "ntmarta.dll (Windows 8 on)" for name in (
        "GetSecurityInfo", "SetSecurityInfo", "GetNamedSecurityInfoW", "SetNamedSecurityInfoW",
        "SetEntriesInAclW", "GetExplicitEntriesFromAclW", "TreeResetNamedSecurityInfoW")},
}


def _forwarded_outside(entries):
    found = []
    for entry in entries:
        dll = entry.dll.decode().lower()
        for imported in entry.imports:
            name = imported.name.decode() if imported.name else f"#{imported.ordinal}"
            if (dll, name) in FORWARDED_OUTSIDE:
                found.append(f"{dll}!{name} -> {FORWARDED_OUTSIDE[(dll, name)]}")
    return found


def rows(image):
    entries = getattr(image.pe, "DIRECTORY_ENTRY_IMPORT", [])
    imported = sorted({entry.dll.decode().lower() for entry in entries})
    # Guards against an import table that was not read at all, which would pass every row below.
    found = [Row("kernel32.dll imported", True, "kernel32.dll" in imported)]
    for dll in imported:
        found.append(Row(f"import {dll}", "allowed", "allowed" if dll in ALLOWED else "not allowed"))
    found.append(Row("imports forwarded outside the KnownDLLs", [], _forwarded_outside(entries)))
    return found
