#include "launcher/extraction/solid_stream_decoder.h"

#include <zstd.h>

#include <algorithm>
#include <new>
#include <string>

#include "launcher/extraction/piece_size.h"
#include "launcher/zip/damaged_payload.h"
#include "launcher/zip/solid_format.h"

namespace zipstart {

namespace {

// zstd's streaming decoder, limited to the window the structural check allowed.
struct StreamDecoder {
  ZSTD_DStream* stream = ZSTD_createDStream();
  StreamDecoder() {
    if (!stream || ZSTD_isError(ZSTD_DCtx_setParameter(stream, ZSTD_d_windowLogMax, zip::solid::kMaxWindowLog)))
      throw std::bad_alloc();
  }
  ~StreamDecoder() { ZSTD_freeDStream(stream); }
  StreamDecoder(const StreamDecoder&) = delete;
  StreamDecoder& operator=(const StreamDecoder&) = delete;
};

class FrameReader {
 public:
  FrameReader(const char* frame, std::uint64_t size) : input_{frame, static_cast<std::size_t>(size), 0} {}

  // Fills `piece` whole with the next decoded bytes, which belong to entry `name`.
  void fill(std::vector<char>& piece, const std::string& name) {
    ZSTD_outBuffer output{piece.data(), piece.size(), 0};
    while (output.pos < output.size) {
      if (ended_) throw damagedEntry(name, "the solid stream's zstd frame ends inside its slice");
      step(output, name);
    }
  }

  // After the last member: the frame must end there, and the data with it.
  void requireEnd(const std::string& lastName) {
    char beyond = 0;
    ZSTD_outBuffer output{&beyond, 1, 0};
    while (!ended_) {
      step(output, lastName);
      if (output.pos > 0)
        throw DamagedPayload(aboutEntry(zip::solid::kStreamName, "it decodes to more than its entries list"));
    }
    if (input_.pos != input_.size)
      throw DamagedPayload(aboutEntry(zip::solid::kStreamName, "bytes follow the end of its zstd frame"));
  }

 private:
  // One call of the decoder. zstd itself reports an error once calls make no progress while
  // input is left; without input and without progress, the data ends inside the frame.
  void step(ZSTD_outBuffer& output, const std::string& name) {
    const std::size_t written = output.pos;
    const std::size_t hint = ZSTD_decompressStream(decoder_.stream, &output, &input_);
    if (ZSTD_isError(hint))
      throw damagedEntry(name,
                         std::string("the solid stream cannot be decoded in its slice: ") + ZSTD_getErrorName(hint));
    ended_ = hint == 0;
    if (!ended_ && input_.pos == input_.size && output.pos == written)
      throw damagedEntry(name, "the solid stream's data ends inside its slice");
  }

  StreamDecoder decoder_;
  ZSTD_inBuffer input_;
  bool ended_ = false;
};

}  // namespace

void decodeSolidStream(PayloadView archive, const ZipStructure& structure, SolidPieces& pieces) {
  const SolidStream& stream = *structure.solid;
  FrameReader frame(archive.data + stream.dataOffset, stream.compressedSize);
  for (std::size_t member = 0; member < stream.members.size(); ++member) {
    const ZipEntry& entry = structure.entries[stream.members[member]];
    pieces.begin(member);
    for (std::uint64_t left = entry.uncompressedSize; left > 0;) {
      const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPieceSize));
      pieces.reserve(size);
      std::vector<char> piece(size);
      frame.fill(piece, entry.name);
      pieces.put(member, std::move(piece));
      left -= size;
    }
    pieces.finish(member);
  }
  frame.requireEnd(structure.entries[stream.members.back()].name);
}

}  // namespace zipstart
