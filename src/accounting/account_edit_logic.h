#pragma once
// Adding one account, or changing one account's code and name, and in the opening-balance
// mode of the chart also its opening balance: the behaviour of the account edit dialog
// without its window. The dialog binds its edits to the public texts, calls Init once,
// the focus handlers when the price or amount edit gets the focus, and Save at OK.

#include <string>

#include "accounting/zw_subt.h"

class CQvDatabase;

namespace qvacc {

/// Which balance fields the dialog shows.
enum class BalanceLayout { None = 0, AmountOnly = 1, QuantityPriceAmount = 2 };

/// Control numbers the logic names when it asks for the focus.
inline constexpr int kEditOwnCode = 1023;
inline constexpr int kEditName = 1024;
inline constexpr int kEditQuantity = 1027;
inline constexpr int kEditPrice = 1028;
inline constexpr int kEditAmount = 1029;

/// The refusal of a saved balance without the business-month calendar.
inline constexpr const char* kNoCalendarMessage = "请先设置业务月，否则不能保存期初余额。";

class AccountEditLogic {
 public:
  /// chartFlag: CZwSubt::kAccounts or kItems. parentCode: the level the account lies in
  /// ("" at the top). code: for a new account the selected account (a suggestion for the
  /// name and the balance, may be ""), else the account to change. direction: the
  /// direction last confirmed (1 debit, -1 credit).
  AccountEditLogic(int chartFlag, CQvDatabase& db, const std::string& parentCode, const std::string& code, bool isNew,
                   bool openingBalances, int direction);

  /// Reads what the dialog shows: the proposal, the account, its balance and layout.
  /// False (a message was shown) when an existing account can no longer be read.
  [[nodiscard]] bool Init();
  /// The unit price from amount and quantity when both are typed (up to 6 decimals).
  void OnEnterPrice();
  /// An amount not yet typed (empty, or reading 0.00) from price and quantity (2 decimals).
  void OnEnterAmount();
  /// Checks and stores. False keeps the dialog open (the message was shown and
  /// FocusControl names the edit). True: FullCode() is the saved account's code.
  [[nodiscard]] bool Save();

  // The dialog's texts (read and written by the dialog).
  std::string ownCode;
  std::string name;
  std::string quantity;
  std::string price;
  std::string amount;
  int direction = 1;  ///< 1 debit, -1 credit

  // What Init decided.
  const std::string& Prefix() const { return prefix_; }
  int LongestOwnCode() const { return longestOwnCode_; }
  BalanceLayout Layout() const { return layout_; }
  const std::string& Caption() const { return caption_; }
  /// The labels of the quantity, price and amount edits, and the unit label.
  const std::string& Label(int i) const { return labels_[static_cast<std::size_t>(i)]; }
  const std::string& UnitLabel() const { return unitLabel_; }
  bool IsLeaf() const { return leaf_; }
  /// The control to focus after Init or a refusal (0: none).
  int FocusControl() const { return focus_; }
  /// After a successful Save: the saved account's full code.
  const std::string& FullCode() const { return fullCode_; }

  /// The own code proposed for a new account under the prefix: one more than the largest
  /// own code of that level (1 when none), all nines when longer than `longest` digits.
  /// Own codes of any length are compared exactly (no overflow).
  [[nodiscard]] static std::string ProposeOwnCode(CQvDatabase& db, const std::string& table,
                                                  const std::string& prefix, int longest);
  /// The typed own code as stored: its leading digits without leading zeros; "" when
  /// there are none or all are zeros.
  [[nodiscard]] static std::string NormaliseOwnCode(const std::string& typed);

 private:
  bool ReadBalanceFields(const CZwSubt& account, const std::string& balanceCode);
  bool CheckNumbers();
  void Log(int index, const std::string& note) const;

  int chartFlag_;
  CQvDatabase& db_;
  std::string parent_;
  std::string code_;
  bool isNew_;
  bool opening_;
  std::string prefix_;
  int longestOwnCode_ = 25;
  BalanceLayout layout_ = BalanceLayout::None;
  std::string caption_;
  std::string labels_[3];
  std::string unitLabel_;
  bool leaf_ = true;
  int focus_ = 0;
  std::string fullCode_;
  std::string previousCode_;
  std::string previousName_;
  CZwSubt loaded_;
};

}  // namespace qvacc
