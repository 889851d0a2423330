/*
 * Converts between what the two bank-account windows show and what CBankAccountRecord stores, and
 * checks an entry before it is saved. For one account, StartBankAccountEntry fills the entry,
 * ApplyKindToEntry clears what the chosen kind does not use, and SaveBankAccountEntry checks,
 * converts and writes. The filter makes a round trip through FilterEntryFrom and FilterFromEntry.
 * Units are stored with a leading "9" that the forms leave out, and the filter's combo indexes are
 * one higher than the stored values.
 */
#include "treasury/bank_account_form.h"

#include "foundation/dates.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"

namespace qvtreasury {
namespace {

BankFormResult Refuse(const char* message, int focus) {
  ShowMessage(message, MessageIcon::Error);
  return {false, focus};
}

// Removes one "9" at most: "9901" becomes "901", and a text without it is returned as it is.
std::string WithoutUnitDigit(const std::string& dno) { return !dno.empty() && dno[0] == '9' ? dno.substr(1) : dno; }

}  // namespace

bool UnitEnabled(int kind) { return kind < CBankAccountRecord::kFiscal; }
bool AccountEnabled(int kind) { return kind == CBankAccountRecord::kFiscal; }
bool MethodEnabled(int kind) { return kind != CBankAccountRecord::kFiscal; }

bool StartBankAccountEntry(bool isNew, const std::string& code, CQvDatabase& db, BankAccountEntry& entry) {
  if (isNew) {
    entry.account.KNO = CBankAccountRecord::NextCode(db);
  } else {
    // Loads into a separate record, so a failed read leaves the caller's entry untouched.
    CBankAccountRecord stored;
    if (!stored.LoadByCode(code, db)) return false;
    entry.account = stored;
  }
  entry.methodIndex = entry.account.Fs;
  entry.unitCode = WithoutUnitDigit(entry.account.DNO);
  entry.kindIndex = entry.account.jb;
  // Must follow the assignments above, since it reads kindIndex and may clear the unit code just
  // set.
  ApplyKindToEntry(entry);
  return true;
}

void ApplyKindToEntry(BankAccountEntry& entry) {
  if (entry.kindIndex >= CBankAccountRecord::kFiscal) entry.unitCode.clear();
  // Only a fiscal account keeps an accounting account; another kind shows none, as it
  // stores none.
  if (entry.kindIndex != CBankAccountRecord::kFiscal) entry.account.KKO.clear();
}

BankFormResult SaveBankAccountEntry(BankAccountEntry& entry, bool isNew, const std::string& oldCode, int fileYear,
                                    CQvDatabase& db) {
  // A reference, so the conversions below change the caller's entry even when a later check or the
  // database refuses it.
  CBankAccountRecord& a = entry.account;
  if (a.KNO.empty()) return Refuse("代码不能为空！", kCodeEdit);
  (void)ReformatIntText(a.KNO, 4, true);
  if (a.NA.empty()) return Refuse("资金不能为空！", kNatureCombo);
  if (CheckDateText(a.T0) != 0) return Refuse("开户时间不正确！", kOpenDateEdit);
  // An empty T1 means the account is still open. The texts are compared as strings, which gives
  // date order when the year leads and the length is fixed; closing on the opening day is allowed.
  if (!a.T1.empty() && (CheckDateText(a.T1) != 0 || a.T1 < a.T0)) return Refuse("销户时间不正确！", kCloseDateEdit);
  if (TextToInt(a.T0.substr(0, 4)) > fileYear) return Refuse("开户时间不正确！", kOpenDateEdit);
  if (entry.kindIndex < 0 || entry.kindIndex >= CBankAccountRecord::GetKindCount())
    return Refuse("应选择账户类别！", kKindCombo);
  a.jb = entry.kindIndex;
  a.Fs = entry.methodIndex;
  // An empty unit code still yields "9", which Validate then has to find in PRG.
  a.DNO = UnitEnabled(a.jb) ? "9" + entry.unitCode : std::string();
  if (a.jb == CBankAccountRecord::kFiscal) {
    a.Fs = 0;
  } else {
    a.KKO.clear();
    if (entry.methodIndex < 0) return Refuse("未选择受款方式！", kMethodCombo);
  }
  // Both calls show their own message when they refuse, so only the focus is set here.
  const bool saved = isNew ? a.Insert(db) : a.Update(oldCode, db);
  return saved ? BankFormResult{true, 0} : BankFormResult{false, kCodeEdit};
}

BankFilterEntry FilterEntryFrom(const CBankAccountRecord& filter, bool inUse, bool closed) {
  BankFilterEntry entry;
  entry.unitCode = WithoutUnitDigit(filter.DNO);
  // Shifts by one because combo entry 0 means any: stored -1 becomes 0, and kind 2 becomes 3.
  entry.kindIndex = filter.jb + 1;
  entry.methodIndex = filter.Fs + 1;
  entry.nature = filter.NA;
  entry.bankName = filter.BkNa;
  entry.openPrefix = filter.T0;
  entry.closePrefix = filter.T1;
  entry.inUse = inUse;
  entry.closed = closed;
  return entry;
}

void FilterFromEntry(const BankFilterEntry& entry, CBankAccountRecord& filter, bool& inUse, bool& closed) {
  filter.Fs = entry.methodIndex - 1;
  filter.jb = entry.kindIndex - 1;
  // An empty unit must stay empty here, unlike in saving; a bare "9" would act as a prefix
  // condition in QueryFiltered.
  filter.DNO = entry.unitCode.empty() ? std::string() : "9" + entry.unitCode;
  filter.NA = entry.nature;
  filter.BkNa = entry.bankName;
  filter.T0 = entry.openPrefix;
  filter.T1 = entry.closePrefix;
  inUse = entry.inUse;
  closed = entry.closed;
}

void ApplyFilterChange(BankFilterEntry& entry, bool inUseBefore, bool closedBefore) {
  if (entry.inUse && entry.closed) {
    // The flags from before the click tell which box is older: if inUse was already set, closed
    // was the one just clicked, and inUse gives way.
    if (inUseBefore) entry.inUse = false;
    if (closedBefore) entry.closed = false;
  }
  if (entry.kindIndex - 1 >= CBankAccountRecord::kFiscal) entry.unitCode.clear();
}

}  // namespace qvtreasury
