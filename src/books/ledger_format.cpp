/*
 * Turns ledger lines into the texts of ledger rows, in an amount, a quantity and a multi-column
 * form. Each form can be had in two ways: the Format functions build LedgerRow objects, while the
 * Write functions put the same texts straight into a grid row at the places given by
 * LedgerRowPlaces, so a change to one has to be made in the other. A carry-forward line may follow
 * the last line; the Format functions for whole lists add it themselves, and for line stores
 * separate functions return it. The remaining functions make titles and captions, divide amount
 * columns into pages, widen columns and drop empty ones.
 */
#include "books/ledger_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "foundation/gbk.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace qvbooks {

namespace {

constexpr const char* kBlanks = " \t\r\n";

// The summary's first tab-separated field and the second (empty without a tab).
void SplitSummary(const std::string& summary, std::string& first, std::string& second) {
  const std::size_t tab = summary.find('\t');
  if (tab == std::string::npos) {
    first = summary;
    second.clear();
    return;
  }
  first = summary.substr(0, tab);
  const std::size_t next = summary.find('\t', tab + 1);
  // Anything from a second tab on is dropped: "a\tb\tc" has its tabs at 1 and 3 and gives "a" and
  // "b".
  second = summary.substr(tab + 1, next == std::string::npos ? std::string::npos : next - tab - 1);
}

// The cells every ledger row shares: date, voucher, summary and the hidden cells.
LedgerRow BaseRow(const std::string& year, const std::string& month, const std::string& day,
                  const std::string& voucher, const std::string& summary, const std::string& op) {
  LedgerRow row;
  row.date = year + month + day;
  row.voucher = voucher;
  row.summary = summary;
  std::string first;
  // row.summary keeps the whole text, tabs included; only the first field becomes the visible
  // cell.
  SplitSummary(summary, first, row.summaryTail);
  row.cells[ledgercol::kYear] = year;
  row.cells[ledgercol::kMonth] = month;
  row.cells[ledgercol::kDay] = day;
  row.cells[ledgercol::kVoucher] = voucher;
  row.cells[ledgercol::kSummary] = first;
  row.cells[ledgercol::kOperator] = op;
  return row;
}

// A unit price as the ledger shows it: 0 unless the quantity is not negligible and amount
// and quantity go the same way.
double UnitPrice(double amount, double quantity) {
  // The product is positive only when both signs agree: 100 for 4 and -100 for -4 both give 25,
  // -100 for 4 gives 0. The first test also keeps the division away from zero.
  if (std::fabs(quantity) > 0.00001 && amount * quantity > 0.0001) return amount / quantity;
  return 0;
}

// A short date fills what it can: "202403" gives 2024, 03 and an empty day.
void SplitDateText(const std::string& date, std::string& y, std::string& m, std::string& d) {
  y = date.size() >= 4 ? date.substr(0, 4) : date;
  m = date.size() >= 6 ? date.substr(4, 2) : "";
  d = date.size() >= 8 ? date.substr(6, 2) : "";
}

}  // namespace

// Adds an empty cell for a code not yet there, as a map would. Searching before adding keeps each
// code to one entry.
std::string& LedgerCells::operator[](int code) {
  for (auto& [known, text] : cells_)
    if (known == code) return text;
  return cells_.emplace_back(code, std::string()).second;
}

// Throws instead of adding: a year-total row, for example, is given no direction or balance cell.
// Find tells without throwing whether a cell is there.
const std::string& LedgerCells::at(int code) const {
  const auto found = Find(code);
  if (found == cells_.end()) throw std::out_of_range("ledger cell " + std::to_string(code));
  return found->second;
}

LedgerCells::Cells::const_iterator LedgerCells::Find(int code) const {
  return std::find_if(cells_.begin(), cells_.end(), [code](const auto& cell) { return cell.first == code; });
}

// For a summary account the stored form `fz` does not count, only the multi-column choice. An
// unknown `fz` on any other account falls back to the quantity form.
int LedgerFormOf(bool summaryAccount, bool multiColumn, int fz) {
  if (summaryAccount) return multiColumn ? kFormMultiColumn : kFormAmount;
  switch (fz) {
    case kFormAmount:
    case kFormQuantity:
    case kFormForeign:
    case kFormMultiColumn:
      return fz;
    default:
      return kFormQuantity;
  }
}

