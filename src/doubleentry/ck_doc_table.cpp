// The attached table of the double-entry voucher: the postings of the current line.
#include <strings.h>

#include <cmath>
#include <cstdlib>

#include "accounting/zw_subt.h"
#include "doubleentry/ck_doc.h"
#include "doubleentry/ck_km.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

using docframe::RegionName;

namespace {

std::string Trim(std::string_view text) { return TrimChars(text, " \t\r\n"); }

// Reads a cell's text as a number: blanks around it and thousands commas are dropped, so
// "1,234.50" gives 1234.5. Empty, non-numeric or non-finite text gives 0, so a caller can't tell a
// typed zero from unreadable input.
double Number(const std::string& text) {
  std::string t = Trim(text);
  std::erase(t, ',');
  char* end = nullptr;
  const double v = StrToDoubleC(t.c_str(), &end);
  return end == t.c_str() || !std::isfinite(v) ? 0 : v;
}

// The sign doesn't matter, so a negative entry counts as an amount and decides the line's side
// like a positive one.
bool HasAmount(const std::string& text) { return std::fabs(Number(text)) > 0.00001; }

}  // namespace

// Rebuilds the state that the rest of the attached table reads: the line's account, side, group
// digits, shown columns and quantity flag. It has to run before the row and column methods below,
// because they map positions through that state. If the account, debit or credit column isn't
// displayed it returns 0 and leaves the previous state as it was; otherwise it returns 2.
int CCkDoc::SelectLine(int row, RegionName region) {
  const int colAccount = GetDisplayColumn(kColAccount);
  const int colDebit = GetDisplayColumn(kColDebit);
  const int colCredit = GetDisplayColumn(kColCredit);
  if (colAccount < 0 || colDebit < 0 || colCredit < 0) return 0;
  m_lineAccount.clear();
  m_lineMultiDim = false;
  m_lineGroups = {};
  const bool onRow = region == RegionName::TEXT && row >= 0 && row < RowCount();
  if (onRow && !Trim(CellText(row, colAccount)).empty() && m_pDatabase != nullptr) {
    m_lineAccount = Trim(CellText(row, colAccount));
    CZwSubt account(CZwSubt::kAccounts);
    account.KNO() = m_lineAccount;
    const LoadResult found = account.TryLoad(m_pDatabase, 1, false);
    // A failed load throws once the account is set but before the side and the columns are worked
    // out, so those still describe the line selected earlier.
    if (found.Failed()) throw found.Error();
    // An account that isn't found keeps its code in m_lineAccount, but without group digits, so no
    // group or quantity column is shown for it.
    if (found.Found()) {
      m_lineMultiDim = strcasecmp(Trim(account.OP()).c_str(), "a") == 0;
      for (int k = 0; k < 5; ++k) m_lineGroups[static_cast<std::size_t>(k)] = Trim(account.K(k));
    }
  }
  // Blank postings belong to no line until they get an amount; one with an amount or a
  // quantity keeps its side even without a code (the save names its row).
  for (PostingEntry& entry : m_postings) {
    // A stored code starts with its group digit, so one character or less means that no item was
    // entered.
    bool blank = Trim(entry.record.Mry).empty() && std::fabs(entry.record.MY) < 0.001 &&
                 std::fabs(entry.record.NU) < 0.000001;
    for (const std::string& code : entry.record.KNOn) blank = blank && code.size() <= 1;
    // Side 0 takes the posting out of the rows of a debit or credit line, since those are matched
    // on F being 1 or -1.
    if (blank) entry.record.F = 0;
  }
  // The line's own amount decides the side, debit being tested first. Without one, the first other
  // line of the same account decides: the opposite side if that line has an amount, otherwise
  // debit when it stands below this row and credit when it stands above. With a debit of 100 in
  // row 0 and an empty row 2 of the same account, row 2 becomes credit (-1).
  m_direction = 0;
  if (onRow) {
    if (HasAmount(CellText(row, colDebit))) {
      m_direction = 1;
    } else if (HasAmount(CellText(row, colCredit))) {
      m_direction = -1;
    } else {
      for (int other = 0; other < RowCount() && m_direction == 0; ++other) {
        if (other == row || Trim(CellText(other, colAccount)) != m_lineAccount) continue;
        if (HasAmount(CellText(other, colDebit)))
          m_direction = -1;
        else if (HasAmount(CellText(other, colCredit)))
          m_direction = 1;
        else
          m_direction = other > row ? 1 : -1;
      }
      // Reached with the side still 0 only if no other line has this account; then the first
      // posting of the account that has a side supplies it.
      for (const PostingEntry& entry : m_postings)
        if (m_direction == 0 && entry.record.KNO == m_lineAccount && entry.record.F != 0)
          m_direction = entry.record.F;
    }
  }
  m_quantity = false;
  for (int k = 0; k < 5; ++k) {
    const std::string& digit = m_lineGroups[static_cast<std::size_t>(k)];
    // Cleared before the skip below, so a slot without a group digit doesn't keep the column of
    // the line selected before.
    m_groupColumns[static_cast<std::size_t>(k)] = false;
    if (digit.empty() || m_pDatabase == nullptr) continue;
    const int group = digit[0] - '0';
    CCkKm leaf;
    m_groupColumns[static_cast<std::size_t>(k)] = leaf.FindGroupLeaf(group, *m_pDatabase) != 1;
    int method = 0;
    std::string name;
    CCkKm::LoadGroupInfo(group, method, name, *m_pDatabase);
    // One group with a non-zero method is enough to give the whole table its quantity and price
    // columns.
    if (method != 0) m_quantity = true;
  }
  return 2;
}

