// Work on the members of a solid stream: one thread decodes it, the file threads take its members.
#pragma once

#include <functional>

#include "launcher/extraction/decoder.h"
#include "launcher/seam/system.h"
#include "launcher/zip/listing.h"

namespace zipstart {

// Work on one member: `data` hands on its decoded bytes (the `data` pointer its decode takes is
// not read). One worker per thread, as for runOnFileThreads.
using MemberWorker = std::function<void(const ZipEntry& member, Decoder& data)>;

// When `structure` (what checkArchive found in `archive`) has a solid stream: decodes it on one
// thread of its own (decodeSolidStream) while workers made by `newWorker` take its members in
// order on fileThreads() threads. Memory beyond the image: the decoder's window and the queue's
// bounds (solid_pieces.h), some 150 MiB at most. The first failure of either side, the decoder's
// DamagedPayload or what a worker throws, stops both; once every thread has ended it is rethrown.
// What was done stays done.
void runOnSolidStream(PayloadView archive, const ZipStructure& structure,
                      const std::function<MemberWorker()>& newWorker);

}  // namespace zipstart
