/*
 * Turns text into numbers and supplies the rounding and division that the checked integers rely
 * on. The strict conversions and the lenient LeadingNumber share two parsers, ParseRadix first and
 * ParseDecimal second, each returning how many characters it used. The strict path demands that
 * this count covers the whole trimmed text, while the lenient one ignores the rest.
 */
#include "platform/numbers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace plat {

double RoundHalfEven(double v) {
  // floor goes down for negatives too, so diff is never below 0: -2.5 gives fl -3 and diff 0.5,
  // and the odd -3 moves up to -2.
  const double fl = std::floor(v);
  const double diff = v - fl;
  if (diff < 0.5) return fl;
  if (diff > 0.5) return fl + 1.0;
  return std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0;
}

long long IntDiv(long long a, long long b) {
  if (b == 0) RaiseDivisionByZero();
  return a / b;  // C++ division truncates toward zero
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Parses a decimal number at the start of s (after blanks). Returns the number of
// characters consumed (0 when there is no number) and the value.
std::size_t ParseDecimal(std::string_view s, double& out) {
  std::size_t i = 0;
  std::string digits;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) digits += s[i++];
  bool any = false;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    digits += s[i++];
    any = true;
  }
  if (i < s.size() && s[i] == '.') {
    std::size_t j = i + 1;
    std::string frac = ".";
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) frac += s[j++];
    // A point needs a digit on at least one side: "5." uses two characters, "." none.
    if (any || frac.size() > 1) {
      digits += frac;
      i = j;
      any = any || frac.size() > 1;
    }
  }
  if (!any) return 0;
  // The exponent joins only if a digit follows, so "2days" stops after the 2. The letter d is
  // rewritten as e because strtod does not know it.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    std::size_t j = i + 1;
    std::string ex = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ex += s[j++];
    std::size_t k = j;
    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ex += s[k++];
    if (k > j) {
      digits += ex;
      i = k;
    }
  }
  out = std::strtod(digits.c_str(), nullptr);
  return i;
}

std::size_t ParseRadix(std::string_view s, double& out) {
  if (s.size() < 3 || s[0] != '&') return 0;
  const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])));
  const int base = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
  if (base == 0) return 0;
  std::size_t i = 2;
  long long v = 0;
  bool any = false;
  while (i < s.size()) {
    const int c = std::toupper(static_cast<unsigned char>(s[i]));
    int d = std::isdigit(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : 99;
    if (d >= base) break;
    v = v * base + d;
    // Tested after every digit, so v cannot outgrow long long however long the text is.
    if (v > 0xFFFFFFFFLL) RaiseOverflow();
    any = true;
    ++i;
  }
  if (!any) return 0;
  out = static_cast<double>(v);
  return i;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

double StrictNumber(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  double v = 0;
  std::size_t used = ParseRadix(s, v);
  if (used == 0) used = ParseDecimal(s, v);
  // Trailing text fails here: "12x" uses 2 of 3 characters. The error carries the untrimmed text.
  if (used == 0 || used != s.size()) RaiseTypeMismatch(std::string(text));
  return v;
}

}  // namespace

double LeadingNumber(std::string_view text) {
  std::string compact;  // blanks inside the number are skipped, as the lenient reader does
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  // With the blanks gone before parsing, "1 234 x" becomes "1234x" and reads as 1234.
  for (; i < text.size(); ++i) {
    if (IsBlank(text[i])) continue;
    compact += text[i];
  }
  double v = 0;
  if (ParseRadix(compact, v) > 0) return v;
  if (ParseDecimal(compact, v) > 0) return v;
  return 0.0;
}

int16_t StrictInt16(std::string_view text) { return RoundToChecked<int16_t>(StrictNumber(text)); }

uint16_t StrictPort(std::string_view text) { return RoundToChecked<uint16_t>(StrictNumber(text)); }

}  // namespace plat