std::string LedgerTitle(const std::string& storedTitle, int form, bool accountLedger, const std::string& account) {
  std::string title;
  // A stored title counts only when it carries the marker; without it the text is ignored and the
  // title is made automatically.
  if (storedTitle.find("#userdefine") != std::string::npos) title = ReplaceText(storedTitle, "#userdefine", "");
  title = TrimChars(title, kBlanks);
  if (title.empty()) title = "#dyntopic";
  // A title of the user's own may still contain #dyntopic, which is then replaced inside it;
  // without it the title is finished here.
  if (title.find("#dyntopic") == std::string::npos) return title;
  std::string dynamic;
  // Only a top-level account in the amount form of the account ledger gets the general ledger's
  // name. Otherwise the level is named, one more than the dashes: 1002-01-03 is level 3, and a
  // top-level account in the quantity form is level 1.
  if (form == kFormAmount && accountLedger && account.find('-') == std::string::npos) {
    dynamic = "总分类账";
  } else {
    const int levels = static_cast<int>(std::count(account.begin(), account.end(), '-')) + 1;
    dynamic = IntToChineseDigits(levels) + "级明细账";
  }
  return ReplaceText(title, "#dyntopic", dynamic);
}

std::string LedgerPeriod(const std::string& year, const std::string& startMonth, const std::string& endMonth) {
  if (startMonth == endMonth) return year + " 年 " + startMonth + " 月";
  return year + " 年 " + startMonth + " 月至 " + endMonth + " 月";
}

// Exactly two digits from 01 to 12; "7", "00" and "13" are refused. The length is tested first
// because the digits are read by position.
bool IsLedgerMonth(const std::string& text) {
  if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return false;
  const int month = (text[0] - '0') * 10 + (text[1] - '0');
  return month >= 1 && month <= 12;
}

ColumnPage ComputeColumnPage(int columnCount, int firstPageColumns, bool repeatTextColumns, int page,
                             int debitColumns) {
  const int n = std::max(0, columnCount);
  const int p = std::clamp(firstPageColumns, 3, 50);
  const int r = repeatTextColumns ? 1 : 0;
  // Amount columns on a page after the first: as many as the width when the text columns are
  // repeated, four more when they are not. At least 1 for any width from 1 up, so the division
  // below is possible.
  auto width = [r](int i) { return i - 4 * r + 4; };
  auto pages = [n, &width](int i) {
    if (n + 1 <= i) return 1;
    const int d = width(i);
    // The first page holds i - 1 amount columns; the n - i + 1 left over are divided by d and
    // rounded up. With 20 columns, width 8 and repeated text, 13 are left, which makes two more
    // pages and three in all.
    return (n - i + 1 + d - 1) / d + 1;
  };
  ColumnPage out;
  out.pages = pages(p);
  out.firstPageWidth = p;
  // Takes the narrowest first page that needs no more pages, which evens them out. In the example
  // of 20 columns, width 7 still gives three pages and 6 gives four, so 7 is taken and the pages
  // hold 6, 7 and 7 columns instead of 7, 8 and 5.
  for (int i = p; i >= 1; --i) {
    if (pages(i) != out.pages) break;
    out.firstPageWidth = i;
  }
  const int w = out.firstPageWidth;
  const int d = width(w);
  out.page = std::max(0, page);
  // Counted in long long, so that a very large page number does not overflow before it is tested.
  long long start = out.page == 0 ? 0 : static_cast<long long>(w) + static_cast<long long>(d) * (out.page - 1) - 1;
  // A page past the end turns into the first page, not the last.
  if (start >= n || out.page >= out.pages) {
    out.page = 0;
    start = 0;
  }
  // One past the page's last column, cut off at n. In the example page 1 runs from column 6 up to
  // 13 and page 2 from 13 up to 20.
  const long long end = std::min<long long>(static_cast<long long>(w) + static_cast<long long>(d) * out.page - 1, n);
  out.firstColumn = static_cast<int>(start);
  out.columns = static_cast<int>(std::max<long long>(0, end - start));
  // How many of this page's columns lie among the debit columns, which come first. With 8 debit
  // columns in the example, the pages get 6, 2 and 0.
  if (start >= debitColumns)
    out.debitColumns = 0;
  else if (end >= debitColumns)
    out.debitColumns = debitColumns - static_cast<int>(start);
  else
    out.debitColumns = out.columns;
  return out;
}

