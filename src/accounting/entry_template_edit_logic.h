#pragma once
// The template and entry-line edits of the entry template set-up: their proposals and
// checks without the windows. Numbers are typed as texts and must be whole numbers
// 0..999; every refusal names the edit to focus.

#include <array>
#include <string>

#include "accounting/entry_template.h"

namespace qvacc {

/// One template: number, name and fetch flag.
class TemplateDirEditLogic {
 public:
  static constexpr int kEditNumber = 1028;
  static constexpr int kEditName = 1029;

  /// start: the template to change, or for a new one the starting template (its name
  /// stays as a proposal and the number is the next free one).
  TemplateDirEditLogic(CQvDatabase& db, const CEntryTemplate& start, bool isNew);
  [[nodiscard]] bool Save();

  std::string numberText;
  std::string name;
  int flagIndex = 0;  ///< 0..9
  const std::string& Caption() const { return caption_; }
  int FocusControl() const { return focus_; }
  const CEntryTemplate& Saved() const { return saved_; }

 private:
  bool Refuse(const std::string& text, int control);
  CQvDatabase& db_;
  bool isNew_;
  int previous_ = 0;
  std::string caption_;
  int focus_ = 0;
  CEntryTemplate saved_;
};

/// One entry line of a template.
class TemplateLineEditLogic {
 public:
  static constexpr int kEditNumber = 1019;
  static constexpr int kEditSummary = 1020;
  static constexpr int kEditAccount = 1021;
  static constexpr int kEditAmount = 1024;
  static constexpr int kEditQuantity = 1025;

  TemplateLineEditLogic(CQvDatabase& db, int templateNumber, const CEntryTemplateLine& start, bool isNew);
  [[nodiscard]] bool Save();

  std::string numberText;
  std::string summary;
  std::string account;
  bool debit = true;
  std::string amountFormula;
  std::string quantityFormula;
  std::array<bool, 5> used{};
  const std::string& Caption() const { return caption_; }
  int FocusControl() const { return focus_; }
  const CEntryTemplateLine& Saved() const { return saved_; }

 private:
  bool Refuse(const std::string& text, int control);
  CQvDatabase& db_;
  int template_;
  bool isNew_;
  int previous_ = 0;
  std::string caption_;
  int focus_ = 0;
  CEntryTemplateLine saved_;
};

/// "模板序号必须是0～999的整数，请重输!" and the like: "" and the number when the
/// text is a whole number 0..999.
[[nodiscard]] std::string CheckTemplateNumber(const std::string& text, int& number);
[[nodiscard]] std::string CheckTemplateLineNumber(const std::string& text, int& number);

}  // namespace qvacc
