/*
 * Shows a list of templates beside the entry lines that belong to the selected one, and opens a
 * small edit dialog for either kind. The set-up dialog owns the logic object, and both lists hold
 * a reference back to the dialog, through which they reach that logic and each other. One flag
 * records which list is active, so a single row of buttons can serve both. The two edit dialogs
 * work on logic objects passed in by their caller, so what was entered outlives the window.
 */
#pragma once
// The entry template set-up (872 "模板及分录取数公式定义..."): the template list and the
// entry lines of the selected template, with the template (874) and line (873) edit
// dialogs. Thin windows over qvacc::EntryTemplateSetupLogic and the edit logics.

#include <array>
#include <string>

#include "accounting/entry_template_edit_logic.h"
#include "accounting/entry_template_setup_logic.h"
#include "ui/pos_dlg.h"
#include "ui/qv_dlg.h"
#include "ui/qv_list_ctrl.h"

// Declared ahead because both list classes keep a reference to the dialog, while the dialog itself
// is defined after them.
class CEntryTemplateSetupDlg;
class CValidEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class CTemplateNameListCtrl : public CQvListCtrl {
  Q_OBJECT
 public:
  CTemplateNameListCtrl(CEntryTemplateSetupDlg& owner, QWidget* parent);
  void CustomizeContextMenu(QMenu* menu) override;
  bool IsCommandAllowed(int commandId) override;
  int GetClipboardFormat() override { return qvacc::kTemplateClipboardFormat; }
  std::string GetDatabaseName() override;
  void OnNew() override;
  void OnOpen() override;
  void OnModify() override;
  void OnDelete() override;
  void Copy() override;
  void Paste() override;
  void Reload();

 private:
  // Held by reference, so the list must not be used once the dialog is gone.
  CEntryTemplateSetupDlg& owner_;
};

class CEntryLineListCtrl : public CQvListCtrl {
  Q_OBJECT
 public:
  CEntryLineListCtrl(CEntryTemplateSetupDlg& owner, QWidget* parent);
  void CustomizeContextMenu(QMenu* menu) override;
  bool IsCommandAllowed(int commandId) override;
  int GetClipboardFormat() override { return qvacc::kTemplateLineClipboardFormat; }
  std::string GetDatabaseName() override;
  void OnNew() override;
  // A line has nothing below it to open, so opening it is the same as modifying it; the template
  // list declares a separate OnOpen.
  void OnOpen() override { OnModify(); }
  void OnModify() override;
  void OnDelete() override;
  void Copy() override;
  void Paste() override;
  void Reload();

 private:
  CEntryTemplateSetupDlg& owner_;
};

class CEntryTemplateSetupDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 872;
  static constexpr int kCommand = 43505;
  CEntryTemplateSetupDlg(CQvDatabase& yearDb, bool picking, QWidget* parent = nullptr);

  qvacc::EntryTemplateSetupLogic& Logic() { return logic_; }
  CTemplateNameListCtrl* Templates() const { return templates_; }
  CEntryLineListCtrl* Lines() const { return lines_; }
  /// The pictures beside the two lists: an arrow beside the list the buttons act on.
  QLabel* TemplateMark() const { return templateMark_; }
  QLabel* LineMark() const { return lineMark_; }
  /// After OK in picking mode: the chosen template number.
  const std::string& ChosenTemplate() const { return logic_.chosenTemplate; }
  void TemplateSelectionChanged();
  void UpdateButtons();
  /// "&O.打开" on the active list.
  bool SaveData() override;

 protected:
  void OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Members are destroyed before the QWidget base deletes child widgets, so a list that is a child
  // of the dialog must not touch this logic in its destructor.
  qvacc::EntryTemplateSetupLogic logic_;
  CTemplateNameListCtrl* templates_;
  CEntryLineListCtrl* lines_;
  QLabel* caption_;
  QLabel* templateMark_;
  QLabel* lineMark_;
  QPushButton* new_;
  QPushButton* modify_;
  QPushButton* delete_;
  // Starts true, so the buttons act on the template list until the other list becomes active.
  bool templateListActive_ = true;
};

class CTemplateDirDlg : public CPosDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 874;
  explicit CTemplateDirDlg(qvacc::TemplateDirEditLogic& logic, QWidget* parent = nullptr);

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;
  bool SaveData() override;

 private:
  // Belongs to the caller and must outlive the dialog.
  qvacc::TemplateDirEditLogic& logic_;
  CValidEdit* number_;
  CValidEdit* name_;
  QComboBox* flag_;
};

class CTemplateLineDlg : public CPosDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 873;
  CTemplateLineDlg(qvacc::TemplateLineEditLogic& logic, CQvDatabase& yearDb, QWidget* parent = nullptr);
  /// "…": picks the account in the chart of accounts.
  void OnPickAccount();

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;
  bool SaveData() override;

 private:
  qvacc::TemplateLineEditLogic& logic_;
  CQvDatabase& db_;
  CValidEdit* number_;
  CValidEdit* summary_;
  CValidEdit* account_;
  CValidEdit* amount_;
  CValidEdit* quantity_;
  QRadioButton* debit_;
  QRadioButton* credit_;
  // The braces make all five pointers null from the start, unlike the plain pointers above, which
  // hold nothing usable until the constructor sets them.
  std::array<QCheckBox*, 5> used_{};
};
