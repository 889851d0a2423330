#pragma once
// The rules of the two bank-account forms: entering or modifying one account (新增资金账户 /
// 修改资金账户) and the filter with which the bank account table opens. The windows move
// values between their controls and these structures.

#include <string>

#include "treasury/bank_account_record.h"

class CQvDatabase;

namespace qvtreasury {

/// Control ids of the forms (the same id is the same control in both).
enum BankFormControl {
  kCodeEdit = 1031,
  kKindCombo = 1026,
  kUnitEdit = 1013,
  kUnitButton = 1015,
  kUnitName = 1014,
  kNatureCombo = 1021,
  kBankCombo = 1016,
  kBankNoEdit = 1018,
  kHolderEdit = 1019,
  kAddressCombo = 1020,
  kOpenDateEdit = 1022,
  kCloseDateEdit = 1023,
  kMethodCombo = 1024,
  kAccountEdit = 1028,
  kAccountButton = 1029,
  kAccountName = 1030,
  kInUseCheck = 1018,
  kClosedCheck = 1019,
};

/// What the entry form holds: the account, the unit code without its "9", the kind and
/// payment-method entries (-1: none chosen).
struct BankAccountEntry {
  CBankAccountRecord account;
  std::string unitCode;
  int kindIndex = -1;
  int methodIndex = -1;
};

/// The outcome of saving the form: saved, or the control to put the focus on (the
/// message has been shown).
struct BankFormResult {
  bool saved = false;
  int focus = 0;
};

/// The entry form for a new account (code NextCode, the other values kept from `previous`)
/// or for the stored account `code`. False when a modified account cannot be read.
[[nodiscard]] bool StartBankAccountEntry(bool isNew, const std::string& code, CQvDatabase& db,
                                         BankAccountEntry& entry);
/// Kinds 2 and over have no unit, kinds other than 2 no accounting account (KKO); the
/// unit is editable for kinds 0 and 1, the accounting account for kind 2, the payment
/// method for every kind but 2.
void ApplyKindToEntry(BankAccountEntry& entry);
[[nodiscard]] bool UnitEnabled(int kind);
[[nodiscard]] bool AccountEnabled(int kind);
[[nodiscard]] bool MethodEnabled(int kind);

/// The checks of OK, in order ("代码不能为空！", "资金不能为空！", "开户时间不正确！",
/// "销户时间不正确！", "开户时间不正确！" for a year after the file's, "应选择账户类别！",
/// "未选择受款方式！"), then Insert (new) or Update of `oldCode`. The code is written as
/// four digits; DNO becomes "9" + unit for kinds 0 and 1; a fiscal account keeps KKO
/// and payment method 0, the others store KKO empty.
[[nodiscard]] BankFormResult SaveBankAccountEntry(BankAccountEntry& entry, bool isNew, const std::string& oldCode,
                                                  int fileYear, CQvDatabase& db);

/// The filter form: the filter record (jb -1 and Fs -1 meaning any, DNO in stored form)
/// and the two flags.
struct BankFilterEntry {
  std::string unitCode;  ///< without its "9"
  int kindIndex = 0;     ///< 0 any, else kind + 1
  int methodIndex = 0;   ///< 0 any, else method + 1
  std::string nature;
  std::string bankName;
  std::string openPrefix;
  std::string closePrefix;
  bool inUse = false;
  bool closed = false;
};
[[nodiscard]] BankFilterEntry FilterEntryFrom(const CBankAccountRecord& filter, bool inUse, bool closed);
void FilterFromEntry(const BankFilterEntry& entry, CBankAccountRecord& filter, bool& inUse, bool& closed);
/// After a click of a check box: when both are checked the one checked before is
/// cleared; a kind of 2 and over empties the unit.
void ApplyFilterChange(BankFilterEntry& entry, bool inUseBefore, bool closedBefore);

}  // namespace qvtreasury
