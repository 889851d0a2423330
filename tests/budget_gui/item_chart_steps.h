#pragma once
// Adding items in the open item chart (设置 → 科目) by its own buttons, as a person does:
// the parent row clicked and opened, 新增, each item's code and name typed over the
// proposal, 确认; the dialog for the next item comes up after each, until 取消.

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <vector>

#include "doubleentry/gui/sub_account_item_dlg.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "journey_steps.h"
#include "wait_for.h"
#include "when_shown.h"

namespace journey {

struct ChartItem {
  QString code;
  QString name;
  QString ratio{};  // the own-level unit's 统筹比％, empty elsewhere
};

/// The field of a dialog whose label begins with the shortcut ("&3." is 统筹比％), or null.
inline QLineEdit* FieldOf(QWidget* dialog, const QString& shortcut) {
  for (QLabel* label : dialog->findChildren<QLabel*>())
    if (label->isVisible() && label->text().startsWith(shortcut) && label->buddy() != nullptr &&
        label->buddy()->isVisible())
      return qobject_cast<QLineEdit*>(label->buddy());
  return nullptr;
}

/// In the open item chart `dlg`: the items added under the parent row (empty: the top of
/// the group); the list then shows each code under the parent's, and the chart is back
/// at the level it was opened on. An item's ratio, when given, is typed into 统筹比％.
inline void AddItems(CSubAccountTableDlg* dlg, const QString& parent, const std::vector<ChartItem>& items) {
  auto* list = static_cast<QTreeWidget*>(dlg->List());
  if (!parent.isEmpty()) {
    QTreeWidgetItem* row = RowNamed(list, parent);
    QVERIFY2(row != nullptr, qPrintable(parent));
    ClickRow(list, row);
    Click(dlg, QStringLiteral("O.打开"));
  }
  std::size_t next = 0;
  bool cancelled = false;
  std::function<void(CSubAccountItemDlg*)> answer = [&](CSubAccountItemDlg* item) {
    if (next == items.size()) {
      Click(item, QStringLiteral("X.取消"));
      cancelled = true;
      return;
    }
    const ChartItem& wanted = items[next++];
    qvtest::WhenShown<CSubAccountItemDlg>(answer);
    TypeOver(item->CodeEdit(), wanted.code);
    TypeOver(item->NameEdit(), wanted.name);
    if (!wanted.ratio.isEmpty()) {
      QLineEdit* ratio = FieldOf(item, QStringLiteral("&3."));
      QVERIFY2(ratio != nullptr, "no 统筹比％ field");
      TypeOver(ratio, wanted.ratio);
    }
    Click(item, QStringLiteral("S.确认"));
  };
  qvtest::WhenShown<CSubAccountItemDlg>(answer);
  QTest::mouseClick(dlg->NewButton(), Qt::LeftButton);
  QVERIFY(qvtest::WaitFor([&] { return cancelled; }));
  for (const ChartItem& item : items)
    QVERIFY2(RowNamed(list, parent + item.code) != nullptr, qPrintable(parent + item.code));
  if (!parent.isEmpty()) Click(dlg, QStringLiteral("X.后退"));
}

}  // namespace journey