std::string SplitCaption(const std::string& text) {
  // Measured in GBK bytes, where a Chinese character counts two, although the text itself is
  // UTF-8. Up to 10 bytes stay in one piece.
  const std::size_t bytes = gbk::Length(text);
  if (bytes <= 10) return text;
  // The cut falls on the character boundary nearest the middle.
  std::size_t pos = 0;
  // An offset into the UTF-8 text, while `pos` counts GBK bytes; the two advance together. 0 means
  // that no cut has been found.
  std::size_t best = 0;
  std::size_t bestDistance = bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t distance = pos > bytes / 2 ? pos - bytes / 2 : bytes / 2 - pos;
    // A strict comparison, so of two equally near boundaries the first wins: seven Chinese
    // characters (14 bytes, middle 7) are cut after the third, at 6, not after the fourth, at 8.
    if (pos > 0 && distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
    const std::size_t start = i;
    (void)gbk::DecodeUtf8(text, i);
    // Steps over a byte the decoder did not move past; the loop would not end otherwise.
    if (i == start) ++i;
    pos += gbk::Length(std::string_view(text).substr(start, i - start));
  }
  if (best == 0 || best >= text.size()) return text;
  return text.substr(0, best) + "\\" + text.substr(best);
}

std::string LedgerNumber(double value, int minDecimals, int maxDecimals) {
  // A ledger formats three amounts a line: FormatPlainNumber's quick path rounds them in
  // whole numbers without printing.
  return FormatPlainNumber(value, minDecimals, maxDecimals);
}

// Anything within 0.00001 of zero counts as balanced, since sums of doubles can leave tiny
// remainders.
std::string LedgerDirection(double balance) {
  if (balance > 0.00001) return "借";
  if (balance >= -0.00001) return "平";
  return "贷";
}

// Blanks are removed inside the text too, so a summary spaced out as "本 年 累 计" is recognised.
bool IsYearTotalSummary(const std::string& summary) {
  const std::string bare = RemoveChars(summary, kBlanks);
  return bare == "本年累计" || bare == "结转下年";
}

std::vector<LedgerRow> FormatAmountRows(const std::vector<CLedgerLine>& lines, const CarryForward& carry) {
  std::vector<LedgerRow> rows;
  rows.reserve(lines.size() + 1);
  // The overload with a callback makes the rows; the extra place reserved above is for a
  // carry-forward line.
  FormatAmountRows(lines, carry, [&rows](LedgerRow&& row) { rows.push_back(std::move(row)); });
  return rows;
}

namespace {

// The limit matches LedgerDirection: a balance shown as 平 is not carried forward. Only date and
// summary are set on the line; the other fields keep their defaults.
std::optional<CLedgerLine> CarryForwardAfter(bool anyLine, double lastBalance, const CarryForward& carry) {
  if (!carry.allowed || !anyLine || std::fabs(lastBalance) <= 0.00001) return std::nullopt;
  CLedgerLine last;
  SplitDateText(carry.date, last.sYear, last.sMonth, last.sDay);
  last.sSummary = kCarryForwardSummary;
  return last;
}

}  // namespace

std::optional<CLedgerLine> AmountCarryForwardLine(const std::vector<CLedgerLine>& lines, const CarryForward& carry) {
  return CarryForwardAfter(!lines.empty(), lines.empty() ? 0.0 : lines.back().dBalance, carry);
}

std::optional<CLedgerLine> AmountCarryForwardLine(const LedgerLineStore& lines, const CarryForward& carry) {
  CLedgerLine last;
  // Only the numbers of the last line are read. The test for an empty store must come first, as
  // size() - 1 would wrap around to a huge index.
  if (!lines.empty()) lines.ReadNumbers(lines.size() - 1, last);
  return CarryForwardAfter(!lines.empty(), last.dBalance, carry);
}

