#pragma once
// The edit field of typed input. Every keystroke and every change of the text is checked
// against the field's data-type mask and two limits; refused input is dropped silently
// and a refused change (a paste, a value set from code) puts back the last text that
// passed. F12 opens the calculator with the field's number; when the field is editable,
// the calculator's result can be sent back into it. Alt with a character types nothing
// (it is the key of a button or a label, also of a greyed one).

#include <QLineEdit>
#include <functional>
#include <string>

#include "ui/logic/input_check.h"

class CValidEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit CValidEdit(QWidget* parent = nullptr);

  // "MDBSTRING" means any text without "|", "[", "]" and "'". The limits belong to the
  // mask word (for text masks the first is the largest length in GBK bytes).
  void SetMask(const std::string& mask, int limit1 = -1, int limit2 = -1);
  // A rule of the field's own in place of a mask (see ValidEditFilter::SetCheck).
  void SetCheck(std::function<bool(const std::string& text)> check) { filter_.SetCheck(std::move(check)); }
  const qvui::ValidEditFilter& Filter() const { return filter_; }

  // Whether F12 would let the calculator send its result (not read-only, enabled, visible).
  bool IsEditable() const;
  // F12: runs the calculator.
  void OnCalculator();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;

 private:
  // The text the field would hold with the given text in place of the selection.
  QString Candidate(const QString& typed) const;
  void OnTextChanged(const QString& text);
  qvui::ValidEditFilter filter_;
};
