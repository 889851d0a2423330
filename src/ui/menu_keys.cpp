/*
 * Reads shortcuts back out of menu texts: one function turns the part after the TAB into key
 * sequences, the other walks the menus and keeps the entries for which the first finds a key.
 * Neither registers a shortcut or keeps state, so both can be called again after texts change.
 */
#include "ui/menu_keys.h"

#include <QAction>
#include <QMenu>
#include <functional>

namespace qvui {

QList<QKeySequence> KeysOfEntryText(const QString& text) {
  const qsizetype tab = text.indexOf(QLatin1Char('\t'));
  if (tab < 0) return {};
  QString key = text.mid(tab + 1).trimmed();
  key.replace(QStringLiteral("PaUp"), QStringLiteral("PgUp"));
  key.replace(QStringLiteral("PaDn"), QStringLiteral("PgDown"));
  // The arrow keys are shown as arrows ("右栏页\tCtrl+→").
  key.replace(QChar(0x2190), QStringLiteral("Left"));
  key.replace(QChar(0x2191), QStringLiteral("Up"));
  key.replace(QChar(0x2192), QStringLiteral("Right"));
  key.replace(QChar(0x2193), QStringLiteral("Down"));
  const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::PortableText);
  // The emptiness test comes first because sequence[0] is read next; a name Qt cannot parse ends
  // here.
  if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown) return {};
  QList<QKeySequence> keys{sequence};
  // The menus say "Enter" for the key a person presses as Return too.
  const QKeyCombination first = sequence[0];
  if (first.key() == Qt::Key_Enter) keys.append(QKeySequence(QKeyCombination(first.keyboardModifiers(), Qt::Key_Return)));
  return keys;
}

std::vector<QAction*> EntriesShowingKeys(const std::vector<QAction*>& menus) {
  std::vector<QAction*> entries;
  std::function<void(QMenu*)> walk = [&](QMenu* menu) {
    for (QAction* a : menu->actions()) {
      if (QMenu* sub = a->menu()) {
        walk(sub);
        continue;
      }
      // Data that is not set reads as 0, so an entry without a command number is left out.
      if (!a->isSeparator() && a->data().toInt() != 0 && !KeysOfEntryText(a->text()).isEmpty()) entries.push_back(a);
    }
  };
  for (QAction* top : menus)
    if (top != nullptr && top->menu() != nullptr) walk(top->menu());
  return entries;
}

}  // namespace qvui
