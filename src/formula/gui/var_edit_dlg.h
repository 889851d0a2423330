#pragma once
// "新增变量" / "修改变量": one formula variable — its name (digits, letters and "#"),
// expression, type and note. OK checks the name against the rule and against the other
// variables of the table being edited, and the lengths of the texts.

#include <string>

#include "formula/var_table.h"
#include "ui/pos_dlg.h"

class CValidEdit;
class QPlainTextEdit;
class QRadioButton;

class CVarEditDlg : public CPosDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 822;

  /// `table`: the working table whose names the new name may not repeat. `name`: the name
  /// of the variable being changed, "" for a new one.
  CVarEditDlg(const CQvVarTable& table, const std::string& caption, const std::string& name,
              QWidget* parent = nullptr);

  /// Fills the fields (before the dialog is shown).
  void SetVariable(const CQvVariable& variable);
  /// The variable as entered (valid after OK).
  [[nodiscard]] CQvVariable Variable() const;

  bool SaveData() override;

  CValidEdit* NameEdit() const { return name_; }
  QPlainTextEdit* ExpressionEdit() const { return expression_; }
  CValidEdit* NoteEdit() const { return note_; }
  QRadioButton* TextButton() const { return text_; }
  QRadioButton* NumberButton() const { return number_; }
  QRadioButton* AnyButton() const { return any_; }

 protected:
  void OnInitDialog() override;

 private:
  const CQvVarTable& table_;
  std::string caption_;
  std::string originalName_;
  CValidEdit* name_;
  QPlainTextEdit* expression_;
  CValidEdit* note_;
  QRadioButton* text_;
  QRadioButton* number_;
  QRadioButton* any_;
};
