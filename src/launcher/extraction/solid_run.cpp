#include "launcher/extraction/solid_run.h"

#include <thread>

#include "launcher/extraction/file_threads.h"
#include "launcher/extraction/solid_pieces.h"
#include "launcher/extraction/solid_stream_decoder.h"
#include "launcher/extraction/x86_call_filter.h"
#include "launcher/zip/solid_format.h"

namespace zipstart {

namespace {

// One member's data as its file thread takes it from the decoder; the x86 call filter, where the
// member has it, is undone here, on the file threads, which are many, rather than on the decoder's.
class MemberPieces : public Decoder {
 public:
  MemberPieces(SolidPieces& pieces, std::size_t member) : pieces_(pieces), member_(member) {}

  void decode(const char*, const ZipEntry& entry, const PieceTaker& take) override {
    if (entry.method != zip::solid::kX86MemberMethod) {
      while (const std::optional<std::vector<char>> piece = pieces_.take(member_)) take(piece->data(), piece->size());
      return;
    }
    X86CallFilter filter(X86CallFilter::Direction::kDecode, entry.uncompressedSize);
    while (std::optional<std::vector<char>> piece = pieces_.take(member_)) {
      filter.convert(*piece);
      take(piece->data(), piece->size());
    }
    const std::vector<char> rest = filter.rest();
    take(rest.data(), rest.size());
  }

 private:
  SolidPieces& pieces_;
  const std::size_t member_;
};

// Keeps the exception being handled as the run's failure, unless it only says that another
// failure stopped this side.
void recordFailure(SolidPieces& pieces) {
  try {
    throw;
  } catch (const SolidPieces::Stopped&) {
  } catch (...) {
    pieces.fail(std::current_exception());
  }
}

}  // namespace

void runOnSolidStream(PayloadView archive, const ZipStructure& structure,
                      const std::function<MemberWorker()>& newWorker) {
  if (!structure.solid) return;
  const std::vector<std::size_t>& members = structure.solid->members;
  SolidPieces pieces;
  std::thread decoder([&] {
    try {
      decodeSolidStream(archive, structure, pieces);
    } catch (...) {
      recordFailure(pieces);
    }
  });
  try {
    runOnFileThreads(members.size(), [&]() -> FileWorker {
      try {
        MemberWorker worker = newWorker();
        return [&, worker](std::size_t member) {
          try {
            MemberPieces data(pieces, member);
            worker(structure.entries[members[member]], data);
          } catch (...) {
            recordFailure(pieces);
            throw;
          }
        };
      } catch (...) {
        recordFailure(pieces);
        throw;
      }
    });
  } catch (...) {
    recordFailure(pieces);
  }
  decoder.join();
  pieces.rethrowFailure();
}

}  // namespace zipstart
