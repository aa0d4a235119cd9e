"""The resource tree of an image, flattened to (type, id, language) keys and their bytes."""
RT_ICON = 3
RT_RCDATA = 10
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24

LANG_NEUTRAL = 0
LANG_GERMAN = 1031
LANG_ENGLISH_US = 1033


def _key(entry):
    # Named entries (the payload's "BINARY" type) come back as strings, numbered ones as ints.
    return str(entry.name) if entry.name is not None else entry.id


def read_resources(pe):
    found = {}
    root = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for type_entry in root.entries if root else ():
        for name_entry in type_entry.directory.entries:
            for lang_entry in name_entry.directory.entries:
                data = lang_entry.data.struct
                found[(_key(type_entry), _key(name_entry), lang_entry.id)] = pe.get_data(
                    data.OffsetToData, data.Size)
    return found
