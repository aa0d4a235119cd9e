/*
 * Turns the image's resources into a Payload with three degrees of strictness: the archive and the
 * target must exist and hold bytes, the arguments must exist but may be empty, and the title may
 * be absent. The archive stays a view into the image, while the texts are copied into strings.
 */
#include "launcher/run/payload.h"

#include "launcher/seam/resource_ids.h"
#include "launcher/zip/damaged_payload.h"

namespace zipstart {

namespace {

std::string text(PayloadView view) { return view.data == nullptr ? std::string() : std::string(view.data, view.size); }

PayloadView loadRequired(System& system, int id, const char* what) {
  const PayloadView view = system.loadBinaryResource(id);
  if (view.data == nullptr || view.size == 0)
    throw DamagedPayload("resource " + std::to_string(id) + " (" + what + ") is empty");
  return view;
}

// The bytes of an optional resource; empty when the image does not have it.
std::string optionalText(System& system, int id) {
  try {
    return text(system.loadBinaryResource(id));
  } catch (const SystemError& error) {
    // Only these two codes mean absence. A title that exists but cannot be loaded still ends the
    // run.
    if (error.code() == kErrorResourceTypeNotFound || error.code() == kErrorResourceNameNotFound) return {};
    throw;
  }
}

}  // namespace

Payload loadPayload(System& system) {
  Payload payload;
  payload.archive = loadRequired(system, IDR_ARCHIVE, "the archive");
  payload.target = text(loadRequired(system, IDR_TARGET, "the target"));
  payload.arguments = text(system.loadBinaryResource(IDR_ARGUMENTS));
  payload.progressTitle = optionalText(system, IDR_PROGRESS_TITLE);
  return payload;
}

}  // namespace zipstart