// Moves the account's postings to the other side after the user has moved the line's amount
// between debit and credit. SelectLine must have run for this row first, as the new side comes
// from m_direction. Postings with F 1 become -1 when the amount now stands in credit. Returns the
// number of moved postings that hold input, or 0 if nothing was changed.
int CCkDoc::FollowLineSide(int row) {
  const int colAccount = GetDisplayColumn(kColAccount);
  const int colDebit = GetDisplayColumn(kColDebit);
  const int colCredit = GetDisplayColumn(kColCredit);
  if (colAccount < 0 || colDebit < 0 || colCredit < 0 || row < 0 || row >= RowCount()) return 0;
  if (!m_lineMultiDim || m_direction == 0 || m_lineAccount != Trim(CellText(row, colAccount))) return 0;
  // The direction must be the line's own amount, not one borrowed from another line.
  if (!HasAmount(CellText(row, m_direction > 0 ? colDebit : colCredit))) return 0;
  const int other = -m_direction;
  int moving = 0;
  for (const PostingEntry& entry : m_postings) {
    if (entry.record.KNO != m_lineAccount || !HoldsInput(entry)) continue;
    if (entry.record.F == m_direction) return 0;  // the line has postings of its own
    // Only postings with input are counted, while the final loop turns every posting of that side,
    // so the result can be lower than the number changed.
    if (entry.record.F == other) ++moving;
  }
  if (moving == 0) return 0;
  // Postings of the other side that another line of the account owns stay with it.
  for (int r = 0; r < RowCount(); ++r)
    if (r != row && Trim(CellText(r, colAccount)) == m_lineAccount &&
        HasAmount(CellText(r, other > 0 ? colDebit : colCredit)))
      return 0;
  for (PostingEntry& entry : m_postings)
    if (entry.record.KNO == m_lineAccount && entry.record.F == other) entry.record.F = m_direction;
  return moving;
}

bool CCkDoc::HasGroupColumn(int slot) const {
  return slot >= 0 && slot < 5 && m_groupColumns[static_cast<std::size_t>(slot)];
}

std::string CCkDoc::GroupDigit(int slot) const {
  return slot >= 0 && slot < 5 ? m_lineGroups[static_cast<std::size_t>(slot)] : std::string();
}

// Maps a part to its column, or to -1 while it is hidden. Parts 0 to 4 are the group slots. The
// order is summary, shown groups, quantity, price, amount. With the summary, slots 0 and 2 and
// quantities shown, the summary is column 0, slot 0 is 1, slot 2 is 2, quantity 3, price 4 and
// amount 5.
int CCkDoc::GetColumnOf(int part) const {
  const int s = GetOption(Option::ShowSummary) ? 1 : 0;
  if (part >= 0 && part < 5) {
    if (!HasGroupColumn(part)) return -1;
    int before = 0;
    for (int k = 0; k < part; ++k) before += HasGroupColumn(k) ? 1 : 0;
    return s + before;
  }
  int shown = 0;
  for (int k = 0; k < 5; ++k) shown += HasGroupColumn(k) ? 1 : 0;
  const int q = s + shown;
  const int flag = m_quantity ? 1 : 0;
  switch (part) {
    case kPartQuantity: return m_quantity ? q : -1;
    case kPartPrice: return m_quantity ? q + flag : -1;
    case kPartAmount: return q + 2 * flag;
    case kPartSummary: return s == 1 ? 0 : -1;
    default: return -1;
  }
}

