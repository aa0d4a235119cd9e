/*
 * Builds headers as byte strings and writes them around data that a callback supplies. add() notes
 * each entry's offset in entries_ and moves position_ on, and finish() turns that list into the
 * central directory, so it comes last. Offsets count from where the writer began, not from the
 * start of the stream. The time stamp is worked out once, in the constructor.
 */
#include "tool/zip_writer.h"

#include <algorithm>
#include <limits>

#include "launcher/zip/format.h"
#include "tool/tool_error.h"

namespace zipstart {

namespace {

constexpr std::int64_t kLatestZipTime = 4354819198;  // 2107-12-31 23:59:58 UTC
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::uint16_t kUtf8Names = 0x0800;
constexpr std::uint32_t kFolderAttribute = 0x10;  // FAT's directory bit, in a "made by FAT" record
constexpr std::uint16_t kZip64Version = 45;
constexpr std::uint64_t kMaxEntriesWithoutZip64 = 0xFFFF;

// "Version needed to extract" of each method packing writes: 1.0 stored, 2.0 deflate, 6.3 zstd.
std::uint16_t versionNeeded(std::uint16_t method) {
  // The numbers are ten times the version, so 63 means 6.3.
  switch (method) {
    case zip::method::kDeflated:
      return 20;
    case zip::method::kZstd:
      return 63;
    default:
      return 10;
  }
}

}  // namespace

// Little-endian fields, appended in order.
class ZipWriter::Fields {
 public:
  Fields& u16(std::uint64_t value) { return put(value, 2); }
  Fields& u32(std::uint64_t value) { return put(value, 4); }
  Fields& u64(std::uint64_t value) { return put(value, 8); }
  Fields& raw(const char* bytes, std::size_t count) {
    text_.append(bytes, count);
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  // Keeps the low `bytes` bytes, lowest first: 0x0800 in two bytes becomes 00 08. A value must fit
  // its field, since higher bytes are dropped.
  Fields& put(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) text_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return *this;
  }
  std::string text_;
};

namespace {

// The civil date of a day count since 1970-01-01 (proleptic Gregorian calendar).
void civilDate(std::int64_t days, int& year, int& month, int& day) {
  // Counts from 0000-03-01 instead, so that a leap day is the last day of its year. Day 3652
  // (1980-01-01) becomes 723120.
  days += 719468;
  // An era is 400 years, or 146097 days. Plain division suffices because the clamped time stamp
  // never gives a negative count. Here era is 4 and dayOfEra 138732.
  const std::int64_t era = days / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  // Takes out the leap days before dividing by 365: (138732 - 95 + 3 - 0) / 365 = 379.
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months count from March, whose five-month runs last 153 days. Day 306 gives index 10, hence
  // January, day 1; January and February belong to the next civil year, 1600 + 379 + 1 = 1980.
  const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

void requireFits(std::uint64_t value, const std::string& what) {
  if (value > std::numeric_limits<std::uint32_t>::max())
    throw ToolError(what + " is 4 GiB or more, beyond what a setup's archive holds");
}

}  // namespace

ZipWriter::ZipWriter(std::ostream& out, std::int64_t timestamp) : out_(out) {
  // The clamp keeps year - 1980 within 0 to 127, the seven bits the date field has for it.
  const std::int64_t seconds = std::clamp(timestamp, kEarliestZipTime, kLatestZipTime);
  int year = 0, month = 0, day = 0;
  civilDate(seconds / kSecondsPerDay, year, month, day);
  const std::int64_t ofDay = seconds % kSecondsPerDay;
  // Seconds are stored halved, so an odd one is rounded down: 12:34:57 is kept as 12:34:56.
  time_ = static_cast<std::uint16_t>((ofDay / 3600) << 11 | (ofDay / 60 % 60) << 5 | (ofDay % 60) / 2);
  date_ = static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}

// From "version needed" to the name's length: the fields both headers of an entry carry alike.
void ZipWriter::putShared(Fields& fields, const ZipRecord& record) const {
  fields.u16(versionNeeded(record.method))
      .u16(kUtf8Names)
      .u16(record.method)
      .u16(time_)
      .u16(date_)
      .u32(record.crc)
      .u32(record.compressedSize)
      .u32(record.uncompressedSize)
      .u16(record.name.size());
}

void ZipWriter::add(const ZipRecord& record, const std::function<void(std::ostream&)>& writeData) {
  // Both checks come before anything is listed or written, so a refusal here leaves the archive as
  // it was.
  requireFits(record.uncompressedSize, "the file " + record.name);
  requireFits(position_, "the archive up to " + record.name);
  Fields header;
  header.raw(zip::kLocalSignature, sizeof zip::kLocalSignature);
  putShared(header, record);
  header.u16(0).raw(record.name.data(), record.name.size());  // no extra field
  entries_.push_back({record, static_cast<std::uint32_t>(position_)});
  out_.write(header.text().data(), static_cast<std::streamsize>(header.text().size()));
  writeData(out_);
  // Trusts compressedSize rather than measuring: if writeData wrote another number of bytes, every
  // later offset would be wrong.
  position_ += header.text().size() + record.compressedSize;
}

void ZipWriter::listSharing(const ZipRecord& record, std::size_t sharing) {
  requireFits(record.uncompressedSize, "the file " + record.name);
  // The index runs over entries_, where earlier listSharing() calls take a place too; at() throws
  // std::out_of_range for a missing one. position_ stays, as nothing is written.
  entries_.push_back({record, entries_.at(sharing).offset});
}

void ZipWriter::finish() {
  requireFits(position_, "the archive");
  // Gathered in memory first, because the end records need its size and the check below can still
  // refuse before any of it is written.
  Fields directory;
  for (const Placed& placed : entries_) {
    const ZipRecord& record = placed.record;
    const bool folder = !record.name.empty() && record.name.back() == zip::kFolderMarker;
    directory.raw(zip::kCentralSignature, sizeof zip::kCentralSignature)
        .u16(versionNeeded(record.method));  // made by FAT (0) at that version
    putShared(directory, record);
    directory
        .u16(0)  // extra field
        .u16(0)  // comment
        .u16(0)  // disk
        .u16(0)  // internal attributes
        .u32(folder ? kFolderAttribute : 0)
        .u32(placed.offset)
        .raw(record.name.data(), record.name.size());
  }
  const std::uint64_t directoryOffset = position_;
  const std::uint64_t directorySize = directory.text().size();
  requireFits(directoryOffset + directorySize, "the archive");
  const std::uint64_t count = entries_.size();
  Fields end;
  // Only the count can call for Zip64 here, since requireFits has already bounded size and offset.
  if (count > kMaxEntriesWithoutZip64) {
    const std::uint64_t zip64EndOffset = directoryOffset + directorySize;
    end.raw(zip::kZip64EndSignature, sizeof zip::kZip64EndSignature)
        .u64(zip::zip64_end::kRecordSizeValue)
        .u16(kZip64Version)
        .u16(kZip64Version)
        .u32(0)
        .u32(0)
        .u64(count)
        .u64(count)
        .u64(directorySize)
        .u64(directoryOffset);
    end.raw(zip::kZip64LocatorSignature, sizeof zip::kZip64LocatorSignature).u32(0).u64(zip64EndOffset).u32(1);
  }
  // With 70,000 entries this field holds 65,535, which sends a reader to the Zip64 record for the
  // real count.
  const std::uint64_t shownCount = std::min(count, kMaxEntriesWithoutZip64);
  end.raw(zip::kEndSignature, sizeof zip::kEndSignature)
      .u16(0)
      .u16(0)
      .u16(shownCount)
      .u16(shownCount)
      .u32(directorySize)
      .u32(directoryOffset)
      .u16(0);
  out_.write(directory.text().data(), static_cast<std::streamsize>(directorySize));
  out_.write(end.text().data(), static_cast<std::streamsize>(end.text().size()));
}

}  // namespace zipstart
