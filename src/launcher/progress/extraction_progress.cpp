/*
 * Turns a cancel request into an exception, thrown on whichever thread calls stopIfCancelled.
 */
#include "launcher/progress/extraction_progress.h"

namespace zipstart {

ExtractionCancelled::ExtractionCancelled() : std::runtime_error("the user cancelled the extraction") {}

void ExtractionProgress::stopIfCancelled() const {
  if (cancelled_) throw ExtractionCancelled();
}

}  // namespace zipstart
