#include "docframe/form_column.h"

#include <climits>

#include "foundation/gbk.h"
#include "foundation/text_helpers.h"

namespace {

int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// The integer at the start of the text as atoi reads it (leading blanks, a sign,
// digits), kept within the range of int.
int LeadingInt(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) {
      value = INT_MAX;
      break;
    }
  }
  return static_cast<int>(negative ? -value : value);
}

}  // namespace

void CFormColumn::Set(int type, int fact, int less, int more, std::string formula) {
  nType = type;
  nFact = fact;
  nLess = less;
  nMore = more;
  sFormula = std::move(formula);
}

ColumnSpec CFormColumn::ParseSpec() const {
  ColumnSpec spec;
  std::string parts[6];
  int count = 0;
  std::size_t start = 0;
  while (count < 5) {
    std::size_t slash = sFormula.find('/', start);
    if (slash == std::string::npos) break;
    parts[count++] = sFormula.substr(start, slash - start);
    start = slash + 1;
  }
  // What follows the last slash cut (or the whole text when there is none) is the next
  // part; after five cuts it is the sixth, slashes and all.
  parts[count++] = sFormula.substr(start);

  if (!parts[0].empty()) spec.caption = parts[0];
  if (count > 1 && !parts[1].empty()) spec.type = parts[1];
  if (count > 2 && !parts[2].empty()) spec.alignment = parts[2];
  if (count > 3 && !parts[3].empty()) {
    const std::string& digits = parts[3];
    if (gbk::Length(digits) == 2) spec.totals = DigitValue(digits.front());
    spec.kind = DigitValue(digits.back());
  }
  if (count > 4 && !parts[4].empty()) spec.scale = LeadingInt(parts[4]);
  if (count > 5 && !parts[5].empty()) spec.text = parts[5];
  if (spec.type != "NUMBER") spec.totals = 0;
  return spec;
}

void CFormColumn::FormatSpec(const ColumnSpec& spec) {
  const std::string type = spec.type.empty() ? "STRING" : spec.type;
  const std::string alignment = spec.alignment.empty() ? "LEFT" : spec.alignment;
  const int totals = type == "NUMBER" ? spec.totals : 0;
  const int kind = spec.kind < 0 || spec.kind > 2 ? 0 : spec.kind;
  sFormula = spec.caption + "/" + type + "/" + alignment + "/" + std::to_string(totals) + std::to_string(kind) + "/" +
             std::to_string(spec.scale) + "/" + spec.text;
  if (kind != 0) nType = nType / 100 * 100;
}
