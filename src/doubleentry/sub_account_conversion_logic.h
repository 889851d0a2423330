#pragma once
// The conversion dialog (961) without its window: one account at a time, its ordinary
// sub-accounts become the items of one dimension ("将会计科目的子目多维子目化"), or one
// dimension of a multi-dimensional account ends ("撤销多维子目核算模式").

#include <array>
#include <string>
#include <vector>

#include "accounting/zw_subt.h"

class CQvDatabase;

namespace qvde {

enum class ConversionMode { Convert, Cancel };

class SubAccountConversionLogic {
 public:
  SubAccountConversionLogic(CQvDatabase& db, ConversionMode mode);

  [[nodiscard]] std::string Caption() const {
    return mode_ == ConversionMode::Cancel ? "撤销多维子目核算模式" : "将会计科目的子目多维子目化";
  }
  [[nodiscard]] ConversionMode Mode() const { return mode_; }
  /// The group entries of dimension i: an empty first entry, then the group captions.
  [[nodiscard]] const std::vector<std::string>& GroupEntries(int dimension) const {
    return entries_[static_cast<std::size_t>(dimension)];
  }

  // ---- the fields -----------------------------------------------------------------
  std::string accountCode;
  std::array<bool, 5> checked{};
  std::array<int, 5> groupIndex{};  ///< index into GroupEntries (0 the empty entry)

  /// Reloads the account: name, each combo on the account's group, boxes cleared and
  /// enabled by the mode.
  void Refresh();
  [[nodiscard]] const std::string& AccountName() const { return name_; }
  [[nodiscard]] bool CheckEnabled(int dimension) const { return checkEnabled_[static_cast<std::size_t>(dimension)]; }
  [[nodiscard]] bool ComboEnabled(int dimension) const { return comboEnabled_[static_cast<std::size_t>(dimension)]; }
  /// Ticking a box clears the other four.
  void SetChecked(int dimension, bool on);
  /// The picked account (the cancellation mode's structure picker).
  void TakeAccount(const CZwSubt& account);

  /// "&S.执行": the checks, then the conversion (its own messages); the dialog stays
  /// open. False when refused; FocusDimension says where (-1 the account code).
  bool Run();
  [[nodiscard]] int FocusDimension() const { return focus_; }

 private:
  bool Refuse(const std::string& text, int focus);

  CQvDatabase& db_;
  ConversionMode mode_;
  std::array<std::vector<std::string>, 5> entries_;
  CZwSubt account_{CZwSubt::kAccounts};
  std::string name_;
  std::array<bool, 5> checkEnabled_{};
  std::array<bool, 5> comboEnabled_{};
  int focus_ = -1;
};

}  // namespace qvde
