#pragma once
// Dialog 833 "单 元 数 据 格 式": keep the cells' own formats, or numbers with at least and
// at most 0-6 decimals, or text shown as typed, with a preview. Works on a
// qvbb::NumberFormatModel; after OK the caller writes GetFormat() (none: keep). A digit
// typed into a decimals field sets it (the other one follows where they would cross),
// the Up and Down keys step it as the spin buttons do.

#include <optional>

#include "report/number_format_model.h"
#include "ui/qv_dlg.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QWidget;

class CNumberFormatDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 833;

  CNumberFormatDlg(int least, int most, bool uniform, QWidget* parent = nullptr);

  [[nodiscard]] const qvbb::NumberFormatModel& Model() const { return model_; }
  [[nodiscard]] std::optional<qvbb::Pair> GetFormat() const { return model_.GetFormat(); }

  [[nodiscard]] QCheckBox* KeepBox() const { return keep_; }
  [[nodiscard]] QRadioButton* NumericRadio() const { return numeric_; }
  [[nodiscard]] QRadioButton* TextRadio() const { return text_; }
  [[nodiscard]] QLineEdit* LeastEdit() const { return leastEdit_; }
  [[nodiscard]] QLineEdit* MostEdit() const { return mostEdit_; }
  /// The spin buttons: least up and down, most up and down.
  [[nodiscard]] QToolButton* SpinButton(int index) const { return spins_[index]; }
  [[nodiscard]] QWidget* Preview() const { return preview_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Step(bool (qvbb::NumberFormatModel::*step)());
  // Sets the least (or the most) number of decimals to the digit typed.
  void TypeDecimals(bool least, int decimals);
  void Refresh();

  qvbb::NumberFormatModel model_;
  QCheckBox* keep_;
  QRadioButton* numeric_;
  QRadioButton* text_;
  QLineEdit* leastEdit_;
  QLineEdit* mostEdit_;
  QToolButton* spins_[4] = {};
  QWidget* preview_;
};
