#pragma once
// The entry templates as their set-up dialog keeps them: the template list, the entry
// lines of the selected template, deleting, copying and pasting templates and lines
// (also from another year file), and the enable rules of both lists. Changing needs the
// right "0122"; picking a template for a voucher does not.

#include <string>
#include <vector>

#include "accounting/entry_template.h"

namespace qvacc {

inline constexpr int kTemplateClipboardFormat = 524;
inline constexpr int kTemplateLineClipboardFormat = 525;

class EntryTemplateSetupLogic {
 public:
  /// picking: the voucher window chooses a template.
  EntryTemplateSetupLogic(CQvDatabase& db, bool picking);

  CQvDatabase& Database() const { return db_; }
  bool MayModify() const { return mayModify_; }
  void SetMayModify(bool may) { mayModify_ = may; }
  bool Picking() const { return picking_; }

  void ReloadTemplates();
  const std::vector<CEntryTemplate>& Templates() const { return templates_; }
  /// Makes the template of the row current (-1: none) and loads its lines.
  void SelectTemplate(int row);
  /// The current template's number, -1 when none.
  int CurrentNumber() const { return current_; }
  void ReloadLines();
  const std::vector<CEntryTemplateLine>& Lines() const { return lines_; }
  /// "(%s)%s的分录：" of the current template; "" when none.
  const std::string& LineCaption() const { return caption_; }

  /// The enable rules of the template list and the line list.
  [[nodiscard]] bool IsTemplateCommandAllowed(int commandId, int selectedTemplates) const;
  [[nodiscard]] bool IsLineCommandAllowed(int commandId, int selectedTemplates, int selectedLines) const;

  /// Deletes the templates with their lines; the row to select (-1: none left).
  int DeleteTemplates(const std::vector<int>& numbers);
  /// Deletes lines of the current template; the row to select (-1: none left).
  int DeleteLines(const std::vector<int>& lineNumbers);
  void CopyTemplates(const std::vector<int>& numbers) const;
  void CopyLines(const std::vector<int>& lineNumbers) const;
  /// Pastes the templates on the clipboard; the row of the last pasted one (-1: none).
  int PasteTemplates();
  int PasteTemplates(const std::vector<std::string>& items, const std::string& sourceName);
  /// Pastes the lines on the clipboard into the current template; the row of the last
  /// pasted line (-1: none). Lines whose number the template has are named in one message.
  int PasteLines();
  int PasteLines(const std::vector<std::string>& items, const std::string& sourceName);

  /// Picking: the number chosen by "&O.打开" on the template list.
  std::string chosenTemplate;

 private:
  bool Refused() const;

  CQvDatabase& db_;
  bool picking_;
  bool mayModify_ = false;
  std::vector<CEntryTemplate> templates_;
  std::vector<CEntryTemplateLine> lines_;
  int current_ = -1;
  std::string caption_;
};

}  // namespace qvacc
