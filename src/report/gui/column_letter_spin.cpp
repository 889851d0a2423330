/*
 * Converts between a column index and its letters for a spin box, and judges text while it is
 * typed.
 */
#include "report/gui/column_letter_spin.h"

#include "foundation/code_text.h"

CColumnLetterSpin::CColumnLetterSpin(QWidget* parent) : CStepLimitedSpin(parent) {}

QString CColumnLetterSpin::textFromValue(int value) const {
  return QString::fromStdString(ColumnIndexToLetters(value));
}

int CColumnLetterSpin::valueFromText(const QString& text) const {
  const QString letters = text.trimmed().toUpper();
  // A box left empty falls back to the lowest allowed column.
  if (letters.isEmpty()) return minimum();
  return ColumnLettersToIndex(letters.toStdString());
}

QValidator::State CColumnLetterSpin::validate(QString& text, int&) const {
  const QString letters = text.trimmed().toUpper();
  // Empty text must stay possible, or the last letter could not be deleted.
  if (letters.isEmpty()) return QValidator::Intermediate;
  if (letters.size() > 3) return QValidator::Invalid;
  for (QChar c : letters)
    if (c < QLatin1Char('A') || c > QLatin1Char('Z')) return QValidator::Invalid;
  const int value = ColumnLettersToIndex(letters.toStdString());
  // A column outside the range is unfinished, not invalid: with a minimum of 26 the user has to
  // pass through "A" (0) to reach "AA" (26).
  return value >= minimum() && value <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}
