#pragma once
// The calculator: evaluates an arithmetic expression and shows the result; with its send
// button, the result goes back to the caller (OK).

#include <string>

#include "ui/logic/calculator.h"
#include "ui/qv_dlg.h"

class QPlainTextEdit;
class QLineEdit;
class QPushButton;

class CCalcDlg : public CQvDlg {
  Q_OBJECT
 public:
  CCalcDlg(bool sendFlag, const std::string& expression, QWidget* parent = nullptr);

  // After OK: the result text.
  const std::string& Result() const { return model_.Result(); }
  const qvui::CalculatorModel& Model() const { return model_; }

  QPlainTextEdit* ExpressionEdit() const { return expression_; }
  QLineEdit* ResultEdit() const { return result_; }
  QPushButton* SendButton() const { return send_; }
  QPushButton* CalculateButton() const { return calculate_; }

 public slots:
  bool OnCalculate();
  void OnSend();
  void OnClear();

 protected:
  void OnInitDialog() override;
  void OnEnterKey() override;
  bool DataExchange(bool toMembers) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  qvui::CalculatorModel model_;
  QPlainTextEdit* expression_;
  QLineEdit* result_;
  QPushButton* send_;
  QPushButton* calculate_;
  QPushButton* clear_;
  QPushButton* cancel_;
};
