/*
 * Lists, creates, changes and removes the sub-account structures of multi-dimensional accounts.
 * SubAccountAssignLogic works in two steps: Start fills the editable fields and remembers the
 * account as read and whether it had postings, then Save checks the fields, compares that state
 * with the database and writes. The account's marks, its 9138 row and the dimensions of its
 * postings belong together, so they are written in one transaction that is committed last. A
 * refused Save records the field to return to.
 */
#include "doubleentry/sub_account_structure_logic.h"

#include "doubleentry/ck_km.h"
#include "doubleentry/postings.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"

namespace qvde {
namespace {

constexpr int kSummaryAccountCode = 9138;

// Deleting first means a changed summary replaces the old row and an empty one leaves none. Save
// calls this inside its transaction, so the two statements belong to one unit. The Delete texts
// spell out 9138 and must change along with the constant.
void WriteSummaryAccount(const std::string& oldCode, const std::string& code, const std::string& summary,
                         CQvDatabase& db) {
  db.Execute("Delete From SysCsTab Where Cs=9138 And CsN=0 And CsNa=?", {oldCode});
  if (summary.empty()) return;
  CSysParam row;
  row.Set(kSummaryAccountCode, 0, code, summary);
  CSysParam(&db).Insert(row);
}

}  // namespace

std::string StructureText(const CZwSubt& account, const std::vector<std::string>& captions) {
  // Read as a list of the groups used: free dimensions leave no mark behind.
  std::string text;
  for (int i = 0; i < 5; ++i) {
    const std::string& mark = account.K(i);
    // The mark's first digit is the index of the caption, so "3" picks captions[3]; an empty mark
    // gives -1 and is skipped.
    const int group = mark.empty() ? -1 : mark[0] - '0';
    if (group < 0 || group >= static_cast<int>(captions.size())) continue;
    if (!text.empty()) text += "、";
    text += captions[static_cast<std::size_t>(group)];
  }
  return text;
}

std::vector<StructureRow> ListStructures(CQvDatabase& db) {
  std::vector<std::string> captions;
  qvacc::LoadSubAccountGroupNames(captions, &db);
  std::vector<CZwSubt> accounts;
  CZwSubt(CZwSubt::kAccounts).ListMultiDimAccounts(&db, accounts);
  std::vector<StructureRow> rows;
  for (const CZwSubt& a : accounts)
    rows.push_back({a.KNO(), a.NA(), StructureText(a, captions), a.DLF() < 0 ? "贷" : "借"});
  return rows;
}

bool DeleteStructure(const std::string& code, CQvDatabase& db) {
  CZwSubt account(CZwSubt::kAccounts);
  if (!account.LoadMultiDimAccount(code, &db)) return false;
  ScopedTransaction trans(db);
  if (!account.DisableMultiDim(&db)) return false;
  db.Execute("Delete From SysCsTab Where Cs=9138 And CsN=0 And CsNa=?", {code});
  trans.Commit();
  return true;
}

SubAccountAssignLogic::SubAccountAssignLogic(CQvDatabase& db, bool isNew, const std::string& code)
    : accountCode(code), db_(db), isNew_(isNew) {}

void SubAccountAssignLogic::Start() {
  groupIndex.fill(0);
  positions = {"1", "2", "3", "4", "5"};
  if (isNew_) {
    groupIndex[0] = 1;  // group 0 proposed
    return;
  }
  if (!account_.LoadMultiDimAccount(accountCode, &db_)) return;
  // Kept unedited as the old state that Save starts from and hands on when it writes the
  // structure.
  asRead_ = account_;
  for (int i = 0; i < 5; ++i) {
    const std::string& mark = account_.K(i);
    if (mark.empty()) continue;
    // The fields count from 1, with 0 for a free dimension, so mark "3" becomes 4. The fifth
    // dimension is only used or free: its 1 is turned into group 9 by Save.
    groupIndex[static_cast<std::size_t>(i)] = i == 4 ? 1 : (mark[0] - '0') + 1;
  }
  credit = account_.DLF() < 0;
  summaryAccount = CSysParam(&db_).GetValueByName(kSummaryAccountCode, 0, accountCode);
  hadPostings_ = CountAccountPostings(accountCode, db_) > 0;
}

std::string SubAccountAssignLogic::AccountName() const {
  if (accountCode.empty()) return {};
  CZwSubt account(CZwSubt::kAccounts);
  account.KNO() = accountCode;
  return account.Load(&db_, 0, false) > 0 ? account.NA() : std::string();
}

// The result is false in every case, so that Save can report, set the focus and leave in one
// return statement.
bool SubAccountAssignLogic::Refuse(const std::string& text, AssignField field, int dimension) {
  ShowMessage(text, MessageIcon::Error);
  focus_ = field;
  focusDimension_ = dimension;
  return false;
}

bool SubAccountAssignLogic::Save() {
  focus_ = AssignField::None;
  if (accountCode.empty()) return Refuse("应指定一个存在的会计科目！", AssignField::Account);

  std::array<int, 5> numbers{};
  for (int i = 0; i < 5; ++i) numbers[static_cast<std::size_t>(i)] = TextToInt(positions[static_cast<std::size_t>(i)], 0);
  // After this loop the numbers are a permutation of 1 to 5 with 5 in last place, which the index
  // arithmetic for `moved` relies on. The range text is set second and replaces the fixed-5 text,
  // so a 7 in the last place reports 超界.
  for (int i = 0; i < 5; ++i) {
    const int p = numbers[static_cast<std::size_t>(i)];
    std::string error;
    if ((i < 4 && p == 5) || (i == 4 && p != 5)) error = "5被固定用作单位";
    if (p < 1 || p > 5) error = "超界";
    if (error.empty())
      for (int j = i + 1; j < 5; ++j)
        if (numbers[static_cast<std::size_t>(j)] == p) error = "重复";
    if (!error.empty()) return Refuse("子目位置序数" + error + "，请返回修改！", AssignField::Position, i);
  }

  std::array<std::string, 5> groups;
  int used = 0, withQuantities = 0;
  for (int i = 0; i < 5; ++i) {
    const int index = groupIndex[static_cast<std::size_t>(i)];
    if (index < 1 || index > 10) continue;
    const int group = i == 4 ? 9 : index - 1;
    groups[static_cast<std::size_t>(i)] = std::to_string(group);
    int method = 0;
    std::string name;
    CCkKm::LoadGroupInfo(group, method, name, db_);
    ++used;
    if (method == 1) ++withQuantities;
  }
  if (used == 0) return Refuse("应至少选择一组子目组合！", AssignField::Group, 0);
  if (withQuantities > 1) return Refuse("子目中只能有一个是按数量金额核算的！", AssignField::Group, 0);

  // Everything below sees the postings as they are now and changes them whole.
  ScopedTransaction trans(db_);
  if (isNew_) {
    account_ = CZwSubt(CZwSubt::kAccounts);
    account_.KNO() = accountCode;
    if (account_.Load(&db_, 0, false) <= 0) return Refuse("应指定一个存在的会计科目！", AssignField::Account);
  } else {
    const bool hasPostings = CountAccountPostings(asRead_.KNO(), db_) > 0;
    // Only the presence of postings is compared, not their number, because hadPostings_ decides
    // below whether the chosen groups or the old marks are used.
    if (hasPostings != hadPostings_) return Refuse("账簿记录出现了变化，不能修改！", AssignField::None);
    account_ = asRead_;
  }
  if (!isNew_ && hadPostings_) {
    // The groups follow their dimensions to the positions given.
    std::array<std::string, 5> moved;
    // With postings present, the groups chosen in the fields give way to the old marks, which can
    // only change places. Positions 2, 1, 3, 4, 5 swap the first two.
    for (int i = 0; i < 5; ++i)
      moved[static_cast<std::size_t>(numbers[static_cast<std::size_t>(i)] - 1)] = asRead_.K(i);
    groups = moved;
  }
  for (int i = 0; i < 5; ++i) account_.K(i) = groups[static_cast<std::size_t>(i)];
  account_.DLF() = credit ? -1 : 1;
  if (isNew_) {
    if (!account_.EnableMultiDim(&db_)) return false;
    WriteSummaryAccount(accountCode, accountCode, summaryAccount, db_);
  } else {
    account_.SaveMultiDimStructure(asRead_, &db_);
    WriteSummaryAccount(asRead_.KNO(), asRead_.KNO(), summaryAccount, db_);
    // Uses the same position numbers as the marks above, within the same transaction, so that the
    // postings follow their groups.
    if (hadPostings_) (void)ReorderPostingDimensions(asRead_.KNO(), numbers, db_);
  }
  trans.Commit();
  return true;
}

}  // namespace qvde
