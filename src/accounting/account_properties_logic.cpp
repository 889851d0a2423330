/*
 * Merges the settings of one or more selected accounts into one set of dialog values and writes
 * the result back in one transaction. Init must come first: it drops codes that no longer exist
 * and records whether the parent is multi-column and whether FZ may be written. Save reads every
 * account again and changes that fresh row. With several accounts, values that differ show as
 * Mixed or as width 0, and Save leaves those columns alone.
 */
#include "accounting/account_properties_logic.h"

#include "accounting/zw_subt.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/text_helpers.h"
#include "shell/log_entry.h"

namespace qvacc {

namespace {

const std::string kNoAuxiliary = "0";
constexpr const char* kVanished = "被选择对象已被删除，无法更新设置！";

struct Loaded {
  CZwSubt account;
  bool leaf = true;
};

// The account and whether it has sub-accounts; false when it does not exist.
bool LoadAccount(int chartFlag, const std::string& code, CQvDatabase& db, Loaded& out) {
  out.account = CZwSubt(chartFlag);
  out.account.KNO() = code;
  LoadResult read = out.account.TryLoad(&db, 1, true);
  if (read.Failed()) throw read.Error();
  if (!read.Found()) return false;
  // The row count includes sub-accounts, so 1 means a leaf.
  out.leaf = read.rows == 1;
  out.account.KNO() = code;
  return true;
}

// Init pads the code to four characters before the name, so the text up to the first blank is the
// code. Without a blank the whole text is returned.
std::string CurrencyCode(const std::string& comboText) { return comboText.substr(0, comboText.find(' ')); }

}  // namespace

AccountPropertiesLogic::AccountPropertiesLogic(int chartFlag, CQvDatabase& db, const std::string& parentCode,
                                               std::vector<std::string> codes)
    : chartFlag_(chartFlag), db_(db), parent_(parentCode), codes_(std::move(codes)) {}

bool AccountPropertiesLogic::Init() {
  currencies_.clear();
  {
    QV_Dbset rs(0, 0, 2, &db_);
    rs.m_strNames = {"Expr1000", "Expr1001"};
    // Val sorts the codes as numbers, so 2 comes before 10. The two expressions have no alias and
    // are read under the names Jet gives them.
    rs.Open("Select Trim(WNO),Trim(NA) From WBT Order By Val(WNO)");
    for (; !rs.IsEOF(); rs.MoveNext())
      currencies_.push_back(FormatString("%-4s %s", rs.m_strValues[0].c_str(), rs.m_strValues[1].c_str()));
  }
  const bool haveCurrencies = !currencies_.empty();
  if (!parent_.empty()) {
    Loaded p;
    // A parent that cannot be found counts as not multi-column, which also disables the column
    // settings.
    parentMulti_ = LoadAccount(chartFlag_, parent_, db_, p) && p.account.DL() == "1";
  }
  columnEnabled = parentMulti_;
  std::vector<Loaded> accounts;
  std::vector<std::string> kept;
  for (const std::string& code : codes_) {
    Loaded l;
    // Vanished accounts are skipped silently; Init fails only when none is left.
    if (!LoadAccount(chartFlag_, code, db_, l)) continue;
    accounts.push_back(l);
    kept.push_back(code);
  }
  if (accounts.empty()) {
    ShowMessage(kVanished);
    return false;
  }
  const bool single = codes_.size() == 1;
  codes_ = kept;
  const CZwSubt& first = accounts.front().account;
  auto findCurrency = [&](const std::string& code) {
    for (std::size_t i = 0; i < currencies_.size(); ++i)
      if (CurrencyCode(currencies_[i]) == code) return static_cast<int>(i);
    // With -1 no currency is selected, and Save may then ask for one.
    return -1;
  };
  if (single) {
    if (accounts.front().leaf) {
      // A leaf has no sub-accounts to spread over columns, so only quantity and currency can be
      // set. The other branch is the reverse: an account with sub-accounts can only choose the
      // multi-column ledger.
      needEnabled = false;
      quantity = first.FZ() == "1";
      currency = first.FZ() == "2" && haveCurrencies;
      if (quantity) unit = first.FZN();
      if (currency) currencyIndex = findCurrency(first.FZN());
    } else {
      quantityEnabled = false;
      currencyEnabled = false;
      need = first.DL() == "1" ? Tri::On : Tri::Off;
    }
    // The column values are kept as they are where they are not shown.
    debitColumn = first.DLF() == -1 ? Tri::Off : Tri::On;
    width = first.DLW();
    applyFz_ = true;
  } else {
    // Each flag stays true while every account agrees with the first in that column.
    bool fz = true, fzn = true, dl = true, dlf = true, dlw = true;
    for (const Loaded& l : accounts) {
      fz = fz && l.account.FZ() == first.FZ();
      fzn = fzn && l.account.FZN() == first.FZN();
      dl = dl && l.account.DL() == first.DL();
      dlf = dlf && l.account.DLF() == first.DLF();
      dlw = dlw && l.account.DLW() == first.DLW();
    }
    // Quantity and currency can be edited only when all accounts share the same FZ; otherwise one
    // tick would overwrite different kinds.
    quantityEnabled = fz;
    currencyEnabled = fz;
    if (fz) {
      quantity = first.FZ() == "1";
      currency = first.FZ() == "2" && haveCurrencies;
      if (fzn && quantity) unit = first.FZN();
      if (fzn && currency) currencyIndex = findCurrency(first.FZN());
    }
    need = dl ? (first.DL() == "1" ? Tri::On : Tri::Off) : Tri::Mixed;
    debitColumn = dlf ? (first.DLF() == -1 ? Tri::Off : Tri::On) : Tri::Mixed;
    // Width 0 stands for differing widths, and Save does not write it to several accounts.
    width = dlw ? first.DLW() : 0;
    // Without a currency table the currency box stays unticked even for FZ "2". Writing FZ then
    // would turn it into "0", so it is held back.
    applyFz_ = fz && !(first.FZ() == "2" && !haveCurrencies);
    commonFzn_ = first.FZN();
  }
  // Must follow both branches, which may enable the currency, and precede the lines that derive
  // the unit and currency edits from it.
  if (!haveCurrencies) currencyEnabled = false;
  unitEnabled = quantityEnabled && quantity;
  currencyComboEnabled = currencyEnabled && currency;
  return true;
}

// FZ holds a single value, so ticking one box unticks the other; ClickCurrency mirrors this.
// Unticking leaves both off, which saves as "0".
void AccountPropertiesLogic::ClickQuantity(bool checked) {
  quantity = checked;
  if (checked) currency = false;
  unitEnabled = quantity;
  currencyComboEnabled = currency;
}

void AccountPropertiesLogic::ClickCurrency(bool checked) {
  currency = checked;
  if (checked) quantity = false;
  unitEnabled = quantity;
  currencyComboEnabled = currency;
}

PropertiesVerdict AccountPropertiesLogic::Save() {
  focus_ = 0;
  Loaded first;
  // The account may have been deleted while the dialog was open, so it is read again.
  if (codes_.empty() || !LoadAccount(chartFlag_, codes_.front(), db_, first)) {
    ShowMessage(kVanished);
    return PropertiesVerdict::Vanished;
  }
  const bool single = codes_.size() == 1;
  const std::string newFz = quantity ? "1" : (currency ? "2" : "0");
  // Several accounts may leave the unit or currency open when the first already has one, because
  // the loop below keeps the stored FZN if the new one is empty.
  if (single || first.account.FZN().empty()) {
    if (quantity && TrimChars(unit, " ").empty()) {
      ShowMessage("你已设置了数量金额式核算，请确定计量单位。");
      focus_ = kPropUnit;
      return PropertiesVerdict::Refused;
    }
    if (currency && (currencyIndex < 0 || currencyIndex >= static_cast<int>(currencies_.size()))) {
      ShowMessage("你已设置了外币核算，请选择币种。");
      focus_ = kPropCurrency;
      return PropertiesVerdict::Refused;
    }
  }
  // The length is counted in GBK bytes, two for a Chinese character.
  if (gbk::Length(unit) > 10) {
    ShowMessage("计量单位最多10个字节（5个汉字），请重输！");
    focus_ = kPropUnit;
    return PropertiesVerdict::Refused;
  }
  std::string newFzn;
  if (quantity)
    newFzn = unit;
  else if (currency && currencyIndex >= 0 && currencyIndex < static_cast<int>(currencies_.size()))
    newFzn = CurrencyCode(currencies_[static_cast<std::size_t>(currencyIndex)]);
  const int newDlf = debitColumn == Tri::On ? 1 : (debitColumn == Tri::Off ? -1 : 2);
  const std::string newDl = need == Tri::On ? "1" : (need == Tri::Off ? "0" : "");
  // Limits the width to 0 to 50: 75 becomes 50 and -3 becomes 0.
  const int newDlw = width < 0 ? 0 : (width > 50 ? 50 : width);

  const std::string table = CZwSubt(chartFlag_).TableName();
  try {
    // All accounts are committed together; an exception leaves the block before Commit is reached.
    ScopedTransaction tx(db_);
    for (const std::string& code : codes_) {
      Loaded l;
      if (!LoadAccount(chartFlag_, code, db_, l)) continue;
      CZwSubt& a = l.account;
      if (single) {
        a.FZ() = newFz;
        a.FZN() = newFzn;
        a.DL() = newDl;
        a.DLF() = newDlf;
        a.DLW() = newDlw;
      } else {
        if (applyFz_) {
          a.FZ() = newFz;
          if (newFz != "0" && !newFzn.empty()) a.FZN() = newFzn;
        }
        if (need != Tri::Mixed) a.DL() = newDl;
        // Side and width matter only below a multi-column parent, so elsewhere the stored values
        // stay.
        if (parentMulti_) {
          if (debitColumn != Tri::Mixed) a.DLF() = newDlf;
          if (newDlw != 0) a.DLW() = newDlw;
        }
      }
      // An account with sub-accounts keeps no quantities or currency of its own.
      if (!l.leaf) a.FZ() = kNoAuxiliary;
      // Code and name are not in the list and cannot change here. dbFailOnError turns a failed
      // update into an error instead of letting it pass.
      db_.Execute("Update " + table + " Set FZ=?,FZN=?,DL=?,DLF=?,DLW=? Where KNO=?",
                  {a.FZ(), a.FZN(), a.DL(), a.DLF(), a.DLW(), code}, dbFailOnError);
    }
    tx.Commit();
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("", e);
    return PropertiesVerdict::Refused;
  }
  std::string note = "修改科目：" + codes_.front();
  // More than one code is certain here, so the second element exists. The entry is written after
  // the commit and thus only for stored changes.
  if (!single) note += "、" + codes_[1] + "等";
  CQvLogEntry(chartFlag_ != 0 ? 1 : 2, 0, note + "的属性。");
  return PropertiesVerdict::Saved;
}

}  // namespace qvacc
