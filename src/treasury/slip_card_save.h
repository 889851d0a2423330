#pragma once
// The save of the slip card: one direct-payment slip entered on the bank voucher's form.
// The form's values arrive as a plain state; the checks run in order and the first
// refusal names the field to correct. The slip is stored through qvtreasury::SaveSlip
// (the quota question between its calls), so a refusal stores nothing.

#include <functional>
#include <string>

#include "treasury/slip_record.h"

class CQvDatabase;

namespace qvtreasury {

/// The field a refusal sends the focus to.
enum class CardField { None, List, Year, Month, Day, Amount, Purpose, Item, BudgetAccount, Category, Department,
                       Unit, Payer, Payee };

/// What the card's form holds when it saves.
struct SlipCardState {
  bool readOnly = false;      ///< the document's read-only flag, refreshed by the caller
  int selectedRows = 1;       ///< rows selected in the slip list (must be one)
  bool isNew = true;          ///< "新单" selected
  std::string loadedNumber;   ///< DH of the stored slip being replaced (not new)
  std::string year, month, day;
  std::string number;         ///< DH as typed
  double amount = 0;
  std::string purpose;        ///< Mry
  std::string item;           ///< KNO, the accounting account of the chosen item
  std::string codes[5];       ///< KNO0 .. KNO4, whole codes
  std::string payer, payee;   ///< MNO0, MNO1
  bool printOnSave = false;
};

struct SlipCardResult {
  bool saved = false;
  std::string message;               ///< the refusal shown (error icon); "" when saved
  CardField focus = CardField::None;  ///< where the focus goes after a refusal
  CSlipRecord slip;                   ///< the slip as stored (Fs, DH, T, TT, ...)
};

/// Checks and stores the card's slip; after storing, with print-on-save, asks
/// "要套打银行凭证吗？" and on Yes prints through `print` (the slip stays stored either way).
/// Refusals are shown here (error icon).
[[nodiscard]] SlipCardResult SaveCardSlip(const SlipCardState& form, CQvDatabase& db,
                                          const std::function<void(const std::string& dh)>& print = {});

}  // namespace qvtreasury
