/*
 * Builds bare ZIP end records in memory and checks which one findEndRecord picks and when it finds
 * none. The bytes come from endRecord, and find hands them over as a view. The tests then put text
 * before the record, padding behind it, or cut it short.
 */
#include <gtest/gtest.h>

#include <string>

#include "launcher/zip/end_record.h"
#include "launcher/zip/limits.h"

namespace {

using namespace std::string_literals;

// The fixed part is 22 bytes: signature 4, zeros 6, total entries 2, zeros 8, comment length 2,
// with the low byte first in both numbers. The comment follows it.
std::string endRecord(std::uint16_t entries, const std::string& comment) {
  std::string record = "PK\x05\x06"s + std::string(6, '\0');
  record += static_cast<char>(entries & 0xFF);
  record += static_cast<char>(entries >> 8);
  record += std::string(8, '\0');
  record += static_cast<char>(comment.size() & 0xFF);
  record += static_cast<char>(comment.size() >> 8);
  return record + comment;
}

std::optional<zipstart::EndRecord> find(const std::string& bytes) {
  return zipstart::findEndRecord(zipstart::ByteView(bytes.data(), bytes.size()));
}

TEST(EndRecordTest, FindsTheRecordThatEndsTheArchive) {
  const auto plain = find("entries" + endRecord(3, ""));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->entries, 3u);
  EXPECT_EQ(plain->offset, 7u);
  EXPECT_EQ(plain->end, 29u);
  // The signature inside the comment lies nearer the end, yet must not be taken for the record.
  const auto commented = find("entries" + endRecord(2, "a comment with PK\x05\x06 inside"));
  ASSERT_TRUE(commented);
  EXPECT_EQ(commented->entries, 2u);
}

TEST(EndRecordTest, ToleratesPaddingAfterTheRecord) {
  const auto padded = find("entries" + endRecord(4, "note") + std::string(2303, '\0'));
  ASSERT_TRUE(padded);
  EXPECT_EQ(padded->entries, 4u);
  EXPECT_EQ(padded->end, 7u + 22 + 4);
  const auto lastOfTwo = find(endRecord(1, "") + "second" + endRecord(2, "") + "padding");
  ASSERT_TRUE(lastOfTwo);
  EXPECT_EQ(lastOfTwo->entries, 2u);
  const std::string limit(zipstart::limits::kMaxTrailingBytes, '\0');
  EXPECT_TRUE(find(endRecord(1, "") + limit));
  // One byte beyond the limit is enough to lose the record.
  EXPECT_FALSE(find(endRecord(1, "") + limit + '\0'));
}

TEST(EndRecordTest, RefusesMissingOrCutRecords) {
  const std::string record = endRecord(1, "note");
  EXPECT_FALSE(find(""));
  EXPECT_FALSE(find("no archive at all, just text that is long enough"));
  EXPECT_FALSE(find(record.substr(0, record.size() - 1)));
  // 21 bytes are one short of the fixed part.
  EXPECT_FALSE(find(record.substr(0, 21)));
}

}  // namespace
