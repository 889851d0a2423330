// Formula columns and the normalisation of numbers.

#include <algorithm>
#include <cctype>
#include <cmath>

#include "docframe/qv_doc.h"
#include "docframe/row_formulas.h"
#include "formula/formula_numbers.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace {

constexpr int kMaxRangeColumns = 1000;
constexpr int kMaxScale = 30;

// The digits at text[at...] as a number (at most nine digits are read); the count of
// digits read goes to length.
long long ReadDigits(const std::string& text, std::size_t at, std::size_t& length) {
  long long value = 0;
  length = 0;
  while (at + length < text.size() && text[at + length] >= '0' && text[at + length] <= '9') {
    if (length < 9) value = value * 10 + (text[at + length] - '0');
    ++length;
  }
  return value;
}

}  // namespace

std::string CQvDoc::ExpandColumnRanges(const std::string& formula) {
  std::string out;
  bool quoted = false;
  std::size_t i = 0;
  while (i < formula.size()) {
    const char c = formula[i];
    if (c == '"') quoted = !quoted;
    if (c != ':' || quoted) {
      out += c;
      ++i;
      continue;
    }
    // Does the text before end with "#c" and digits, and the text after begin with digits?
    std::size_t digitsBefore = 0;
    while (digitsBefore < out.size() && std::isdigit(static_cast<unsigned char>(out[out.size() - 1 - digitsBefore])))
      ++digitsBefore;
    std::size_t afterLength = 0;
    const long long b = ReadDigits(formula, i + 1, afterLength);
    const bool range = digitsBefore > 0 && digitsBefore <= 9 && out.size() >= digitsBefore + 2 &&
                       out.compare(out.size() - digitsBefore - 2, 2, "#c") == 0 && afterLength > 0 && afterLength <= 9;
    const long long a = range ? std::stoll(out.substr(out.size() - digitsBefore)) : 0;
    if (!range || b - a > kMaxRangeColumns) {
      out += c;
      ++i;
      continue;
    }
    out.erase(out.size() - digitsBefore - 2);
    out += "(#c";
    for (long long k = a; k < b; ++k) out += std::to_string(k) + "+#c";
    out += formula.substr(i + 1, afterLength);
    out += ")";
    i += 1 + afterLength;
  }
  return out;
}

bool CQvDoc::PrepareFormulas(CColumnCaculate& evaluator, std::vector<int>& positions,
                             std::vector<std::string>& formulas) {
  positions.clear();
  formulas.clear();
  for (int col = 0; col < m_nDisplayed; ++col) {
    const CColumnFormat* format = DisplayedFormat(col);
    if (format == nullptr || format->kind != 2) continue;
    positions.push_back(col);
    formulas.push_back(format->text);
  }
  if (positions.empty() || m_rows.empty()) return false;

  std::vector<int> labels(formulas.size(), 0);
  for (std::size_t k = 0; k < formulas.size(); ++k) {
    std::string& text = formulas[k];
    bool ok = evaluator.StripLineComments(text) && evaluator.StripBlockComments(text, false) &&
              evaluator.StripBlockComments(text, true);
    if (ok) {
      labels[k] = CCaculate::ReadStatementLabel(text);
      text = ExpandColumnRanges(text);
    }
    if (!ok) {
      ShowMessage("栏公式：“" + text + "”出错！");
      return false;
    }
  }
  // Formulas run in the order of their labels, unlabelled (0) first; the exchange keeps
  // the order of equal labels as it falls.
  for (std::size_t p = 0; p < formulas.size(); ++p)
    for (std::size_t q = p + 1; q < formulas.size(); ++q)
      if (labels[q] < labels[p]) {
        std::swap(labels[p], labels[q]);
        std::swap(positions[p], positions[q]);
        std::swap(formulas[p], formulas[q]);
      }

  std::vector<bool> numeric(static_cast<std::size_t>(m_nDisplayed), false);
  for (int col = 0; col < m_nDisplayed; ++col)
    if (const CColumnFormat* format = DisplayedFormat(col)) numeric[static_cast<std::size_t>(col)] = format->IsNumber();
  evaluator.SetColumnTypes(numeric);
  evaluator.SetDatabase(m_pDatabase);
  if (!evaluator.Prepare()) return false;
  evaluator.SetStatementMode(true);
  evaluator.SetLabelFilter(true, 0);
  return true;
}

