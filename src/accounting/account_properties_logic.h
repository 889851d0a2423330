#pragma once
// The properties of one or several selected accounts: quantity accounting with its unit,
// foreign-currency accounting with its currency, the multi-column ledger switch and,
// below a multi-column parent, each column's direction and width. The behaviour of the
// account properties dialog without its window: the dialog shows the public state after
// Init, reports clicks, and calls Save at OK.

#include <string>
#include <vector>

class CQvDatabase;

namespace qvacc {

/// A check box that may show the third ("mixed") state.
enum class Tri { Off, On, Mixed };

/// Control numbers the logic names for the focus.
inline constexpr int kPropUnit = 1001;
inline constexpr int kPropCurrency = 1040;

enum class PropertiesVerdict { Saved, Refused, Vanished };

class AccountPropertiesLogic {
 public:
  AccountPropertiesLogic(int chartFlag, CQvDatabase& db, const std::string& parentCode,
                         std::vector<std::string> codes);

  /// Reads the accounts and the currencies. False (a message was shown) when none of
  /// the selected accounts exists any more.
  [[nodiscard]] bool Init();
  /// "数量金额" or "外币核算" clicked to the given state.
  void ClickQuantity(bool checked);
  void ClickCurrency(bool checked);
  /// Checks and writes the chosen fields into every selected account that still exists,
  /// in one transaction (all or none). Refused keeps the dialog open (FocusControl);
  /// Vanished ends it with Cancel.
  [[nodiscard]] PropertiesVerdict Save();

  // The state the dialog shows and changes.
  bool quantity = false;  ///< "数量金额"
  bool currency = false;  ///< "外币核算"
  bool quantityEnabled = true;
  bool currencyEnabled = true;
  std::string unit;       ///< at most 10 GBK bytes
  bool unitEnabled = true;
  int currencyIndex = -1;  ///< index in Currencies(), -1 none
  bool currencyComboEnabled = true;
  Tri need = Tri::Off;  ///< "需要" (multi-column ledger)
  bool needEnabled = true;
  Tri debitColumn = Tri::On;  ///< "借方栏"
  bool columnEnabled = false;  ///< "借方栏", the width and its spin
  int width = 0;               ///< 0..50

  /// "%-4s %s" of code and name, in code order.
  const std::vector<std::string>& Currencies() const { return currencies_; }
  bool SingleAccount() const { return codes_.size() == 1; }
  int FocusControl() const { return focus_; }
  static std::string Caption() { return "账户属性设置、修改"; }

 private:
  int chartFlag_;
  CQvDatabase& db_;
  std::string parent_;
  std::vector<std::string> codes_;
  std::vector<std::string> currencies_;
  bool parentMulti_ = false;
  // Fields written for several accounts: FZ/FZN only where all FZ agreed.
  bool applyFz_ = true;
  std::string commonFzn_;
  int focus_ = 0;
};

}  // namespace qvacc
