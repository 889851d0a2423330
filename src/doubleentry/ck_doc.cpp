/*
 * Carries a voucher's sub-account postings from the database into memory and back, and refuses a
 * save when they don't match the voucher's lines. Loading fills m_postings, the working list that
 * the attached table edits. CheckAttachedTables tests that list against the grid without changing
 * either. BuildLinePostings then turns copies of the entries into records in m_pending and
 * rewrites the lines, and SaveLineExtras inserts m_pending, so PrepareLinesForStore must have
 * succeeded first. Both checks use SlotsOf and FitCodes, which keeps their refusals alike.
 */
#include "doubleentry/ck_doc.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "accounting/zw_subt.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/ck_type.h"
#include "doubleentry/postings.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"

namespace {

std::string Trim(std::string_view text) { return TrimChars(text, " \t\r\n"); }

// What the table knows of a code: the name of its item (empty when PRG has none) and
// whether a posting may carry it, a lowest-level item; a group of items shows its name
// but counts as unknown.
enum class CodeFit { None, Group, Leaf };
// Leaves the item's name in `name` for a group as well as for a leaf, so a refused code can still
// be shown by name. A code that PRG holds more than once gives None with an empty name, just as a
// missing one does.
CodeFit FitOfCode(const std::string& code, std::string& name, CQvDatabase& db) {
  name.clear();
  if (code.empty()) return CodeFit::None;
  if (SqlLong(&db, "Select Count(*) From PRG Where KNO=?", {code}) != 1) return CodeFit::None;
  name = Trim(SqlString(&db, "Select Trim(NA) From PRG Where KNO=?", {code}));
  return qvde::IsLowestLevelItem(code, db) ? CodeFit::Leaf : CodeFit::Group;
}

// A multi-dimensional account (OP "a") of the chart; false for any other code.
bool LoadMultiDimAccount(const std::string& code, CZwSubt& account, CQvDatabase& db) {
  account.KNO() = code;
  // A failed read is thrown instead of returned as false; otherwise a database error would pass
  // for an ordinary account and its postings would go unchecked.
  const LoadResult found = account.TryLoad(&db, 1, false);
  if (found.Failed()) throw found.Error();
  return found.Found() && strcasecmp(Trim(account.OP()).c_str(), "a") == 0;
}

// What the attached table calls a group: its name (SysCsTab 9011), else "科目".
std::string GroupCaption(const std::string& digit, CQvDatabase& db) {
  int method = 0;
  std::string name;
  if (!digit.empty()) CCkKm::LoadGroupInfo(digit[0] - '0', method, name, db);
  name = Trim(name);
  return name.empty() ? std::string("科目") : name;
}

// What each slot of an account asks of a posting's code: unused, one implied leaf, a
// group without leaf, or a lowest-level item of the group.
struct AccountSlots {
  enum class Slot { Unused, OneLeaf, NoLeaf, Item };
  std::array<Slot, 5> kind{};
  std::array<std::string, 5> digits;
  std::array<std::string, 5> leaf;
};

// Reads the account's five group digits once and looks up each group's lowest-level items, so that
// FitCodes can test many postings without repeating these lookups.
AccountSlots SlotsOf(CZwSubt& account, CQvDatabase& db) {
  AccountSlots slots;
  for (int k = 0; k < 5; ++k) {
    const auto at = static_cast<std::size_t>(k);
    slots.digits[at] = Trim(account.K(k));
    if (slots.digits[at].empty()) {
      slots.kind[at] = AccountSlots::Slot::Unused;
      continue;
    }
    CCkKm item;
    // The result is the number of lowest-level items. item.KNO is used further down when that
    // number is 1, because only then does it name the one possible code.
    const int leaves = item.FindGroupLeaf(slots.digits[at][0] - '0', db);
    slots.kind[at] = leaves == 0   ? AccountSlots::Slot::NoLeaf
                     : leaves == 1 ? AccountSlots::Slot::OneLeaf
                                   : AccountSlots::Slot::Item;
    if (leaves == 1) slots.leaf[at] = item.KNO;
  }
  return slots;
}

// Gives the posting the codes its account's slots ask for (an unused slot emptied, an
// implied leaf filled in); "" when every code fits, else the refusal naming the
// account, the posting's row of its table, the group and the code as typed.
std::string FitCodes(const std::string& account, int row, const AccountSlots& slots, CPostingRecord& p,
                     CQvDatabase& db) {
  // Works on the caller's record in place and stops at the first slot that doesn't fit, so after a
  // refusal the earlier slots may already be rewritten. Callers therefore pass a copy of the
  // stored posting.
  for (int k = 0; k < 5; ++k) {
    const auto at = static_cast<std::size_t>(k);
    std::string& code = p.KNOn[at];
    const std::string& digit = slots.digits[at];
    switch (slots.kind[at]) {
      case AccountSlots::Slot::Unused: code.clear(); break;
      // Whatever the posting held is overwritten: the user has no choice in such a slot, so a
      // differing code is no reason to refuse.
      case AccountSlots::Slot::OneLeaf: code = slots.leaf[at]; break;
      case AccountSlots::Slot::NoLeaf:
        return FormatString("科目“%s”附表第%d行：%s没有末级项目！", account.c_str(), row,
                            GroupCaption(digit, db).c_str());
      case AccountSlots::Slot::Item: {
        code = Trim(code);
        std::string name;
        // The stored code starts with its group digit. A code without that digit counts as None
        // before PRG is asked, so an existing item of another group is not accepted here.
        const CodeFit fit = code.starts_with(digit) ? FitOfCode(code, name, db) : CodeFit::None;
        if (fit == CodeFit::Leaf) break;
        // The message shows what was typed, without the group digit: with digit "2", the code
        // "201" is shown as "01", and a bare "2" becomes empty and is reported as not entered.
        const std::string shown = code.starts_with(digit) ? code.substr(digit.size()) : code;
        const std::string caption = GroupCaption(digit, db);
        if (shown.empty())
          return FormatString("科目“%s”附表第%d行未录入%s！", account.c_str(), row, caption.c_str());
        if (fit == CodeFit::Group)
          return FormatString("科目“%s”附表第%d行的%s“%s”不是末级%s！", account.c_str(), row, caption.c_str(),
                              shown.c_str(), caption.c_str());
        return FormatString("科目“%s”附表第%d行的%s“%s”不存在！", account.c_str(), row, caption.c_str(),
                            shown.c_str());
      }
    }
  }
  return {};
}

}  // namespace