void CQvDoc::ComputeRowFormulas(CColumnCaculate& evaluator, const std::vector<int>& positions,
                                const std::vector<std::string>& formulas, docframe::Row& row) {
  docframe::EvaluateRowFormulas(evaluator, positions, formulas, row);
}

void CQvDoc::ComputeFormulaColumns() {
  std::unique_ptr<CColumnCaculate> evaluator = docframe::MakeColumnEvaluator(m_pDatabase);
  std::vector<int> positions;
  std::vector<std::string> formulas;
  if (!PrepareFormulas(*evaluator, positions, formulas)) return;
  MakeAllRows();  // a formula reads its whole row, made or not
  for (docframe::Row& row : m_rows) ComputeRowFormulas(*evaluator, positions, formulas, row);
}

namespace {

// How NormaliseNumbers treats one number column.
struct NumberColumn {
  std::size_t col = 0;
  double factor = 1;        // ten to the column's scale
  int moreDecimals = 0;
  bool plainStays = false;  // a plain number text within the decimals stays as it is
};

NumberColumn NumberColumnOf(const CColumnFormat& format, int col) {
  NumberColumn c;
  c.col = static_cast<std::size_t>(col);
  c.factor = format.scale == 0 ? 1.0 : std::pow(10.0, std::clamp(format.scale, -kMaxScale, kMaxScale));
  c.moreDecimals = format.moreDecimals;
  // Without a scale, a text already in the plain number form with no more decimals than
  // the column keeps reads and prints back to itself: it stays as it is.
  c.plainStays = format.scale == 0 && format.moreDecimals <= 6;
  return c;
}

std::vector<NumberColumn> NumberColumnsOf(const CQvDoc& doc) {
  std::vector<NumberColumn> columns;
  for (int col = 0; col < doc.DisplayedCount(); ++col)
    if (const CColumnFormat* format = doc.DisplayedFormat(col); format != nullptr && format->IsNumber())
      columns.push_back(NumberColumnOf(*format, col));
  return columns;
}

void NormaliseCell(const NumberColumn& c, docframe::Row& row) {
  if (c.col >= row.size()) return;
  std::string& cell = row[c.col];
  if (c.plainStays && formula::IsPlainNumberForm(cell)) {
    const std::size_t point = cell.find('.');
    const std::size_t decimals = point == std::string::npos ? 0 : cell.size() - point - 1;
    if (decimals <= static_cast<std::size_t>(c.moreDecimals)) return;
  }
  double value = formula::ReadNumber(RemoveChars(cell, ",")) * c.factor;
  if (!std::isfinite(value)) value = 0.0;
  cell = FormatPlainNumber(value, 0, c.moreDecimals);
}

}  // namespace

void CQvDoc::NormaliseRowNumbers(docframe::Row& row) const {
  // A row at a time (a row made later): the columns are looked at in place, nothing kept.
  for (int col = 0; col < m_nDisplayed && static_cast<std::size_t>(col) < row.size(); ++col) {
    const CColumnFormat* format = DisplayedFormat(col);
    if (format != nullptr && format->IsNumber()) NormaliseCell(NumberColumnOf(*format, col), row);
  }
}

void CQvDoc::NormaliseNumbers() {
  const std::vector<NumberColumn> columns = NumberColumnsOf(*this);
  if (columns.empty()) return;
  // Rows still to be made are made final by their maker.
  for (std::size_t r = 0; r < m_rows.size(); ++r) {
    const std::size_t k = r - m_firstToMake;
    if (r >= m_firstToMake && k < m_toMake.size() && m_toMake[k] != 0) continue;
    for (const NumberColumn& c : columns) NormaliseCell(c, m_rows[r]);
  }
}