std::optional<CQuantityLedgerLine> QuantityCarryForwardLine(const QuantityLineStore& lines,
                                                            const CarryForward& carry) {
  if (!carry.allowed || lines.empty()) return std::nullopt;
  CQuantityLedgerLine last;
  lines.ReadNumbers(lines.size() - 1, last);
  // The absolute values are added, so a remaining quantity is carried forward even when its amount
  // is zero, and opposite signs cannot cancel out.
  if (std::fabs(last.dBalanceAmount) + std::fabs(last.dBalanceQty) <= 0.000001) return std::nullopt;
  CQuantityLedgerLine line;
  SplitDateText(carry.date, line.sYear, line.sMonth, line.sDay);
  line.sSummary = kCarryForwardSummary;
  return line;
}

std::optional<CMultiColumnRow> MultiColumnCarryForwardRow(const MultiColumnStore& rows, const ColumnPage& page,
                                                          const CarryForward& carry) {
  if (!carry.allowed || rows.empty()) return std::nullopt;
  const CMultiColumnRow last = rows.At(rows.size() - 1);
  bool any = false;
  // Only the columns of this page are looked at, so the line may appear on one page of a ledger
  // and be absent from another.
  for (int j = 0; j < page.columns; ++j) {
    const std::size_t c = static_cast<std::size_t>(page.firstColumn + j);
    if (c < last.amounts.size() && std::fabs(last.amounts[c]) > 0.000001) any = true;
  }
  if (!any) return std::nullopt;
  CMultiColumnRow row;
  // As many amount columns as the first row has, so the added row can be read by the same column
  // numbers.
  row.SetColumnCount(static_cast<int>(rows.At(0).amounts.size()));
  SplitDateText(carry.date, row.sYear, row.sMonth, row.sDay);
  row.sSummary = kCarryForwardSummary;
  return row;
}

LedgerRow FormatAmountRow(const CLedgerLine& line) {
  LedgerRow row = BaseRow(line.sYear, line.sMonth, line.sDay, line.sVoucher, line.sSummary, line.sOperator);
  row.cells[ledgercol::kDebit] = LedgerNumber(line.dDebit, 0, 2);
  row.cells[ledgercol::kCredit] = LedgerNumber(line.dCredit, 0, 2);
  // Year totals are lines without a voucher whose summary says so; they get no direction and
  // balance cells. A voucher that happens to use the same summary keeps them.
  if (!(line.sVoucher.empty() && IsYearTotalSummary(line.sSummary))) {
    row.cells[ledgercol::kDirection] = LedgerDirection(line.dBalance);
    // Shown without its sign, which the direction cell expresses.
    row.cells[ledgercol::kBalance] = LedgerNumber(std::fabs(line.dBalance), 0, 2);
  }
  return row;
}

// Rows are handed over one at a time as rvalues, so `take` may move from them and the whole list
// need not be in memory. The carry-forward line comes last.
void FormatAmountRows(const std::vector<CLedgerLine>& lines, const CarryForward& carry,
                      const std::function<void(LedgerRow&&)>& take) {
  for (const CLedgerLine& line : lines) take(FormatAmountRow(line));
  if (const std::optional<CLedgerLine> last = AmountCarryForwardLine(lines, carry)) take(FormatAmountRow(*last));
}

