/*
 * Holds one filter and one entry dialog in function-local statics, built on first use, and
 * forwards each call to whichever is installed.
 */
#include "treasury/bank_dialog_hooks.h"

namespace qvtreasury {
namespace {

BankFilterDialog& FilterDialog() {
  static BankFilterDialog dialog;
  return dialog;
}

BankEntryDialog& EntryDialog() {
  static BankEntryDialog dialog;
  return dialog;
}

}  // namespace

void InstallBankDialogs(BankFilterDialog filter, BankEntryDialog entry) {
  FilterDialog() = std::move(filter);
  EntryDialog() = std::move(entry);
}

bool RunBankFilterDialog(CQvDatabase& db, CBankAccountRecord& filter, bool& inUse, bool& closed) {
  // Testing first matters because calling an empty std::function throws; without a dialog the
  // result is false and the three outputs stay untouched.
  return FilterDialog() && FilterDialog()(db, filter, inUse, closed);
}

void RunBankEntryDialog(CQvDatabase& db, bool isNew, const std::string& code,
                        const std::function<void(const std::string& savedCode)>& onSaved) {
  if (EntryDialog()) EntryDialog()(db, isNew, code, onSaved);
}

}  // namespace qvtreasury
