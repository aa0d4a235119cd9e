"""The icon group: eight images, 16 to 48 pixels at 8 bits per pixel, then the same at 32, each
entry pointing at an icon resource whose bitmap says the same."""
import itertools
import struct

from report import Row
from resources import LANG_GERMAN, RT_GROUP_ICON, RT_ICON

GROUP_ID = 131
SIZES = (16, 24, 32, 48)
# (icon resource id, pixels, bits per pixel) in the group's order.
ENTRIES = [(number, size, bits) for number, (bits, size) in enumerate(itertools.product((8, 32), SIZES), 1)]

GROUP_HEADER = struct.Struct("<HHH")         # reserved, type (1 = icon), count
GROUP_ENTRY = struct.Struct("<BBBBHHIH")     # width, height, colours, reserved, planes, bits, bytes, id
BITMAP_HEADER = struct.Struct("<IiiHH")      # header size, width, height (both masks), planes, bits


def _group(data):
    _, kind, count = GROUP_HEADER.unpack_from(data)
    entries = [GROUP_ENTRY.unpack_from(data, GROUP_HEADER.size + index * GROUP_ENTRY.size)
               for index in range(count)]
    return kind, entries


def _image_rows(image, entry):
    width, height, _, _, _, bits, size, number = entry
    data = image.resources.get((RT_ICON, number, LANG_GERMAN))
    if data is None:
        return [Row(f"icon {number} present", True, False)]
    _, bitmap_width, bitmap_height, _, bitmap_bits = BITMAP_HEADER.unpack_from(data)
    # The bitmap's height covers the image and its mask.
    return [Row(f"icon {number} bitmap as its group entry says (width, height * 2, bits, bytes)",
                (width, height * 2, bits, size), (bitmap_width, bitmap_height, bitmap_bits, len(data)))]


def rows(image):
    data = image.resources.get((RT_GROUP_ICON, GROUP_ID, LANG_GERMAN))
    if data is None:
        return [Row(f"icon group {GROUP_ID} present", True, False)]
    kind, entries = _group(data)
    found = [Row("icon group type", 1, kind), Row("icon group entries", len(ENTRIES), len(entries))]
    for index, ((want_number, want_size, want_bits), entry) in enumerate(zip(ENTRIES, entries)):
        width, height, _, _, _, bits, _, number = entry
        found.append(Row(f"icon group entry {index} (id, width, height, bits)",
                         (want_number, want_size, want_size, want_bits), (number, width, height, bits)))
        found += _image_rows(image, entry)
    return found