std::string qvde::OptionText(bool on) { return std::to_string(on ? CCkDoc::kOptionOn : CCkDoc::kOptionOff); }

std::string qvde::PriceText(double price) {
  const std::string text = qvacc::VoucherNumberText(price, 4);
  return text.empty() ? "0" : text;
}

// Text that doesn't start with a number counts as on: "" and "abc" give true, "20000" gives true,
// "10000" gives false. The test on `end` tells a failed conversion from a real value.
bool qvde::OptionIsOn(const std::string& text) {
  const std::string t = Trim(text);
  char* end = nullptr;
  const long value = std::strtol(t.c_str(), &end, 10);
  return t.empty() || end == t.c_str() || value != CCkDoc::kOptionOff;
}

// ==== parameters and closing =================================================================

void CCkDoc::ReadParameters() {
  CQvzwpzDoc::ReadParameters();
  const std::vector<std::string>& c = Conditions();
  for (std::size_t i = 0; i < m_options.size(); ++i) {
    // Option i is read from position 12 + i. A list too short to reach it leaves the option on, so
    // a window without remembered texts starts with all three on.
    const std::size_t at = kFirstOptionText + i;
    m_options[i] = at >= c.size() || qvde::OptionIsOn(c[at]);
  }
  // Reset first, so that without a module or database the flag stays false and SaveToDatabase
  // passes null instead of a stale level table.
  m_bLevelsKept = false;
  CCkType* module = GetDoubleEntryDataType();
  if (module != nullptr && m_pDatabase != nullptr) {
    // The module reloads its levels before they are copied; m_levels is then the state that a
    // later save is compared with.
    module->LoadSubAccountLevels(*m_pDatabase);
    m_levels = module->Levels();
    m_bLevelsKept = true;
  }
}

