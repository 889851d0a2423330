/*
 * Gives labels with an access key a buddy to pass the focus to. LinkMnemonicLabels picks the
 * labels and FieldOfLabel looks for the field: first through the layouts of the label's parent,
 * then, only for a label in none of them, by comparing geometry. That fallback needs the widgets
 * at their final places when it runs.
 */
#include "ui/mnemonic_labels.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QString>
#include <QWidget>
#include <climits>

namespace qvui {

namespace {

// isHidden is false for a field whose window has merely not been shown yet, so linking works
// before the first show. A widget that takes the focus by click alone is passed over.
bool TakesFocus(const QWidget* w) {
  return w != nullptr && !w->isHidden() && (w->focusPolicy() & Qt::TabFocus) != 0 && qobject_cast<const QLabel*>(w) == nullptr;
}

// The first field that takes the focus in a layout item: the widget itself, one of its
// children, or the first such widget of a nested layout.
QWidget* FieldIn(QLayoutItem* item) {
  if (item == nullptr) return nullptr;
  if (QWidget* w = item->widget()) {
    if (TakesFocus(w)) return w;
    for (QWidget* child : w->findChildren<QWidget*>())
      if (TakesFocus(child)) return child;
    return nullptr;
  }
  if (QLayout* inner = item->layout())
    for (int i = 0; i < inner->count(); ++i)
      if (QWidget* w = FieldIn(inner->itemAt(i))) return w;
  return nullptr;
}

// Null means either that the label is not in this layout or that no field was found for it;
// FieldOfLabel tells the two apart with indexOf.
QWidget* FieldInLayout(QLayout* layout, QLabel* label) {
  const int index = layout->indexOf(label);
  if (index < 0) return nullptr;
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    int row = 0, col = 0, rows = 1, cols = 1;
    grid->getItemPosition(index, &row, &col, &rows, &cols);
    // Starts past the label's span: a label at column 0 spanning two columns is followed from
    // column 2. An empty cell gives a null item, which FieldIn accepts.
    for (int c = col + cols; c < grid->columnCount(); ++c)
      if (QWidget* w = FieldIn(grid->itemAtPosition(row, c))) return w;
    return FieldIn(grid->itemAtPosition(row + rows, col));
  }
  if (auto* form = qobject_cast<QFormLayout*>(layout)) {
    int row = 0;
    QFormLayout::ItemRole role = QFormLayout::LabelRole;
    form->getWidgetPosition(label, &row, &role);
    if (role == QFormLayout::LabelRole) return FieldIn(form->itemAt(row, QFormLayout::FieldRole));
    return nullptr;
  }
  for (int i = index + 1; i < layout->count(); ++i)
    if (QWidget* w = FieldIn(layout->itemAt(i))) return w;
  return nullptr;
}

// For a label placed by hand: the nearest field on its line at its right, else the
// nearest one below it.
QWidget* FieldByPlace(QLabel* label) {
  QWidget* parent = label->parentWidget();
  if (parent == nullptr) return nullptr;
  const QRect own = label->geometry();
  QWidget* best = nullptr;
  long long bestScore = LLONG_MAX;
  for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w == label || !TakesFocus(w)) continue;
    const QRect g = w->geometry();
    const bool sameLine = g.top() < own.bottom() && g.bottom() > own.top();
    long long score = LLONG_MAX;
    // With the label's right edge at 69, a field starting at 80 scores 11; one lying 11 pixels
    // below scores 100011, so the label's own line wins. The 2 allows a slight overlap, and a
    // widget in neither place keeps LLONG_MAX and is not taken.
    if (sameLine && g.left() >= own.right() - 2)
      score = g.left() - own.right();
    else if (g.top() >= own.bottom() - 2 && g.left() < own.right() && g.right() > own.left())
      score = 100000LL + (g.top() - own.bottom());
    if (score < bestScore) {
      bestScore = score;
      best = w;
    }
  }
  return best;
}

}  // namespace

bool HasMnemonic(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] != QLatin1Char('&')) return true;
    ++i;  // "&&" is an ampersand
  }
  return false;
}

QString WithoutMnemonic(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // In "a&&b" the first "&" is skipped and the second copied; a single "&" at the very end
    // stays.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

QWidget* FieldOfLabel(QLabel* label) {
  QWidget* parent = label->parentWidget();
  if (parent == nullptr) return nullptr;
  QList<QLayout*> layouts = parent->findChildren<QLayout*>();
  if (parent->layout() != nullptr && !layouts.contains(parent->layout())) layouts.prepend(parent->layout());
  for (QLayout* layout : layouts)
    if (QWidget* w = FieldInLayout(layout, label)) return w;
  for (QLayout* layout : layouts)
    if (layout->indexOf(label) >= 0) return nullptr;  // in a layout that names no field
  return FieldByPlace(label);
}

void LinkMnemonicLabels(QWidget* window) {
  if (window == nullptr) return;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (label->buddy() != nullptr || label->textFormat() == Qt::RichText || !HasMnemonic(label->text())) continue;
    // Without a field the access key is taken out of the text, so a field added later cannot be
    // linked by it.
    if (QWidget* field = FieldOfLabel(label))
      label->setBuddy(field);
    else
      label->setText(WithoutMnemonic(label->text()));
  }
}

}  // namespace qvui
