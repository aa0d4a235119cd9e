"""Which resources the image carries, in which language: exactly the image's own (its build
identity among them), plus the three payload resources in a packed image and none in the bare
launcher."""
from report import Row
from identity_checks import IDENTITY_ID
from resources import (LANG_ENGLISH_US, LANG_GERMAN, LANG_NEUTRAL, RT_GROUP_ICON, RT_ICON,
                       RT_MANIFEST, RT_RCDATA, RT_VERSION)

ICON_IMAGES = range(1, 9)
IMAGE_RESOURCES = {
    (RT_MANIFEST, 1, LANG_GERMAN),
    (RT_MANIFEST, 1, LANG_ENGLISH_US),
    (RT_VERSION, 1, LANG_GERMAN),
    (RT_GROUP_ICON, 131, LANG_GERMAN),
    (RT_RCDATA, IDENTITY_ID, LANG_NEUTRAL),
} | {(RT_ICON, number, LANG_GERMAN) for number in ICON_IMAGES}
# The launcher finds its payload by a named type in the neutral language.
PAYLOAD_RESOURCES = {("BINARY", number, LANG_NEUTRAL) for number in (500, 501, 502)}


def rows(image):
    expected = IMAGE_RESOURCES | (PAYLOAD_RESOURCES if image.has_payload else set())
    actual = set(image.resources)
    found = []
    for key in sorted(expected | actual, key=str):
        kind, number, language = key
        found.append(Row(f"resource type {kind} id {number} language {language}",
                         "present" if key in expected else "absent",
                         "present" if key in actual else "absent"))
    # The launcher gives up on an empty payload resource, so an empty one would be a broken sample.
    for key in sorted(PAYLOAD_RESOURCES & expected & actual):
        found.append(Row(f"payload resource {key[1]} not empty", True, len(image.resources[key]) > 0))
    return found
