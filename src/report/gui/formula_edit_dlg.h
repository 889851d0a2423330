#pragma once
// Dialog 840 "编辑报表公式" (Ctrl+Enter in a report): the current cell's fetch formula in
// a larger box (at most 250 GBK bytes, none of "|", "[", "]" and "'"), and "&D.测试",
// which evaluates it against the report's current values as the calculation would and
// shows the result or the message. Testing never changes the report. After OK the caller
// reads Formula().

#include <QString>
#include <string>

#include "ui/pos_dlg.h"

class CQvbbDoc;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CFormulaEditDlg : public CPosDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 840;
  static constexpr int kFormulaLimit = 250;
  CFormulaEditDlg(const CQvbbDoc& doc, QWidget* parent = nullptr);

  [[nodiscard]] std::string Formula() const;
  [[nodiscard]] QPlainTextEdit* FormulaEdit() const { return formula_; }
  [[nodiscard]] QLineEdit* ResultEdit() const { return result_; }
  [[nodiscard]] QPushButton* TestButton() const { return test_; }

  /// "&D.测试".
  void OnTest();

 private:
  const CQvbbDoc& doc_;
  QString accepted_;  // the last text that passed the input rules
  QPlainTextEdit* formula_;
  QLineEdit* result_;
  QPushButton* test_;
};