// Inverse of GetColumnOf, found by trying each part, so the layout is defined in one place. Hidden
// parts report -1, and the test on col keeps a negative column from matching one of them. The loop
// needs kPartSummary to stay the highest part number.
int CCkDoc::PartAt(int col) const {
  for (int part = 0; part <= kPartSummary; ++part)
    if (GetColumnOf(part) == col && col >= 0) return part;
  return -1;
}

// The form number follows from the visible columns: two groups with quantities and summary give 10
// + 2 + 10 + 5 = 27.
int CCkDoc::GetAttachedFormNumber() const {
  int shown = 0;
  for (int k = 0; k < 5; ++k) shown += HasGroupColumn(k) ? 1 : 0;
  return 10 + shown + 10 * (m_quantity ? 1 : 0) + 5 * (GetOption(Option::ShowSummary) ? 1 : 0);
}

int CCkDoc::CountLinePostings() const {
  int rows = 0;
  for (const PostingEntry& entry : m_postings)
    if (entry.record.KNO == m_lineAccount && entry.record.F == m_direction) ++rows;
  return rows;
}

// Translates a table row into an index of m_postings, which also holds the postings of other
// lines. If the matching postings are at 0, 3 and 4, row 1 gives 3. A row that doesn't exist gives
// m_postings.size(), which callers use both as the "not found" test and as the position for
// inserting at the end.
int CCkDoc::PostingIndexOfRow(int row) const {
  int seen = 0;
  for (std::size_t i = 0; i < m_postings.size(); ++i) {
    const CPostingRecord& r = m_postings[i].record;
    if (r.KNO != m_lineAccount || r.F != m_direction) continue;
    if (seen++ == row) return static_cast<int>(i);
  }
  return static_cast<int>(m_postings.size());
}

namespace {
CCkDoc::PostingEntry Blank(const std::string& account, int direction) {
  CCkDoc::PostingEntry entry;
  entry.record.KNO = account;
  entry.record.F = direction;
  return entry;
}
}  // namespace

void CCkDoc::AppendBlankPosting() { m_postings.push_back(Blank(m_lineAccount, m_direction)); }

// Adds or removes rows at the end of the current line's postings. New ones go right behind its
// last posting, not behind those of other lines. The table is never left without a row: once the
// last is gone, a blank one is added.
void CCkDoc::AppendPostingRows(int n) {
  const int rows = CountLinePostings();
  if (n > 0) {
    const int at = rows > 0 ? PostingIndexOfRow(rows - 1) + 1 : static_cast<int>(m_postings.size());
    m_postings.insert(m_postings.begin() + at, static_cast<std::size_t>(n), Blank(m_lineAccount, m_direction));
  } else if (n < 0) {
    // Erases from the last row upwards, so the rows still to go keep their numbers. With 5 rows
    // and n = -2, rows 4 and 3 go; asking for more than there are stops at 5.
    for (int removed = 0; removed < std::min(-n, rows); ++removed)
      m_postings.erase(m_postings.begin() + PostingIndexOfRow(rows - 1 - removed));
  }
  if (CountLinePostings() == 0) AppendBlankPosting();
}

// Shifts the block row..lastRow by count rows, down when positive and up when negative,
// overwriting the rows it moves onto and leaving blanks behind. The row total stays the same as
// long as the overwritten rows exist.
void CCkDoc::InsertPostingRows(int row, int lastRow, int count) {
  auto eraseRow = [this](int r) {
    const int at = PostingIndexOfRow(r);
    if (at < static_cast<int>(m_postings.size())) m_postings.erase(m_postings.begin() + at);
  };
  auto insertBefore = [this](int r, int n) {
    const int at = PostingIndexOfRow(r);
    m_postings.insert(m_postings.begin() + at, static_cast<std::size_t>(n), Blank(m_lineAccount, m_direction));
  };
  if (count > 0) {
    // With row 1, lastRow 3 and count 2, rows 4 and 5 are erased and two blanks go in before row
    // 1, so the block ends up in rows 3 to 5. Erasing has to come first, as the insertion
    // renumbers the rows.
    for (int i = 0; i < count; ++i) eraseRow(lastRow + 1);
    insertBefore(row, count);
  } else if (count < 0) {
    // With row 3, lastRow 4 and count -2, rows 1 and 2 are erased, the block moves to rows 1 and
    // 2, and the blanks go in before row 3.
    for (int i = 0; i < -count; ++i) eraseRow(row + count);
    insertBefore(lastRow + count + 1, -count);
  }
}

