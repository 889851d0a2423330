#include "ui/logic/input_check.h"

#include <charconv>
#include <cmath>

#include "foundation/gbk.h"

namespace qvui {

namespace {

DataTypeCheckFn& InstalledCheck() {
  static DataTypeCheckFn fn;
  return fn;
}

bool StartsWith(const std::string& s, const char* word) { return s.rfind(word, 0) == 0; }

std::string TrimLeft(const std::string& s) {
  std::size_t i = s.find_first_not_of(" \t\r\n\v\f");
  return i == std::string::npos ? std::string() : s.substr(i);
}

// Whether one character (UTF-8, one code point) belongs to a character class word.
bool CharInClass(const std::string& cls, const std::string& ch, char32_t cp) {
  if (StartsWith(cls, "NOT")) return true;
  if (cp >= 0x80) return cls.find(ch) != std::string::npos;
  auto c = static_cast<unsigned char>(cp);
  if (StartsWith(cls, "UPPERCHAR")) return c >= 'A' && c <= 'Z';
  if (StartsWith(cls, "LOWERCHAR")) return c >= 'a' && c <= 'z';
  if (StartsWith(cls, "SPACE")) return c == ' ' || (c >= 9 && c <= 13);
  if (StartsWith(cls, "DIGIT")) return c >= '0' && c <= '9';
  if (StartsWith(cls, "ASCII")) return true;
  bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  if (StartsWith(cls, "CHAR_DIGIT")) return letter || (c >= '0' && c <= '9');
  if (StartsWith(cls, "CHAR")) return letter;
  return cls.find(static_cast<char>(c)) != std::string::npos;
}

// 1: every character belongs, -1: none does, 0: some do.
int Classify(const std::string& cls, const std::string& text) {
  if (text.empty()) return 1;
  bool any = false, all = true;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    char32_t cp = gbk::DecodeUtf8(text, i);
    bool in = !cls.empty() && CharInClass(cls, text.substr(start, i - start), cp);
    any = any || in;
    all = all && in;
  }
  return all ? 1 : (any ? 0 : -1);
}

// Digits before and after the point of a number text being typed.
bool NumberDigitsFit(const std::string& s, int limit1, int limit2) {
  std::size_t i = 0;
  if (!s.empty() && s[0] == '-') i = 1;
  int before = 0, after = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '.') {
      if (point || limit2 == 0) return false;
      point = true;
    } else if (c >= '0' && c <= '9') {
      (point ? after : before)++;
    } else {
      return false;
    }
  }
  if (limit1 > 0 && before > limit1) return false;
  if (limit2 > 0 && after > limit2) return false;
  return true;
}

}  // namespace

void SetDataTypeCheck(DataTypeCheckFn fn) { InstalledCheck() = std::move(fn); }

bool RunDataTypeCheck(const std::string& text, const std::string& whole, std::size_t position,
                      const std::string& spec, int limit1, int limit2) {
  if (InstalledCheck()) return InstalledCheck()(text, whole, position, spec, limit1, limit2);
  return BuiltinDataTypeCheck(text, whole, position, spec, limit1, limit2);
}

bool BuiltinDataTypeCheck(const std::string& textIn, const std::string& whole, std::size_t position,
                          const std::string& specIn, int limit1, int limit2) {
  std::string text = textIn;
  std::string spec = specIn;
  if (StartsWith(spec, "DOUBLE")) {
    spec = "NUMBER" + spec.substr(6);
    std::string t;
    for (char c : text)
      if (c != ',') t += c;
    text = t;
  }
  if (text.empty()) return true;
  if (spec == "MDBSTRING") spec = "STRING NOT |[]'";
  if (spec.empty()) return true;
  std::size_t at = gbk::Utf8OffsetOfGbkPos(whole, position);
  std::string candidate = whole.substr(0, at) + text + whole.substr(at);
  spec = TrimLeft(spec);
  if (StartsWith(spec, "NUMBER")) return NumberDigitsFit(candidate, limit1, limit2);
  if (StartsWith(spec, "STRING")) {
    if (limit1 > 0 && gbk::Length(candidate) > static_cast<std::size_t>(limit1)) return false;
    if (spec == "STRING") return true;
    std::string rest = TrimLeft(spec.substr(6));
    std::size_t sp = rest.find(' ');
    std::string allowed = sp == std::string::npos ? rest : rest.substr(0, sp);
    std::string forbidden = sp == std::string::npos ? std::string() : rest.substr(sp + 1);
    return Classify(allowed, text) == 1 && (forbidden.empty() || Classify(forbidden, text) == -1);
  }
  return true;
}

void ValidEditFilter::SetMask(const std::string& mask, int limit1, int limit2) {
  mask_ = mask == "MDBSTRING" ? std::string("STRING NOT |[]'") : mask;
  limit1_ = limit1;
  limit2_ = limit2;
}

bool ValidEditFilter::Accepts(const std::string& candidate) const {
  if (mask_.empty()) return true;
  return RunDataTypeCheck(candidate, std::string(), 0, mask_, limit1_, limit2_);
}

std::string ValidEditFilter::AfterChange(const std::string& text) {
  if (Accepts(text)) lastAccepted_ = text;
  return lastAccepted_;
}

std::string FormatUpToSixDecimals(double value) {
  double r = std::round(std::fabs(value) * 1e6) / 1e6;
  if (r < 0.0000005) return std::string();
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 6);
  std::string s(buf, res.ptr);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return value < 0 ? "-" + s : s;
}

bool ParsePlainNumber(const std::string& text, double& value) {
  std::size_t i = 0;
  if (!text.empty() && text[0] == '-') i = 1;
  bool digit = false, point = false;
  for (std::size_t k = i; k < text.size(); ++k) {
    if (text[k] == '.') {
      if (point) return false;
      point = true;
    } else if (text[k] >= '0' && text[k] <= '9') {
      digit = true;
    } else {
      return false;
    }
  }
  if (!digit) return false;
  // Read in the C locale whatever the user's locale says.
  const char* b = text.data() + i;
  double v = 0;
  auto res = std::from_chars(b, text.data() + text.size(), v, std::chars_format::fixed);
  if (res.ec != std::errc()) return false;
  value = i ? -v : v;
  return true;
}

std::string CalculatorStartText(const std::string& fieldText) {
  std::string plain;
  for (char c : fieldText)
    if (c != ',' && c != ' ' && c != '\t') plain += c;
  double v = 0;
  if (!ParsePlainNumber(plain, v)) v = 0;
  return FormatUpToSixDecimals(v);
}

}  // namespace qvui
