#include <gtest/gtest.h>

#include <string>

#include "launcher/end_record.h"

namespace {

using namespace std::string_literals;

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
  return zipstart::findEndRecord(bytes.data(), bytes.size());
}

TEST(EndRecordTest, FindsTheRecordThatEndsTheArchive) {
  const auto plain = find("entries" + endRecord(3, ""));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->entryCount, 3u);
  const auto commented = find("entries" + endRecord(2, "a comment with PK\x05\x06 inside"));
  ASSERT_TRUE(commented);
  EXPECT_EQ(commented->entryCount, 2u);
  const auto zip64 = find(endRecord(0xFFFF, ""));
  ASSERT_TRUE(zip64);
  EXPECT_FALSE(zip64->entryCount);
}

TEST(EndRecordTest, ToleratesPaddingAfterTheRecord) {
  const auto padded = find("entries" + endRecord(4, "note") + std::string(2303, '\0'));
  ASSERT_TRUE(padded);
  EXPECT_EQ(padded->entryCount, 4u);
  const auto lastOfTwo = find(endRecord(1, "") + "second" + endRecord(2, ""));
  ASSERT_TRUE(lastOfTwo);
  EXPECT_EQ(lastOfTwo->entryCount, 2u);
}

TEST(EndRecordTest, RefusesMissingOrCutRecords) {
  const std::string record = endRecord(1, "note");
  EXPECT_FALSE(find(""));
  EXPECT_FALSE(find("no archive at all, just text that is long enough"));
  EXPECT_FALSE(find(record.substr(0, record.size() - 1)));
  EXPECT_FALSE(find(record.substr(0, 21)));
  EXPECT_FALSE(find(record + std::string(0x20000, 'x')));
  EXPECT_FALSE(zipstart::findEndRecord(nullptr, 0));
}

}  // namespace
