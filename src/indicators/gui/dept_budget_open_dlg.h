#pragma once
// Dialog 936 "打开部门预算表": the unit of a department budget table (code without the
// group digit, a picker, the unit's name) and whether to open the table read-only.

#include <string>

#include "doubleentry/ck_km.h"
#include "ui/qv_dlg.h"

class CQvDatabase;
class CValidEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CDeptBudgetOpenDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 936;

  /// `unitCode` is the full code (group digit first) the dialog starts from.
  CDeptBudgetOpenDlg(CQvDatabase& db, const std::string& unitCode, bool readOnly, QWidget* parent = nullptr);

  /// After OK: the unit (empty for every unit) and the read-only choice.
  [[nodiscard]] const CCkKm& Unit() const { return unit_; }
  [[nodiscard]] bool ReadOnlyChoice() const { return readOnly_; }

  [[nodiscard]] CValidEdit* CodeEdit() const { return code_; }
  [[nodiscard]] QLineEdit* NameEdit() const { return name_; }
  [[nodiscard]] QCheckBox* ReadOnlyBox() const { return readOnlyBox_; }
  [[nodiscard]] QPushButton* PickButton() const { return pick_; }

  bool SaveData() override;
  bool DataExchange(bool toMembers) override;
  /// The unit picker (button 1062).
  void OnPickUnit();
  /// The name of the typed code.
  void OnChangeCode();

 protected:
  void OnInitDialog() override;

 private:
  CQvDatabase& db_;
  std::string code_text_;
  bool readOnly_;
  CCkKm unit_;
  CValidEdit* code_;
  QPushButton* pick_;
  QLineEdit* name_;
  QCheckBox* readOnlyBox_;
};

namespace qvind::gui {
/// Installs dialog 936, the sub-account picker, the import's file dialog, the unit-file
/// dialog and the question beep for the department budget table.
void InstallDeptBudgetWindows();
}  // namespace qvind::gui
