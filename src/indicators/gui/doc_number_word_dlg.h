#pragma once
// Dialog 920 "注册文号字": the registered document-number words in a list whose labels
// are edited in place. New (43004) appends an empty row and edits it; modify (43006)
// and Enter edit the selected word; delete (43007) removes an unused word. Every change
// is written at once through qvind (doc_number_words.h); there are no buttons and Enter
// never closes the dialog. Escape during an edit abandons it (a new row disappears);
// outside an edit it closes the dialog. A refused word stays in its edit for correction.

#include <QPersistentModelIndex>
#include <string>

#include "ui/qv_dlg.h"
#include "ui/qv_list_ctrl.h"

class CQvDatabase;

class CDocNumberWordList : public CQvListCtrl {
  Q_OBJECT

 public:
  static constexpr int kIconId = 615;

  CDocNumberWordList(CQvDatabase& db, QWidget* parent = nullptr);

  /// Rows of the registered words in order.
  void Fill();
  /// New, open, modify and delete need module right "01" of module 12; cut, copy,
  /// paste and select all are never allowed.
  bool IsCommandAllowed(int commandId) override;
  void CustomizeContextMenu(QMenu* menu) override;
  void GetIconIds(std::vector<int>& ids) override { ids = {kIconId}; }
  void OnNew() override;
  void OnModify() override;
  void OnDelete() override;
  /// Starts editing the first selected row when open and modify are enabled.
  void StartRename();
  [[nodiscard]] bool IsEditingWord() const { return editRow_.isValid(); }
  /// The end of an edit of `row` with the typed text; `abandoned` for Escape. A new row
  /// is removed first; the text is checked and inserted or renamed, then the list is
  /// refilled with the word selected. A refused word is not lost: after its message the
  /// edit opens again (a new row again) holding the typed text, selected.
  void OnEndLabelEdit(int row, const std::string& text, bool abandoned);
  /// The refused text an edit being opened starts from (empty for an ordinary edit).
  [[nodiscard]] std::string TakeRefusedText();

 private:
  void StartEdit(int row);
  void ReopenRefused(bool wasNew, const std::string& current, const std::string& text);

  CQvDatabase& db_;
  bool newRow_ = false;
  QPersistentModelIndex editRow_;
  std::string refusedText_;
};

class CDocNumberWordDlg : public CQvDlg {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 920;

  CDocNumberWordDlg(CQvDatabase& yearDb, QWidget* parent = nullptr);
  CDocNumberWordList& List() { return *list_; }
  /// Enter: starts renaming the selected word and keeps the dialog open.
  bool SaveData() override;

 protected:
  void OnInitDialog() override;

 private:
  CDocNumberWordList* list_;
};