// Sums the amounts of rows first up to but not including end, stopping at the first row that
// doesn't exist. A row counts only if each shown group column has a code marked as known; hidden
// columns aren't checked.
double CCkDoc::SumLinePostings(int first, int end) const {
  double sum = 0;
  for (int row = std::max(0, first); row < end; ++row) {
    const int at = PostingIndexOfRow(row);
    if (at >= static_cast<int>(m_postings.size())) break;
    const PostingEntry& entry = m_postings[static_cast<std::size_t>(at)];
    bool known = true;
    for (int k = 0; k < 5; ++k)
      if (HasGroupColumn(k) && entry.known[static_cast<std::size_t>(k)] != '1') known = false;
    if (known) sum += entry.record.MY;
  }
  return sum;
}

std::string CCkDoc::AttachedCellText(int row, int col) const {
  const int at = PostingIndexOfRow(row);
  if (at >= static_cast<int>(m_postings.size())) return {};
  const PostingEntry& entry = m_postings[static_cast<std::size_t>(at)];
  const int part = PartAt(col);
  if (part >= 0 && part < 5) {
    const std::string& code = entry.record.KNOn[static_cast<std::size_t>(part)];
    return code.size() > 1 ? code.substr(1) : std::string();
  }
  switch (part) {
    case kPartQuantity: return entry.quantity;
    case kPartPrice: return entry.price;
    case kPartAmount: return entry.amount;
    case kPartSummary: return entry.record.Mry;
    default: return {};
  }
}

void CCkDoc::SetAttachedCellText(int row, int col, const std::string& text) {
  const int at = PostingIndexOfRow(row);
  if (at >= static_cast<int>(m_postings.size())) return;
  PostingEntry& entry = m_postings[static_cast<std::size_t>(at)];
  const int part = PartAt(col);
  if (part >= 0 && part < 5) {
    const std::size_t k = static_cast<std::size_t>(part);
    // The group digit is put in front of the typed text and AttachedCellText takes it off again.
    // Clearing the cell therefore stores the digit alone, which SelectLine treats as no code.
    entry.record.KNOn[k] = GroupDigit(part) + text;
    // The mark and the name belong to the previous code, so both are reset before the new one is
    // looked up.
    entry.known[k] = '0';
    entry.names[k].clear();
    // Every code is looked up, one character long too (the units 1 and 2 of a new file).
    if (!text.empty()) LookUpCode(entry, k);
    return;
  }
  switch (part) {
    case kPartAmount:
      entry.amount = text;
      entry.record.MY = Number(text);
      entry.record.F = m_direction;
      break;
    case kPartPrice: entry.price = text; break;
    case kPartQuantity:
      entry.quantity = text;
      entry.record.NU = Number(text);
      break;
    case kPartSummary: entry.record.Mry = text; break;
    default: break;
  }
}

// Keeps quantity, price and amount in step after one of them was typed, and returns the column it
// rewrote, or -1 if none. The value is written through SetAttachedCellText, which recalculates
// nothing itself, so price and amount don't set each other off.
int CCkDoc::CommitAttachedNumber(int row, int part) {
  if (!m_quantity) return -1;
  const int at = PostingIndexOfRow(row);
  if (at >= static_cast<int>(m_postings.size())) return -1;
  const PostingEntry& entry = m_postings[static_cast<std::size_t>(at)];
  const double quantity = Number(entry.quantity);
  const double price = Number(entry.price);
  const double amount = Number(entry.amount);
  if (part == kPartAmount) {
    // An amount of 10 with quantity 4 gives price 2.5. Without a quantity the price becomes 0, and
    // so does a negative quotient.
    double p = std::fabs(quantity) > 0.00001 ? amount / quantity : 0;
    if (p < -0.00001) p = 0;
    SetAttachedCellText(row, GetColumnOf(kPartPrice), qvde::PriceText(p));
    return GetColumnOf(kPartPrice);
  }
  // Quantity 3 at price 2.5 gives the amount 7.50. A negative price leaves the amount untouched.
  if ((part == kPartPrice || part == kPartQuantity) && price >= -0.00001) {
    SetAttachedCellText(row, GetColumnOf(kPartAmount), qvacc::VoucherNumberText(quantity * price, 2));
    return GetColumnOf(kPartAmount);
  }
  return -1;
}