void CCkDoc::OnCloseDocument() {
  std::vector<std::string>& c = Conditions();
  // The list may end before position 14, so it is lengthened before the three options are written;
  // longer lists keep their other texts. The base close runs last, when the options are already in
  // place.
  if (c.size() < kFirstOptionText + m_options.size()) c.resize(kFirstOptionText + m_options.size());
  for (std::size_t i = 0; i < m_options.size(); ++i) c[kFirstOptionText + i] = qvde::OptionText(m_options[i]);
  CQvzwpzDoc::OnCloseDocument();
}

std::unique_ptr<CQvzwpzDoc> CCkDoc::NewPrintCopy() const { return std::make_unique<CCkDoc>(); }

// ==== saving ===================================================================================

bool CCkDoc::SaveToDatabase(int flag) {
  if (flag == 0 && !UpdateEditable()) {
    CCkType* module = GetDoubleEntryDataType();
    // The comparison is skipped when there is no module. A null argument tells it that no copy of
    // the levels was kept at opening.
    if (module != nullptr && !module->CheckLevelsUnchanged(m_bLevelsKept ? &m_levels : nullptr)) return false;
  }
  return CQvzwpzDoc::SaveToDatabase(flag);
}

bool CCkDoc::HasChangesToSave(std::string& question) {
  if (CQvzwpzDoc::HasChangesToSave(question)) return true;
  UpdateReadOnly();
  return IsViewModified();
}

bool CCkDoc::CheckTypedRows() {
  const std::string refusal = CheckAttachedTables();
  if (refusal.empty()) return true;
  ShowMessage(refusal);
  return false;
}

// Starts from the voucher's own text and replaces it only for a multi-dimensional account whose
// line has neither debit nor credit while its postings carry amounts.
std::string CCkDoc::IncompleteRowText(int row) {
  const std::string text = CQvzwpzDoc::IncompleteRowText(row);
  const int colAccount = GetDisplayColumn(kColAccount);
  if (m_pDatabase == nullptr || colAccount < 0 || row < 0 || row >= RowCount()) return text;
  const std::string code = Trim(CellText(row, colAccount));
  CZwSubt account(CZwSubt::kAccounts);
  if (code.empty() || !LoadMultiDimAccount(code, account, *m_pDatabase)) return text;
  if (std::fabs(CellNumber(row, kColDebit)) > 0.001 || std::fabs(CellNumber(row, kColCredit)) > 0.001) return text;
  // The line's rows: those of the side another line of the account leaves it, else of
  // either side (as CheckAttachedTables takes them).
  std::vector<int> sides{1, -1};
  // F is 1 for debit and -1 for credit. If another line of the account holds a debit, the postings
  // left for this row are the credit ones, and the other way round.
  for (int other = 0; other < RowCount(); ++other) {
    if (other == row || Trim(CellText(other, colAccount)) != code) continue;
    if (std::fabs(CellNumber(other, kColDebit)) > 0.001)
      sides = {-1};
    else if (std::fabs(CellNumber(other, kColCredit)) > 0.001)
      sides = {1};
  }
  // Tells "no amounts at all" from "amounts that cancel out". Postings of 500 and -500 set it and
  // sum to 0, giving the zero-total message; a lone 200 gives the mismatch message; none leaves
  // the voucher's text.
  bool amounts = false;
  double sum = 0;
  for (const PostingEntry& entry : m_postings) {
    if (entry.record.KNO != code || std::find(sides.begin(), sides.end(), entry.record.F) == sides.end() ||
        std::fabs(entry.record.MY) < 0.001)
      continue;
    amounts = true;
    sum += entry.record.MY;
  }
  if (!amounts) return text;
  if (std::fabs(sum) >= 0.001) return FormatString("科目“%s”的金额与其多维子目金额合计不符！", code.c_str());
  return FormatString("第%d行科目“%s”附表各行的金额合计为零，本行没有金额！\n"
                      "　　同一科目的子目之间转账，请分借方、贷方两行录入。\n\n不能存盘！",
                      row + 1, code.c_str());
}

void CCkDoc::InitNewDocument() {
  m_postings.clear();
  CQvzwpzDoc::InitNewDocument();
}

