// Text: UTF-8 inside the client; GBK (the double-byte code page of the peers) on
// the wire and in the files they share. Characters are counted as code points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Decodes GBK bytes by the byte-by-byte rule: a byte below 128 is one character, a
// byte of 128 or more is the lead byte of a two-byte character taken with the next
// byte. A pair with no GBK meaning becomes "?"; a lead byte whose second byte lies
// beyond the field is dropped. Zero bytes decode to nothing and end nothing.
std::string GbkToUtf8(const uint8_t* bytes, std::size_t n);
// As above, but the field ends at its first zero byte.
std::string GbkFieldToUtf8(const uint8_t* bytes, std::size_t n);
// Reads a field as two-byte characters only: every pair of bytes is one character,
// up to the first pair that is 0,0.
std::string GbkWideFieldToUtf8(const uint8_t* bytes, std::size_t n);

// Encodes text into GBK; a character with no GBK form is written as "?".
std::vector<uint8_t> Utf8ToGbk(std::string_view text);
// The GBK bytes of one character (1 or 2 bytes).
std::vector<uint8_t> GbkBytesOf(char32_t c);

// True when GBK writes the character in one byte (ASCII, and "?" for a character
// with no GBK form); false for a two-byte character.
bool IsNarrow(char32_t c);

std::u32string ToU32(std::string_view utf8);
std::string ToUtf8(std::u32string_view text);
std::string ToUtf8(char32_t c);

// Character-based helpers over UTF-8 text (1-based start, as the design counts).
std::size_t CharCount(std::string_view utf8);
std::string Mid(std::string_view utf8, std::size_t start1, std::size_t count = std::string::npos);
std::string Left(std::string_view utf8, std::size_t count);
std::string Right(std::string_view utf8, std::size_t count);
std::string Trim(std::string_view text);
// Replaces every occurrence of `from` (not empty) by `to`, left to right.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
std::string LowerAscii(std::string_view text);

// Shortest decimal form of a number: no separators, no fraction for a whole value.
std::string NumberText(double v);
std::string NumberText(long long v);

}  // namespace plat
