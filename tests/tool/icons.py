"""Small icon files made in the test: an ICO (or, with kind 2, a cursor) of PNG and bitmap images."""
import struct
import zlib

ICO_HEADER = struct.Struct("<HHH")  # reserved, type (1 icon, 2 cursor), count
ICO_ENTRY = struct.Struct("<BBBBHHII")  # width, height, colours, reserved, planes, bits, bytes, offset
GROUP_ENTRY = struct.Struct("<BBBBHHIH")  # the same, with an icon resource id for the offset
KIND_ICON = 1


def png_image(size):
    """A size x size RGBA PNG: opaque diagonal stripes, so every size has distinct bytes."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + b"".join(bytes((40 * ((x + y) % 4), 90, 200, 255)) for x in range(size))
                    for y in range(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def bitmap_image(size):
    """A size x size 32-bit bitmap as an ICO holds it: header, pixels, then the 1-bit mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytes((x * 7 + y * 3) % 256 for y in range(size) for x in range(size * 4))
    mask = b"\0" * (((size + 31) // 32) * 4 * size)
    return header + pixels + mask


def _entry_fields(image):
    """width, height, colours, planes, bits of an image made above."""
    if image.startswith(b"\x89PNG"):
        width, height = struct.unpack_from(">II", image, 16)
        return width % 256, height % 256, 0, 1, 32
    width, height, planes, bits = struct.unpack_from("<iiHH", image, 4)
    return width % 256, height // 2 % 256, 0, planes, bits


def ico(images, kind=KIND_ICON):
    """An icon file holding `images` (bytes of png_image or bitmap_image) in their order."""
    offset = ICO_HEADER.size + ICO_ENTRY.size * len(images)
    entries = b""
    for image in images:
        width, height, colours, planes, bits = _entry_fields(image)
        entries += ICO_ENTRY.pack(width, height, colours, 0, planes, bits, len(image), offset)
        offset += len(image)
    return ICO_HEADER.pack(0, kind, len(images)) + entries + b"".join(images)


def _directory(data, entry):
    """The entries of an ICO file's or an icon group's directory, each unpacked with `entry`."""
    _, _, count = ICO_HEADER.unpack_from(data)
    return [entry.unpack_from(data, ICO_HEADER.size + index * entry.size) for index in range(count)]


def ico_images(data):
    """(width, height, colours, planes, bits, image bytes) of each image of an ICO file."""
    return [(width, height, colours, planes, bits, data[offset:offset + size])
            for width, height, colours, _, planes, bits, size, offset in _directory(data, ICO_ENTRY)]


def group_entries(data):
    """(width, height, colours, planes, bits, bytes, icon id) of each entry of an icon group."""
    return [(width, height, colours, planes, bits, size, icon_id)
            for width, height, colours, _, planes, bits, size, icon_id in _directory(data, GROUP_ENTRY)]