bool CCkDoc::PrepareLinesForStore(std::vector<CVoucherLine>& lines) {
  // Emptied before the build and again after a refusal, so that records from a failed or earlier
  // attempt can't reach SaveLineExtras.
  m_pending.clear();
  const std::string refusal = BuildLinePostings(m_head, lines, m_pending);
  if (refusal.empty()) return true;
  m_pending.clear();
  ShowMessage(refusal);
  return false;
}

bool CCkDoc::SaveLineExtras(const CVoucherHead& head, const std::vector<CVoucherLine>&, CQvDatabase& db) {
  // BuildLinePostings already copied the head's fields, but from m_head. They are stamped again
  // from the head handed in here, so the postings carry the same values as the stored voucher.
  for (CPostingRecord& p : m_pending) qvde::StampVoucherHead(p, head);
  (void)qvde::InsertPostings(0, m_pending, db);
  return true;
}

std::string CCkDoc::BuildLinePostings(const CVoucherHead& head, std::vector<CVoucherLine>& lines,
                                      CPostingRecordArray& out) {
  out.clear();
  // Needs m_pDatabase to be set.
  CQvDatabase& db = *m_pDatabase;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    CVoucherLine& line = lines[i];
    CZwSubt account(CZwSubt::kAccounts);
    if (!LoadMultiDimAccount(line.KNO, account, db)) continue;
    // One line per multi-dimensional account and direction.
    double amount = line.MY;
    // j stays put after an erase because the next line moves into its place. Erasing behind i
    // leaves the reference `line` valid. Two debit lines of 300 and 200 on one account become one
    // line expected to total 500.
    for (std::size_t j = i + 1; j < lines.size();) {
      if (lines[j].KNO == line.KNO && lines[j].F == line.F) {
        amount += lines[j].MY;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(j));
      } else {
        ++j;
      }
    }
    const AccountSlots slots = SlotsOf(account, db);
    double sum = 0;
    int row = 0;  // the posting's row in the line's attached table
    for (const PostingEntry& entry : m_postings) {
      // A copy, so the codes and summary filled in below don't alter what the attached table
      // shows.
      CPostingRecord p = entry.record;
      if (p.KNO != line.KNO || p.F != line.F) continue;
      // Counted before the amount test, so blank rows count too and the number in a refusal
      // matches the row the user sees.
      ++row;
      if (std::fabs(p.MY) < 0.001) continue;
      // An amount is never left out without a word: a code that names no lowest-level
      // item of its group stops the save at its row.
      const std::string refusal = FitCodes(line.KNO, row, slots, p, db);
      if (!refusal.empty()) return refusal;
      if (p.Mry.empty()) p.Mry = line.MRY;
      p.T = head.T;
      p.TT = head.TT;
      p.Cer = head.CER;
      p.Opno = head.OPP;
      p.LY = head.LY;
      p.bz = head.bz;
      sum += p.MY;
      out.push_back(std::move(p));
    }
    // Compared with the merged amount, not the first line's own. A line of 500 without postings is
    // refused here as well, since sum is then 0.
    if (std::fabs(amount - sum) >= 0.001)
      return FormatString("科目“%s”的金额与其多维子目金额合计不符！", line.KNO.c_str());
    // Takes over the postings' sum, which removes any leftover difference below 0.001 between the
    // line and its postings.
    line.MY = sum;
  }
  // A line without amount goes; one that still carries a quantity stays.
  std::erase_if(lines, [](const CVoucherLine& l) { return std::fabs(l.MY) < 0.001 && std::fabs(l.NU) < 0.000001; });
  return {};
}