std::vector<LedgerRow> FormatQuantityRows(const std::vector<CQuantityLedgerLine>& input, const CarryForward& carry) {
  // A copy, because the carry-forward line may be appended and the caller's list must stay as it
  // is.
  std::vector<CQuantityLedgerLine> lines = input;
  // The same condition as in QuantityCarryForwardLine; the two have to agree.
  if (carry.allowed && !lines.empty() &&
      std::fabs(lines.back().dBalanceAmount) + std::fabs(lines.back().dBalanceQty) > 0.000001) {
    CQuantityLedgerLine last;
    SplitDateText(carry.date, last.sYear, last.sMonth, last.sDay);
    last.sSummary = kCarryForwardSummary;
    lines.push_back(last);
  }
  std::vector<LedgerRow> rows;
  rows.reserve(lines.size());
  for (const CQuantityLedgerLine& line : lines) {
    LedgerRow row = BaseRow(line.sYear, line.sMonth, line.sDay, line.sVoucher, line.sSummary, line.sOperator);
    row.cells[ledgercol::kDebitQty] = LedgerNumber(line.dDebitQty, 0, 4);
    row.cells[ledgercol::kCreditQty] = LedgerNumber(line.dCreditQty, 0, 4);
    row.cells[ledgercol::kDebit] = LedgerNumber(line.dDebitAmount, 0, 2);
    row.cells[ledgercol::kCredit] = LedgerNumber(line.dCreditAmount, 0, 2);
    // The debit price is asked for with at least two decimals, the other prices with none;
    // WriteQuantityRow does the same.
    row.cells[ledgercol::kDebitPrice] = LedgerNumber(UnitPrice(line.dDebitAmount, line.dDebitQty), 2, 4);
    row.cells[ledgercol::kCreditPrice] = LedgerNumber(UnitPrice(line.dCreditAmount, line.dCreditQty), 0, 4);
    if (!(line.sVoucher.empty() && IsYearTotalSummary(line.sSummary))) {
      // The direction follows the amount, not the quantity: goods left with a zero amount show 平
      // beside their quantity.
      row.cells[ledgercol::kDirection] = LedgerDirection(line.dBalanceAmount);
      row.cells[ledgercol::kBalance] = LedgerNumber(std::fabs(line.dBalanceAmount), 0, 2);
      row.cells[ledgercol::kBalanceQty] = LedgerNumber(std::fabs(line.dBalanceQty), 0, 4);
      row.cells[ledgercol::kBalancePrice] =
          LedgerNumber(UnitPrice(line.dBalanceAmount, line.dBalanceQty), 0, 4);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<LedgerRow> FormatMultiColumnRows(const std::vector<CMultiColumnRow>& input, const ColumnPage& page,
                                             const CarryForward& carry) {
  std::vector<CMultiColumnRow> lines = input;
  if (carry.allowed && !lines.empty()) {
    // Refers into `lines`, so it must not be used after the push_back below, which may move the
    // elements.
    const CMultiColumnRow& last = lines.back();
    bool any = false;
    for (int j = 0; j < page.columns; ++j) {
      const std::size_t c = static_cast<std::size_t>(page.firstColumn + j);
      if (c < last.amounts.size() && std::fabs(last.amounts[c]) > 0.000001) any = true;
    }
    if (any) {
      CMultiColumnRow row;
      row.SetColumnCount(static_cast<int>(lines.front().amounts.size()));
      SplitDateText(carry.date, row.sYear, row.sMonth, row.sDay);
      row.sSummary = kCarryForwardSummary;
      lines.push_back(row);
    }
  }
  std::vector<LedgerRow> rows;
  rows.reserve(lines.size());
  for (const CMultiColumnRow& line : lines) {
    LedgerRow row = BaseRow(line.sYear, line.sMonth, line.sDay, line.sVoucher, line.sSummary, std::string());
    for (int j = 0; j < page.columns; ++j) {
      const std::size_t c = static_cast<std::size_t>(page.firstColumn + j);
      // A column the row does not have gives an empty text, which keeps the count at page.columns
      // and the later amounts in their places.
      row.pageAmounts.push_back(c < line.amounts.size() ? LedgerNumber(line.amounts[c], 0, 2) : std::string());
    }
    if (!(line.sVoucher.empty() && IsYearTotalSummary(line.sSummary))) {
      row.cells[ledgercol::kDirection] = LedgerDirection(line.dBalance);
      row.cells[ledgercol::kBalance] = LedgerNumber(std::fabs(line.dBalance), 0, 2);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void FitColumnWidthsToAmounts(const std::vector<CMultiColumnRow>& rows, std::vector<int>& widths) {
  // Widths are only ever raised, so the ones passed in act as minimums. One character is added to
  // spare.
  for (const CMultiColumnRow& row : rows)
    for (std::size_t c = 0; c < row.amounts.size() && c < widths.size(); ++c) {
      // As the grid shows it: thousands grouped, two decimals.
      const int need = static_cast<int>(FormatNumber(row.amounts[c], 0, 2, 2).size()) + 1;
      widths[c] = std::max(widths[c], need);
    }
}

namespace {

// What FormatNumber(amount, 0, 2, 2) takes, and a character to spare, when it may be more
// than `width`; 0 when it cannot be: the digits of the whole part (of the amount and one
// more, which rounding cannot pass), their separators, the sign and the decimals.
int WidthNeeded(double amount, int width) {
  // Avoids formatting most amounts. For 1234567.89 the bound is 1 for the sign, 7 digits, 2
  // separators, 3 for the decimals and 1 to spare, 14 in all; a column already that wide needs
  // nothing more.
  const double magnitude = std::fabs(amount);
  // Larger amounts, infinity and NaN fail this test and are formatted outright; converting them to
  // an integer could go out of range.
  if (magnitude < 1e15) {
    auto whole = static_cast<std::uint64_t>(magnitude) + 1;
    int digits = 0;
    for (; whole != 0; whole /= 10) ++digits;
    const int most = 1 + digits + (digits - 1) / 3 + 3 + 1;
    if (most <= width) return 0;
  }
  return static_cast<int>(FormatNumber(amount, 0, 2, 2).size()) + 1;
}

}  // namespace

void FitColumnWidthsToAmounts(const MultiColumnStore& rows, std::vector<int>& widths) {
  const MultiColumnStore::Fields::Columns& columns = rows.Columns();
  const std::size_t count = std::min(columns.count, widths.size());
  // Amounts not kept are +0.0: a column that some row leaves out shows one.
  std::vector<std::size_t> kept(count, 0);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // Amounts are stored under their original column numbers. The map turns these into shown
    // columns, with -1 for a hidden one; an empty map means that both are the same.
    rows.ForEachAmount(k, [&](std::size_t stored, double amount) {
      long c = static_cast<long>(stored);
      if (!columns.map.empty()) c = stored < columns.map.size() ? columns.map[stored] : -1;
      if (c < 0 || static_cast<std::size_t>(c) >= count) return;
      ++kept[static_cast<std::size_t>(c)];
      int& width = widths[static_cast<std::size_t>(c)];
      width = std::max(width, WidthNeeded(amount, width));
    });
  }
  // Fewer amounts than rows means that at least one row shows a zero here, so the column must have
  // room for it.
  for (std::size_t c = 0; c < count; ++c)
    if (kept[c] < rows.size()) widths[c] = std::max(widths[c], WidthNeeded(0.0, widths[c]));
}

int HideEmptyColumns(std::vector<std::string>& codes, std::vector<std::string>& names, std::vector<int>& widths,
                     MultiColumnStore& rows, int debitColumns) {
  MultiColumnStore::Fields::Columns columns = rows.Columns();
  const auto shown = [&columns](std::size_t stored) -> long {
    if (columns.map.empty()) return static_cast<long>(stored);
    return stored < columns.map.size() ? columns.map[stored] : -1;
  };
  // 0 for a column without amounts, 1 for one with an amount that counts, 2 once it has been
  // removed.
  std::vector<char> used(columns.count, 0);
  for (std::size_t k = 0; k < rows.size(); ++k)
    rows.ForEachAmount(k, [&](std::size_t stored, double amount) {
      const long c = shown(stored);
      if (c >= 0 && static_cast<std::size_t>(c) < used.size() && std::fabs(amount) > 0.00001)
        used[static_cast<std::size_t>(c)] = 1;
    });
  std::vector<int> kept(columns.count, -1);
  // From the last column to the first, so that an erase does not shift those still to be visited
  // and debitColumns can be compared as it shrinks. Of five columns with three debit ones, empty
  // columns 1 and 4 are removed: 4 leaves the count alone, 1 lowers it to 2.
  for (std::size_t c = codes.size(); c-- > 0;) {
    // A code beyond the columns of the store has no amounts and is removed as well.
    if (c < used.size() && used[c] != 0) continue;
    const auto at = static_cast<std::ptrdiff_t>(c);
    codes.erase(codes.begin() + at);
    if (c < names.size()) names.erase(names.begin() + at);
    if (c < widths.size()) widths.erase(widths.begin() + at);
    if (c < used.size()) used[c] = 2;  // removed
    if (static_cast<int>(c) < debitColumns) --debitColumns;
  }
  // Each column left takes the place of its rank among those left.
  int next = 0;
  // In the example with columns 1 and 4 removed, `kept` becomes 0, -1, 1, 2, -1 and three columns
  // remain.
  for (std::size_t c = 0; c < kept.size(); ++c)
    if (used[c] != 2) kept[c] = next++;
  // The stored amounts are not touched; only the map changes. It leads from the stored column
  // through the place shown so far to the new one, and must be long enough for the case where
  // there was no map.
  std::vector<int> map(std::max(columns.map.size(), columns.count), -1);
  for (std::size_t stored = 0; stored < map.size(); ++stored) {
    const long c = shown(stored);
    map[stored] = c >= 0 && static_cast<std::size_t>(c) < kept.size() ? kept[static_cast<std::size_t>(c)] : -1;
  }
  rows.SetColumns({static_cast<std::size_t>(next), std::move(map)});
  return debitColumns;
}

// The counterpart for plain rows: here the amounts themselves are erased. The limit for an empty
// column and the backward order are the same as in the overload for stores, and a row too short to
// have the column counts as empty.
int HideEmptyColumns(std::vector<std::string>& codes, std::vector<std::string>& names, std::vector<int>& widths,
                     std::vector<CMultiColumnRow>& rows, int debitColumns) {
  for (std::size_t c = codes.size(); c-- > 0;) {
    bool empty = true;
    for (const CMultiColumnRow& row : rows)
      if (c < row.amounts.size() && std::fabs(row.amounts[c]) > 0.00001) empty = false;
    if (!empty) continue;
    const auto at = static_cast<std::ptrdiff_t>(c);
    codes.erase(codes.begin() + at);
    if (c < names.size()) names.erase(names.begin() + at);
    if (c < widths.size()) widths.erase(widths.begin() + at);
    for (CMultiColumnRow& row : rows)
      if (c < row.amounts.size()) row.amounts.erase(row.amounts.begin() + at);
    if (static_cast<int>(c) < debitColumns) --debitColumns;
  }
  return debitColumns;
}

namespace {

// A negative place means the column is not displayed and the text is dropped. Neither the code nor
// the row's length is checked, so the caller must provide a row with all the places. Copying into
// the cell lets it reuse the memory it has.
void Put(const LedgerRowPlaces& places, std::vector<std::string>& row, int code, std::string_view text) {
  const int col = places.column[static_cast<std::size_t>(code)];
  if (col >= 0) row[static_cast<std::size_t>(col)].assign(text.data(), text.size());
}

void Put(const LedgerRowPlaces& places, std::vector<std::string>& row, int code, std::string&& text) {
  const int col = places.column[static_cast<std::size_t>(code)];
  if (col >= 0) row[static_cast<std::size_t>(col)] = std::move(text);
}

// The summary's first tab-separated field and the second (empty without a tab), as
// SplitSummary gives them, without copies.
void SummaryFields(std::string_view summary, std::string_view& first, std::string_view& second) {
  // The results point into the caller's summary and are valid only as long as it is.
  const std::size_t tab = summary.find('\t');
  if (tab == std::string_view::npos) {
    first = summary;
    second = {};
    return;
  }
  first = summary.substr(0, tab);
  const std::size_t next = summary.find('\t', tab + 1);
  second = summary.substr(tab + 1, next == std::string_view::npos ? std::string_view::npos : next - tab - 1);
}

// What BaseRow gives, written in place.
void WriteBase(const std::string& year, const std::string& month, const std::string& day, const std::string& voucher,
               const std::string& summary, std::string_view op, const LedgerRowPlaces& places,
               std::vector<std::string>& row) {
  std::string_view first;
  std::string_view tail;
  SummaryFields(summary, first, tail);
  Put(places, row, ledgercol::kYear, year);
  Put(places, row, ledgercol::kMonth, month);
  Put(places, row, ledgercol::kDay, day);
  Put(places, row, ledgercol::kVoucher, voucher);
  Put(places, row, ledgercol::kSummary, first);
  Put(places, row, ledgercol::kOperator, op);
  // The hidden cells follow the displayed ones in a fixed order: date, voucher, whole summary,
  // second field. With 8 displayed columns they are cells 8 to 11, so the row needs 12.
  if (!places.hidden) return;
  const auto n = static_cast<std::size_t>(places.displayed);
  row[n].assign(year).append(month).append(day);
  row[n + 1].assign(voucher);
  row[n + 2].assign(summary);
  row[n + 3].assign(tail.data(), tail.size());
}

}  // namespace

void WriteAmountRow(const CLedgerLine& line, const LedgerRowPlaces& places, std::vector<std::string>& row) {
  WriteBase(line.sYear, line.sMonth, line.sDay, line.sVoucher, line.sSummary, line.sOperator, places, row);
  Put(places, row, ledgercol::kDebit, LedgerNumber(line.dDebit, 0, 2));
  Put(places, row, ledgercol::kCredit, LedgerNumber(line.dCredit, 0, 2));
  // For year totals the two cells are not written at all, so the row must come in blank or would
  // keep what it held before.
  if (!(line.sVoucher.empty() && IsYearTotalSummary(line.sSummary))) {
    Put(places, row, ledgercol::kDirection, LedgerDirection(line.dBalance));
    Put(places, row, ledgercol::kBalance, LedgerNumber(std::fabs(line.dBalance), 0, 2));
  }
}

// Must give the same texts as FormatQuantityRows, down to the number of decimals in each column.
void WriteQuantityRow(const CQuantityLedgerLine& line, const LedgerRowPlaces& places, std::vector<std::string>& row) {
  WriteBase(line.sYear, line.sMonth, line.sDay, line.sVoucher, line.sSummary, line.sOperator, places, row);
  Put(places, row, ledgercol::kDebitQty, LedgerNumber(line.dDebitQty, 0, 4));
  Put(places, row, ledgercol::kCreditQty, LedgerNumber(line.dCreditQty, 0, 4));
  Put(places, row, ledgercol::kDebit, LedgerNumber(line.dDebitAmount, 0, 2));
  Put(places, row, ledgercol::kCredit, LedgerNumber(line.dCreditAmount, 0, 2));
  Put(places, row, ledgercol::kDebitPrice, LedgerNumber(UnitPrice(line.dDebitAmount, line.dDebitQty), 2, 4));
  Put(places, row, ledgercol::kCreditPrice, LedgerNumber(UnitPrice(line.dCreditAmount, line.dCreditQty), 0, 4));
  if (!(line.sVoucher.empty() && IsYearTotalSummary(line.sSummary))) {
    Put(places, row, ledgercol::kDirection, LedgerDirection(line.dBalanceAmount));
    Put(places, row, ledgercol::kBalance, LedgerNumber(std::fabs(line.dBalanceAmount), 0, 2));
    Put(places, row, ledgercol::kBalanceQty, LedgerNumber(std::fabs(line.dBalanceQty), 0, 4));
    Put(places, row, ledgercol::kBalancePrice, LedgerNumber(UnitPrice(line.dBalanceAmount, line.dBalanceQty), 0, 4));
  }
}

void WriteMultiColumnRow(const CMultiColumnRow& line, const ColumnPage& page, const LedgerRowPlaces& places,
                         std::vector<std::string>& row) {
  WriteBase(line.sYear, line.sMonth, line.sDay, line.sVoucher, line.sSummary, std::string_view(), places, row);
  // A negative pageColumn means that the grid has no place for page amounts, and none are written.
  for (int j = 0; j < page.columns && places.pageColumn >= 0; ++j) {
    const int col = places.pageColumn + j;
    // Stops at the last displayed column, so that amounts do not overwrite the hidden cells behind
    // it.
    if (col >= places.displayed) break;
    const std::size_t c = static_cast<std::size_t>(page.firstColumn + j);
    row[static_cast<std::size_t>(col)] = c < line.amounts.size() ? LedgerNumber(line.amounts[c], 0, 2) : std::string();
  }
  if (!(line.sVoucher.empty() && IsYearTotalSummary(line.sSummary))) {
    Put(places, row, ledgercol::kDirection, LedgerDirection(line.dBalance));
    Put(places, row, ledgercol::kBalance, LedgerNumber(std::fabs(line.dBalance), 0, 2));
  }
}

}  // namespace qvbooks
