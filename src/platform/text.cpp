/*
 * Converts between UTF-8 and GBK and provides string helpers that count code points. Decoding
 * splits the GBK bytes itself and gives iconv one two-byte character at a time, so a bad pair
 * costs one "?" and not the rest of the field. Encoding takes the text apart with ToU32 and
 * converts each code point through GbkBytesOf. The two converters are shared by all callers and
 * keep state, so the GBK functions must stay on one thread.
 */
#include "platform/text.h"

#include <iconv.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace plat {

namespace {

// One converter per direction for the whole process (single-threaded client).
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    // Throwing from the constructor means the destructor does not run, so the invalid descriptor
    // is never closed.
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Converts the whole input; returns false when the input has no form in the target.
  bool Convert(const char* in, std::size_t n, std::string& out) {
    // Resets the converter, so that a conversion that failed earlier cannot affect this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buf[64];
    char* src = const_cast<char*>(in);
    std::size_t left = n;
    out.clear();
    while (left > 0) {
      char* dst = buf;
      std::size_t room = sizeof buf;
      const std::size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buf, static_cast<std::size_t>(dst - buf));
      // E2BIG only means that buf is full: src and left have already moved on, and the next round
      // continues from there. Other errors end the conversion, with the part done so far left in
      // out.
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

Iconv& FromGbk() {
  static Iconv c("UTF-8", "GBK");
  return c;
}
Iconv& ToGbk() {
  static Iconv c("GBK", "UTF-8");
  return c;
}

// Writes the lead byte with its length mark, then six bits per following byte: U+6B63 becomes E6
// AD A3.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendPair(std::string& out, uint8_t lead, uint8_t trail) {
  const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  std::string decoded;
  if (FromGbk().Convert(pair, 2, decoded) && !decoded.empty())
    out += decoded;
  else
    out += '?';
}

}  // namespace

std::string GbkToUtf8(const uint8_t* bytes, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    const uint8_t b = bytes[i];
    if (b < 128) {
      if (b != 0) out += static_cast<char>(b);
      continue;
    }
    if (i + 1 >= n) break;  // lead byte without its second byte
    AppendPair(out, b, bytes[i + 1]);
    ++i;
  }
  return out;
}

std::string GbkFieldToUtf8(const uint8_t* bytes, std::size_t n) {
  std::size_t len = 0;
  while (len < n && bytes[len] != 0) ++len;
  return GbkToUtf8(bytes, len);
}

// An odd last byte is ignored. The pair 41 00 gives "A", 00 42 gives "B", and 41 B0 gives "A?",
// because a high second byte has no partner.
std::string GbkWideFieldToUtf8(const uint8_t* bytes, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i + 1 < n; i += 2) {
    const uint8_t a = bytes[i], b = bytes[i + 1];
    if (a == 0 && b == 0) break;
    if (a < 128) {
      // A pair that starts with a single-byte character: both bytes are narrow.
      if (a != 0) out += static_cast<char>(a);
      if (b != 0 && b < 128)
        out += static_cast<char>(b);
      else if (b >= 128)
        out += '?';
    } else {
      AppendPair(out, a, b);
    }
  }
  return out;
}

std::vector<uint8_t> GbkBytesOf(char32_t c) {
  if (c < 0x80) return {static_cast<uint8_t>(c)};
  std::string utf8;
  AppendUtf8(utf8, c);
  std::string gbk;
  // Each character takes one or two bytes in the result; a longer or empty conversion also becomes
  // "?".
  if (!ToGbk().Convert(utf8.data(), utf8.size(), gbk) || gbk.empty() || gbk.size() > 2)
    return {static_cast<uint8_t>('?')};
  return std::vector<uint8_t>(gbk.begin(), gbk.end());
}

std::vector<uint8_t> Utf8ToGbk(std::string_view text) {
  std::vector<uint8_t> out;
  for (char32_t c : ToU32(text)) {
    const auto b = GbkBytesOf(c);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

bool IsNarrow(char32_t c) { return GbkBytesOf(c).size() == 1; }

// Malformed input never fails: it yields U+FFFD and decoding goes on where it can.
std::u32string ToU32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    char32_t c;
    std::size_t len;
    if (b < 0x80) {
      c = b;
      len = 1;
    } else if ((b >> 5) == 0x6) {
      c = b & 0x1F;
      len = 2;
    } else if ((b >> 4) == 0xE) {
      c = b & 0x0F;
      len = 3;
    } else if ((b >> 3) == 0x1E) {
      c = b & 0x07;
      len = 4;
    } else {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    // The sequence runs past the end, so whatever is left becomes a single U+FFFD.
    if (i + len > s.size()) {
      out += U'\uFFFD';
      break;
    }
    bool ok = true;
    for (std::size_t k = 1; k < len; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + k]);
      if ((cb >> 6) != 0x2) {
        ok = false;
        break;
      }
      // For E6 AD A3 the value grows from 6 to 1AD and then to 6B63.
      c = (c << 6) | (cb & 0x3F);
    }
    if (!ok) {
      out += U'\uFFFD';
      // Skips only the lead byte, so that a good character after it is kept: C3 41 gives U+FFFD
      // and then "A".
      ++i;
      continue;
    }
    out += c;
    i += len;
  }
  return out;
}

std::string ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

std::string ToUtf8(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

// Counts the bytes that are not continuation bytes (binary 10xxxxxx), which needs no decoding.
std::size_t CharCount(std::string_view utf8) {
  std::size_t n = 0;
  for (char ch : utf8)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  return n;
}

// A start of 0 counts as 1, and a start past the end gives an empty string. A count that is too
// large is cut to what remains: Mid("abcd", 3, 9) is "cd".
std::string Mid(std::string_view utf8, std::size_t start1, std::size_t count) {
  const std::u32string s = ToU32(utf8);
  if (start1 == 0) start1 = 1;
  if (start1 > s.size()) return {};
  return ToUtf8(std::u32string_view(s).substr(start1 - 1, count));
}

std::string Left(std::string_view utf8, std::size_t count) { return Mid(utf8, 1, count); }

std::string Right(std::string_view utf8, std::size_t count) {
  const std::u32string s = ToU32(utf8);
  if (count >= s.size()) return std::string(utf8);
  return ToUtf8(std::u32string_view(s).substr(s.size() - count));
}

// Strips spaces and tabs only; line breaks stay.
std::string Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // An empty pattern would match at the same place forever.
  if (from.empty()) return std::string(text);
  std::string out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    // The search resumes behind the match in the source, so inserted text is not searched again:
    // "aaa" with "aa" replaced by "b" gives "ba".
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

// Bytes of multi-byte characters lie outside A to Z and pass unchanged.
std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string NumberText(long long v) { return std::to_string(v); }

std::string NumberText(double v) {
  // Keeps whole values out of exponent form: 100000 would otherwise print as 1e+05. The finite
  // test and the limit also keep the cast within range.
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  char buf[64];
  // Raises the precision until the text reads back as the same value, so 0.1 stops at one digit.
  // Seventeen digits are enough for a double.
  for (int prec = 1; prec <= 17; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

}  // namespace plat