std::string CCkDoc::CheckAttachedTables() {
  if (m_pDatabase == nullptr) return {};
  CQvDatabase& db = *m_pDatabase;
  const int colAccount = GetDisplayColumn(kColAccount);
  if (colAccount < 0) return {};
  // Account and side pairs already examined. Several grid rows may name the same account, and its
  // postings are then tested once, under the first row that owns that side.
  std::vector<std::pair<std::string, int>> checked;
  for (int r = 0; r < RowCount(); ++r) {
    const std::string code = Trim(CellText(r, colAccount));
    if (code.empty()) continue;
    CZwSubt account(CZwSubt::kAccounts);
    if (!LoadMultiDimAccount(code, account, db)) continue;
    // The side of the line's own amount; a line without one (its rows all unknown, so
    // far summed to nothing) owns the rows of either side.
    std::vector<int> sides{1, -1};
    if (std::fabs(CellNumber(r, kColDebit)) > 0.001)
      sides = {1};
    else if (std::fabs(CellNumber(r, kColCredit)) > 0.001)
      sides = {-1};
    // Filled at the first posting with an amount and shared by both sides, which spares the
    // database lookups for accounts whose rows are all blank.
    std::optional<AccountSlots> slots;
    for (const int side : sides) {
      if (std::find(checked.begin(), checked.end(), std::pair{code, side}) != checked.end()) continue;
      checked.emplace_back(code, side);
      int row = 0;
      for (const PostingEntry& entry : m_postings) {
        if (entry.record.KNO != code || entry.record.F != side) continue;
        ++row;
        if (std::fabs(entry.record.MY) < 0.001) {
          // Text without an amount would vanish from the table at the save.
          if (HoldsInput(entry)) return FormatString("第%d行分录附表第%d行未录入金额\n\n不能存盘！", r + 1, row);
          continue;
        }
        if (!slots) slots = SlotsOf(account, db);
        CPostingRecord p = entry.record;
        const std::string refusal = FitCodes(code, row, *slots, p, db);
        if (!refusal.empty()) return refusal;
      }
    }
  }
  return {};
}

// The amount limit is finer than the 0.001 used for storing: 0.0005 counts as typed here, so
// CheckAttachedTables refuses it instead of dropping it. A one-character code is just the group
// digit and doesn't count.
bool CCkDoc::HoldsInput(const PostingEntry& entry) {
  if (!Trim(entry.record.Mry).empty() || std::fabs(entry.record.MY) > 0.000001 ||
      std::fabs(entry.record.NU) > 0.000001)
    return true;
  return std::any_of(entry.record.KNOn.begin(), entry.record.KNOn.end(),
                     [](const std::string& code) { return code.size() > 1; });
}

void CCkDoc::LookUpCode(PostingEntry& entry, std::size_t slot) const {
  // Flag and name are reset first, so without a database or a matching item nothing remains from
  // the previous code. A group of items gets its name but keeps '0'.
  entry.known[slot] = '0';
  entry.names[slot].clear();
  if (m_pDatabase == nullptr) return;
  const std::string code = Trim(entry.record.KNOn[slot]);
  if (FitOfCode(code, entry.names[slot], *m_pDatabase) == CodeFit::Leaf) entry.known[slot] = '1';
}

// ==== loading ==================================================================================

void CCkDoc::FillLineRows() {
  CQvzwpzDoc::FillLineRows();
  // An empty voucher gets one blank row, so the selection of row 0 at the end has a row to stand
  // on. That selection follows the loading because the line's direction may be taken from its
  // postings.
  if (RowCount() == 0) AppendBlankRow();
  m_postings.clear();
  if (m_bExisting && m_pDatabase != nullptr) {
    CPostingRecordArray records;
    (void)qvde::SelectVoucherPostings(m_head.TT, m_head.CER, records, *m_pDatabase);
    LoadPostings(records);
  }
  (void)SelectLine(0, docframe::RegionName::TEXT);
}

void CCkDoc::LoadPostings(const CPostingRecordArray& records) {
  // Appends without clearing; FillLineRows empties m_postings beforehand so that a reload doesn't
  // double the entries.
  for (const CPostingRecord& record : records) {
    PostingEntry entry;
    entry.record = record;
    for (std::size_t k = 0; k < 5; ++k) LookUpCode(entry, k);
    entry.amount = qvacc::VoucherNumberText(record.MY, 2);
    entry.quantity = qvacc::VoucherNumberText(record.NU, 4);
    // The price is derived from the amount and quantity: 150 over 4 gives 37.5. A quantity near
    // zero gives 0, which avoids the division, and -150 over 4 is set to 0 as well.
    double price = std::fabs(record.NU) < 0.00001 ? 0 : record.MY / record.NU;
    if (price < -0.00001) price = 0;
    entry.price = qvde::PriceText(price);
    m_postings.push_back(std::move(entry));
  }
}
