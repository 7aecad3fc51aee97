#include <gtest/gtest.h>

#include "platform/text.h"

using namespace plat;

namespace {
std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
  std::vector<uint8_t> out;
  for (int b : v) out.push_back(static_cast<uint8_t>(b));
  return out;
}
}  // namespace

TEST(Gbk, DecodesMixedSingleAndDoubleByteText) {
  // "A中b文" in GBK: 41 D6D0 62 CEC4
  const auto b = Bytes({0x41, 0xD6, 0xD0, 0x62, 0xCE, 0xC4});
  EXPECT_EQ(GbkToUtf8(b.data(), b.size()), "A中b文");
  EXPECT_EQ(Utf8ToGbk("A中b文"), b);
}

TEST(Gbk, FieldEndsAtFirstZeroAndDropsAHalfCharacter) {
  const auto b = Bytes({0xC4, 0xE3, 0x00, 0x41});  // 你, then junk after the end
  EXPECT_EQ(GbkFieldToUtf8(b.data(), b.size()), "你");
  // A lead byte in the last byte of the field has no second byte inside the field.
  const auto cut = Bytes({0x41, 0x42, 0xC4});
  EXPECT_EQ(GbkFieldToUtf8(cut.data(), cut.size()), "AB");
  // Zero bytes inside plain decoding give no character.
  const auto z = Bytes({0x41, 0x00, 0x42});
  EXPECT_EQ(GbkToUtf8(z.data(), z.size()), "AB");
}

TEST(Gbk, TextWithNoGbkFormBecomesQuestionMarks) {
  EXPECT_EQ(Utf8ToGbk("a😀b"), Bytes({'a', '?', 'b'}));
  EXPECT_EQ(Utf8ToGbk("ก"), Bytes({'?'}));  // Thai has no GBK form
  EXPECT_TRUE(IsNarrow(U'ก'));
  EXPECT_TRUE(IsNarrow(U'A'));
  EXPECT_FALSE(IsNarrow(U'中'));
  EXPECT_FALSE(IsNarrow(U'，'));  // full-width comma is two bytes
}

TEST(Gbk, WideOnlyFieldsTakeBytesInPairs) {
  const auto b = Bytes({0xC4, 0xE3, 0xBA, 0xC3, 0x00, 0x00, 0x41, 0x41});
  EXPECT_EQ(GbkWideFieldToUtf8(b.data(), b.size()), "你好");
}

TEST(Text, CharacterHelpersCountCharactersNotBytes) {
  EXPECT_EQ(CharCount("a中b"), 3u);
  EXPECT_EQ(Mid("a中b文", 2, 2), "中b");
  EXPECT_EQ(Left("中文字", 2), "中文");
  EXPECT_EQ(Right("中文字", 1), "字");
  EXPECT_EQ(Mid("abc", 5), "");
  EXPECT_EQ(ReplaceAll("小明说小明", "小明", "你"), "你说你");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

TEST(Text, NumbersInShortestForm) {
  EXPECT_EQ(NumberText(1500.0), "1500");
  EXPECT_EQ(NumberText(-20.0), "-20");
  EXPECT_EQ(NumberText(2.5), "2.5");
  EXPECT_EQ(NumberText(0.1), "0.1");
}
