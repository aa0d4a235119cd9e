"""The two manifests: the German one elevates and names the image's identity, the English one
only runs as invoker. Each is compared element by element, in document order, with its depth.
A setup packed with --elevation has the same manifests with the level it names in both."""
import xml.etree.ElementTree as ElementTree

from report import Row
from resources import LANG_ENGLISH_US, LANG_GERMAN, RT_MANIFEST

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
WINDOWS_7 = "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"
WINDOWS_VISTA = "{e2011457-1546-43c5-a5fe-008deee3d3f0}"


def _execution_level(level):
    return [
        (1, ASM_V3 + "trustInfo", {}, ""),
        (2, ASM_V3 + "security", {}, ""),
        (3, ASM_V3 + "requestedPrivileges", {}, ""),
        (4, ASM_V3 + "requestedExecutionLevel", {"level": level, "uiAccess": "false"}, ""),
    ]


ROOT = (0, ASM_V1 + "assembly", {"manifestVersion": "1.0"}, "")

def elevated(level):
    return [
        ROOT,
        (1, ASM_V1 + "assemblyIdentity",
         {"version": "1.0.0.0", "processorArchitecture": "X86", "name": "Brellcor.setup", "type": "win32"}, ""),
        (1, ASM_V1 + "description", {}, "The setup entry point"),
        (1, ASM_V1 + "dependency", {}, ""),
        (2, ASM_V1 + "dependentAssembly", {}, ""),
        (3, ASM_V1 + "assemblyIdentity",
         {"type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
          "processorArchitecture": "X86", "publicKeyToken": "6595b64144ccf1df", "language": "*"}, ""),
        *_execution_level(level),
        (1, COMPATIBILITY + "compatibility", {}, ""),
        (2, COMPATIBILITY + "application", {}, ""),
        (3, COMPATIBILITY + "supportedOS", {"Id": WINDOWS_VISTA}, ""),
        (3, COMPATIBILITY + "supportedOS", {"Id": WINDOWS_7}, ""),
    ]


def as_invoker(level):
    return [ROOT, *_execution_level(level)]


# Language -> (the manifest as a function of its level, the level the launcher gives it).
MANIFESTS = {LANG_GERMAN: (elevated, "requireAdministrator"), LANG_ENGLISH_US: (as_invoker, "asInvoker")}


def _elements(node, depth=0):
    yield (depth, node.tag, dict(node.attrib), (node.text or "").strip())
    for child in node:
        yield from _elements(child, depth + 1)


def manifest_rows(resources, level=None):
    """Rows comparing the manifests in `resources` with the launcher's, each with `level` if given,
    else with its own."""
    found = []
    for language, (manifest, own_level) in MANIFESTS.items():
        expected = manifest(level or own_level)
        data = resources.get((RT_MANIFEST, 1, language))
        if data is None:
            found.append(Row(f"manifest {language}", "present", "absent"))
            continue
        actual = list(_elements(ElementTree.fromstring(data)))
        found.append(Row(f"manifest {language} element count", len(expected), len(actual)))
        for index, (want, got) in enumerate(zip(expected, actual)):
            found.append(Row(f"manifest {language} element {index}", want, got))
    return found


def rows(image):
    return manifest_rows(image.resources)
