/*
 * Input is checked on two paths. Keys and input-method commits are tested beforehand, as the whole
 * text they would produce; whatever still changes the text, such as a paste or setText, is
 * repaired afterwards in the textChanged slot. Both paths use the one filter_.
 */
#include "ui/valid_edit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

#include "ui/calc_dlg.h"
#include "ui/ui_kit.h"

CValidEdit::CValidEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, &CValidEdit::OnTextChanged);
}

void CValidEdit::SetMask(const std::string& mask, int limit1, int limit2) { filter_.SetMask(mask, limit1, limit2); }

bool CValidEdit::IsEditable() const { return !isReadOnly() && isEnabled() && isVisible(); }

// With "1234" in the field, "23" selected and "9" typed, the result is "1" + "9" + "4" = "194".
QString CValidEdit::Candidate(const QString& typed) const {
  QString t = text();
  if (hasSelectedText()) return t.left(selectionStart()) + typed + t.mid(selectionStart() + selectedText().size());
  return t.left(cursorPosition()) + typed + t.mid(cursorPosition());
}

void CValidEdit::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F12 && e->modifiers() == Qt::NoModifier) {
    OnCalculator();
    return;
  }
  const QString typed = e->text();
  // Alt with a letter is a button's or a label's key, never text: when no enabled button
  // took it (a greyed "&S.确认"), the edit does not type the letter either. Ctrl+Alt (the
  // AltGr of some keyboards) still types its character.
  const Qt::KeyboardModifiers mods = e->modifiers();
  if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !typed.isEmpty() && typed.at(0).isPrint()) {
    e->ignore();
    return;
  }
  bool printable = !typed.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  // Backspace and Enter carry control characters as text; they must reach QLineEdit unfiltered.
  for (QChar c : typed)
    if (c.category() == QChar::Other_Control) printable = false;
  if (printable && !filter_.Accepts(qvui::S(Candidate(typed)))) {
    e->accept();  // dropped silently
    return;
  }
  QLineEdit::keyPressEvent(e);
}

void CValidEdit::inputMethodEvent(QInputMethodEvent* e) {
  if (!e->commitString().isEmpty() && !filter_.Accepts(qvui::S(Candidate(e->commitString())))) {
    // The empty event clears the composition text still displayed in the field.
    QInputMethodEvent empty(QString(), {});
    QLineEdit::inputMethodEvent(&empty);
    return;
  }
  QLineEdit::inputMethodEvent(e);
}

void CValidEdit::OnTextChanged(const QString& text) {
  const std::string now = qvui::S(text);
  const std::string shown = filter_.AfterChange(now);
  // setText enters this slot again; the comparison ends the recursion once the filter returns its
  // input unchanged.
  if (shown != now) setText(qvui::Q(shown));
}

void CValidEdit::OnCalculator() {
  // Read before the modal loop, so the calculator and the line after it use the same answer.
  const bool editable = IsEditable();
  CCalcDlg calc(editable, qvui::CalculatorStartText(qvui::S(text())), this);
  if (calc.exec() == QDialog::Accepted && editable) setText(qvui::Q(calc.Result()));
}
