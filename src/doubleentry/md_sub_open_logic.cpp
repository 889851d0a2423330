/*
 * Checks and collects what the open dialog needs: an account, item codes for its dimensions and a
 * column mode. RefreshAccount loads the account and rebuilds the column entries, ChooseColumn
 * turns an entry index into a dimension, and Save validates again before the full item codes are
 * read from items_. Both variants run the base Save first, because it reloads account_, whose
 * marks they then use to build those codes. A failed check goes through Refuse, which records
 * where the focus belongs.
 */
#include "doubleentry/md_sub_open_logic.h"

#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"

namespace qvde {
namespace {

const char* const kChineseDigits[] = {"一", "二", "三", "四", "五"};

}  // namespace

MdSubOpenLogic::MdSubOpenLogic(CQvDatabase& db, bool ledgerMode) : db_(db), ledgerMode_(ledgerMode) {}

// columnEntries_ and columnDimensions_ grow together, so one index serves both. An account that
// uses dimensions 0 and 3 gets columnDimensions_ {0, 3}, and entry 1 then means dimension 3.
void MdSubOpenLogic::RefreshAccount() {
  accountName_.clear();
  account_ = CZwSubt(CZwSubt::kAccounts);
  // A failed load is followed by a fresh record, so nothing of a half-read or earlier account
  // stays behind.
  if (accountCode.empty() || !account_.LoadMultiDimAccount(accountCode, &db_)) account_ = CZwSubt(CZwSubt::kAccounts);
  else accountName_ = account_.NA();
  columnEntries_.clear();
  columnDimensions_.clear();
  for (int i = 0; i < 5; ++i) {
    const auto d = static_cast<std::size_t>(i);
    const std::string& mark = account_.K(i);
    if (mark.empty() || !IsDimensionEditable(i)) {
      items_[d].clear();
      codeTexts[d].clear();
    }
    if (mark.empty()) continue;
    int method = 0;
    std::string name;
    CCkKm::LoadGroupInfo(mark[0] - '0', method, name, db_);
    // The number in brackets is the dimension counted from 0, while DimensionLabel counts from 1.
    columnEntries_.push_back(FormatString("(%d)%s.%s", i, mark.c_str(), name.empty() ? "未命名" : name.c_str()));
    columnDimensions_.push_back(i);
  }
}

// An index outside the entries, such as -1 for no choice, sets chosenDimension to -1.
void MdSubOpenLogic::ChooseColumn(int index) {
  chosenDimension = index >= 0 && index < static_cast<int>(columnDimensions_.size())
                        ? columnDimensions_[static_cast<std::size_t>(index)]
                        : -1;
  // In ledger mode the chosen dimension may keep its code; otherwise it must be blank, since its
  // items are what the table lists next.
  if (ledgerMode_) return;
  for (int i = 0; i < 5; ++i)
    if (account_.K(i).empty() || i == chosenDimension) {
      items_[static_cast<std::size_t>(i)].clear();
      codeTexts[static_cast<std::size_t>(i)].clear();
    }
}

int MdSubOpenLogic::ColumnIndex() const {
  for (std::size_t e = 0; e < columnDimensions_.size(); ++e)
    if (columnDimensions_[e] == chosenDimension) return static_cast<int>(e);
  return -1;
}

bool MdSubOpenLogic::UsesAnyDimension() const { return !columnDimensions_.empty(); }

// Uses the group's name if it has one; otherwise the fifth dimension gets a fixed unit label and
// the others a numbered one.
std::string MdSubOpenLogic::DimensionLabel(int dimension) const {
  const std::string& mark = account_.K(dimension);
  std::string name;
  if (!mark.empty()) {
    int method = 0;
    CCkKm::LoadGroupInfo(mark[0] - '0', method, name, db_);
  }
  if (!name.empty()) return FormatString("&%d.%8s：", dimension + 1, name.c_str());
  if (dimension == 4) return "&5.单    位：";
  return FormatString("&%d.第%s子目：", dimension + 1, kChineseDigits[dimension]);
}

bool MdSubOpenLogic::CodeEnabled(int dimension) const {
  return !account_.K(dimension).empty() && IsDimensionEditable(dimension);
}

// The mark supplies the group digit that the typed text lacks: mark 3 and text 0102 look up item
// 30102.
std::string MdSubOpenLogic::ItemName(int dimension) const {
  const std::string& mark = account_.K(dimension);
  const std::string& text = codeTexts[static_cast<std::size_t>(dimension)];
  if (mark.empty() || text.empty()) return {};
  CCkKm item;
  item.KNO = mark + text;
  return item.Select(db_, 0) > 0 ? item.NA : std::string();
}

// Always returns false, so a check can report and leave Save in one statement.
bool MdSubOpenLogic::Refuse(const std::string& text, OpenField field, int dimension) {
  ShowMessage(text, MessageIcon::Error);
  focus_ = field;
  focusDimension_ = dimension;
  return false;
}

bool MdSubOpenLogic::Save() {
  focus_ = OpenField::None;
  // Loaded into a local record, so a refused account leaves account_ as it was.
  CZwSubt account(CZwSubt::kAccounts);
  if (accountCode.empty()) return Refuse("未指定会计科目！", OpenField::Account);
  if (!account.LoadMultiDimAccount(accountCode, &db_)) {
    // A typed code is named: either it is no account, or an ordinary one whose books are
    // the three-column ledgers, not these.
    const bool exists = SqlLong(&db_, "Select Count(*) From Subt Where KNO=?", {accountCode}) > 0;
    return Refuse(FormatString(exists ? "会计科目“%s”不按多维子目核算！" : "会计科目“%s”不存在！", accountCode.c_str()),
                  OpenField::Account);
  }
  account_ = account;
  // Only a ledger without multiColumn can do without a chosen dimension.
  if (chosenDimension < 0 && !(ledgerMode_ && !multiColumn)) return Refuse("未选择栏模式！", OpenField::ColumnMode);
  return true;
}

bool OpeningBalanceWizardLogic::Save() {
  if (!MdSubOpenLogic::Save()) return false;
  for (int i = 0; i < 5; ++i) {
    const auto d = static_cast<std::size_t>(i);
    const std::string& mark = account_.K(i);
    // Built for each dimension first, then emptied again for those that are unused or chosen.
    items_[d] = mark + codeTexts[d];
    if (mark.empty()) {
      if (i == chosenDimension)
        return Refuse(FormatString("该会计科目不按第%d位子目核算!", i + 1), OpenField::ColumnMode);
      items_[d].clear();
      continue;
    }
    if (i == chosenDimension) {
      items_[d].clear();
      continue;
    }
    CCkKm item;
    // The code is set again before the second Select, so both queries start from the same key
    // whatever the first one loaded into the item.
    item.KNO = items_[d];
    const bool exists = item.Select(db_, 0) > 0;
    item.KNO = items_[d];
    if (!exists || item.Select(db_, 1) != 1)
      return Refuse(FormatString("第%d子目的科目应为某一最低级科目!", i + 1), OpenField::Code, i);
    int method = 0;
    std::string name;
    // A nonzero method means that the group keeps quantities, which this way of entering balances
    // does not cover.
    CCkKm::LoadGroupInfo(mark[0] - '0', method, name, db_);
    if (method != 0)
      return Refuse(FormatString("第%d子目按数量金额核算，不能用此种方式录入年初余额！!", i + 1), OpenField::Code, i);
  }
  return true;
}

std::string OpeningBalanceWizardLogic::TableStartCode() const {
  return chosenDimension >= 0 ? account_.K(chosenDimension) : std::string();
}

bool MdSubLedgerOpenLogic::Save() {
  if (!MdSubOpenLogic::Save()) return false;
  for (int i = 0; i < 5; ++i) {
    const auto d = static_cast<std::size_t>(i);
    // A blank code leaves the item empty instead of a bare group digit, and is accepted here,
    // unlike in the wizard.
    items_[d].clear();
    if (!codeTexts[d].empty()) items_[d] = account_.K(i) + codeTexts[d];
  }
  if (startMonth < 0 || startMonth > 11) return Refuse("未指定起始月!", OpenField::StartMonth);
  if (endMonth < 0 || endMonth > 11) return Refuse("未指定终止月!", OpenField::EndMonth);
  return true;
}

// The month fields are combo indexes from 0, so 0 gives "01" and 11 gives "12".
std::string MdSubLedgerOpenLogic::StartMonthText() const { return FormatString("%02d", startMonth + 1); }
std::string MdSubLedgerOpenLogic::EndMonthText() const { return FormatString("%02d", endMonth + 1); }

}  // namespace qvde
