#pragma once
// A person's clicks on the rows of a list or tree: at the left of the row, where its
// first column is seen even when the columns are wider than the view.

#include <QTest>
#include <QTreeWidget>

namespace qvtest {

inline QPoint RowPoint(QTreeWidget* tree, QTreeWidgetItem* item) {
  const QRect rect = tree->visualItemRect(item);
  return {rect.left() + 20, rect.center().y()};
}

// Clicks the first row whose first column reads `text`, then double-clicks it when
// asked; false when there is no such row.
inline bool ClickRow(QTreeWidget* tree, const QString& text, bool doubleClick) {
  QTreeWidgetItem* item = tree->findItems(text, Qt::MatchExactly).value(0);
  if (item == nullptr) return false;
  const QPoint at = RowPoint(tree, item);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  if (doubleClick) QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
  return true;
}

}  // namespace qvtest
