#pragma once
// The bank-account dialogs as the Qt-free treasury code reaches them: the window side
// installs them (treasury/gui), tests install scripted ones.

#include <functional>
#include <string>

class CBankAccountRecord;
class CQvDatabase;

namespace qvtreasury {

/// The filter dialog of the bank account table: filter (jb, Fs -1 for any; DNO in stored
/// form) and the two flags in, the chosen ones out; true on OK.
using BankFilterDialog = std::function<bool(CQvDatabase& db, CBankAccountRecord& filter, bool& inUse, bool& closed)>;
/// The entry dialog: a new account (shown again after each OK until cancelled, with the
/// previous values) or the account `code`; `onSaved` runs after each saved account with
/// its code.
using BankEntryDialog = std::function<void(CQvDatabase& db, bool isNew, const std::string& code,
                                           const std::function<void(const std::string& savedCode)>& onSaved)>;

void InstallBankDialogs(BankFilterDialog filter, BankEntryDialog entry);
/// The installed dialogs; false / nothing without one.
[[nodiscard]] bool RunBankFilterDialog(CQvDatabase& db, CBankAccountRecord& filter, bool& inUse, bool& closed);
void RunBankEntryDialog(CQvDatabase& db, bool isNew, const std::string& code,
                        const std::function<void(const std::string& savedCode)>& onSaved);

}  // namespace qvtreasury
