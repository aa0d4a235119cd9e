/*
 * Finds the central directory by working backwards from the end of the archive: the end record,
 * then the Zip64 end record if a locator precedes it, then the directory. Its position is computed
 * from its size, and the stored offset serves to work out where the archive's own offset zero
 * lies. Both kinds of record are reduced to one set of fields, so the final range checks are
 * shared. A contradiction throws DamagedPayload.
 */
#include "launcher/zip/directory_location.h"

#include <string>

#include "launcher/zip/end_record.h"
#include "launcher/zip/limits.h"

namespace zipstart {

namespace {

// The directory's counts and sizes with every deferred field resolved.
struct DirectoryFields {
  // Entries on this disk; must equal `entries`, the total, or the archive is taken as split.
  std::uint64_t diskEntries = 0;
  std::uint64_t entries = 0;
  std::uint64_t size = 0;
  // As stored, counted from the archive's own start, so not yet a position in the bytes.
  std::uint64_t offset = 0;
};

// An ordinary function: its arguments are evaluated before the test, so a check that guards a
// later subtraction or read must be a separate, earlier call.
void require(bool condition, const std::string& record, const std::string& why) {
  if (!condition) throw DamagedPayload(record + ": " + why);
}

// A field of the end record either defers to the Zip64 end record or says the same.
template <typename Field>
bool agrees(Field stored, std::uint64_t zip64Value) {
  // All ones in the field's own width, such as 0xFFFF for 16 bits. The cast matters: ~ promotes a
  // 16-bit zero to int and gives -1, which no stored value would equal.
  constexpr auto deferred = static_cast<Field>(~Field{0});
  return stored == deferred || stored == zip64Value;
}

bool hasZip64Locator(const ByteView& bytes, const EndRecord& end) {
  // The size test must come first: for an end record near the start the subtraction would wrap,
  // and slice would throw instead of the answer being no.
  return end.offset >= zip::zip64_locator::kSize &&
         bytes.slice(end.offset - zip::zip64_locator::kSize, zip::zip64_locator::kSize, "Zip64 locator")
             .startsWith(zip::kZip64LocatorSignature);
}

DirectoryFields fromEndRecord(const EndRecord& end) {
  require(end.disk == 0 && end.directoryDisk == 0, "end record", "the archive spans several disks");
  // Without a locator nothing defers: an all-ones count or size is taken as a plain number and
  // left to the caller's range checks.
  return DirectoryFields{end.diskEntries, end.entries, end.directorySize, end.directoryOffset};
}

// The Zip64 end record lies right before its locator, which lies right before the end record.
DirectoryFields fromZip64Records(const ByteView& bytes, const EndRecord& end, std::uint64_t& recordsBegin) {
  // Cannot wrap, because hasZip64Locator has already required this much room before the end
  // record; call this function only after it.
  const std::uint64_t locatorOffset = end.offset - zip::zip64_locator::kSize;
  const ByteView locator = bytes.slice(locatorOffset, zip::zip64_locator::kSize, "Zip64 locator");
  require(locator.u32(zip::zip64_locator::kDisk) == 0 && locator.u32(zip::zip64_locator::kDisks) <= 1, "Zip64 locator",
          "the archive spans several disks");
  require(locatorOffset >= zip::zip64_end::kSize, "Zip64 end record", "it would begin before the archive");
  recordsBegin = locatorOffset - zip::zip64_end::kSize;
  const ByteView record = bytes.slice(recordsBegin, zip::zip64_end::kSize, "Zip64 end record");
  require(record.startsWith(zip::kZip64EndSignature), "Zip64 end record", "not found before its locator");
  // The stored size leaves out the signature and the size field itself, 12 bytes together, so a
  // 56-byte record stores 44.
  require(record.u64(zip::zip64_end::kRecordSize) == zip::zip64_end::kRecordSizeValue, "Zip64 end record",
          "it has a size other than 56 bytes (extensible data is not supported)");
  require(record.u32(zip::zip64_end::kDisk) == 0 && record.u32(zip::zip64_end::kDirectoryDisk) == 0, "Zip64 end record",
          "the archive spans several disks");
  const DirectoryFields fields{record.u64(zip::zip64_end::kDiskEntries), record.u64(zip::zip64_end::kEntries),
                               record.u64(zip::zip64_end::kDirectorySize),
                               record.u64(zip::zip64_end::kDirectoryOffset)};
  // Compared with zero because both disk numbers of the Zip64 end record were just required to be
  // zero.
  require(agrees(end.disk, 0) && agrees(end.directoryDisk, 0), "end record", "the archive spans several disks");
  require(agrees(end.diskEntries, fields.diskEntries) && agrees(end.entries, fields.entries) &&
              agrees(end.directorySize, fields.size) && agrees(end.directoryOffset, fields.offset),
          "end record", "it disagrees with the Zip64 end record");
  // In the archive's own offsets too, the Zip64 end record follows the directory.
  require(locator.u64(zip::zip64_locator::kEndOffset) - fields.offset == fields.size, "Zip64 locator",
          "it does not point right after the central directory");
  return fields;
}

}  // namespace

DirectoryLocation locateCentralDirectory(const ByteView& bytes) {
  const std::optional<EndRecord> end = findEndRecord(bytes);
  if (!end) throw DamagedPayload("the archive has no end record: it was cut short or is no ZIP archive");
  // The upper bound for the directory: the end record's offset, unless fromZip64Records moves it
  // back to the Zip64 end record.
  std::uint64_t recordsBegin = end->offset;
  const DirectoryFields fields =
      hasZip64Locator(bytes, *end) ? fromZip64Records(bytes, *end, recordsBegin) : fromEndRecord(*end);
  require(fields.diskEntries == fields.entries, "end record", "the archive spans several disks");
  require(fields.entries <= limits::kMaxEntries, "central directory",
          "it lists " + std::to_string(fields.entries) + " entries, more than the launcher accepts");
  // A central directory record takes at least its fixed part.
  require(fields.entries <= fields.size / zip::central::kSize, "central directory",
          "it is too small for the entries the end record counts");
  // Python's zipfile: "Bad offset for central directory".
  require(fields.size <= recordsBegin && fields.offset <= recordsBegin - fields.size, "end record",
          "the central directory it names would begin before the archive");
  // The directory ends where the records begin. With records at 1000, a size of 300 and a stored
  // offset of 600, it starts at 700 and the base is 100: that many bytes precede the archive. The
  // checks above keep both subtractions from wrapping.
  const std::uint64_t offset = recordsBegin - fields.size;
  return DirectoryLocation{offset - fields.offset, offset, fields.size, fields.entries, end->end};
}

}  // namespace zipstart
