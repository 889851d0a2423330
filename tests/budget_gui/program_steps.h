#pragma once
// A person's hand in the running program: a template-box tab clicked and one of its
// entries clicked or double-clicked (main-menu entries: menu_input.h). Modal dialogs that these clicks open are answered by
// qvtest::WhenShown scheduled beforehand.

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <string>

#include "docframe/form_data_type.h"
#include "menu_input.h"
#include "docframe/gui/qv_template_list.h"
#include "shell/gui/command_action.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "shell/qv_app.h"
#include "wait_for.h"

namespace qvtest {

/// Notes and shuts every modal dialog that opens while it runs (polling every 100 ms),
/// except those `expected` lets through; for steps that must open no dialog at all.
class UnexpectedDialogs {
 public:
  explicit UnexpectedDialogs(std::function<bool(QDialog*)> expected = {}) {
    QObject::connect(&timer_, &QTimer::timeout, [this, expected] {
      auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (modal == nullptr || (expected && expected(modal))) return;
      titles << modal->windowTitle();
      modal->reject();
    });
    timer_.start(100);
  }
  QStringList titles;

 private:
  QTimer timer_;
};

/// Set-up, not a person's step: the signed-in operator holds these rights (as the
/// administrator granted them), and the template lists show the entries they allow.
inline void GrantRights(CQvApp& app, const std::string& rights) {
  app.SetRightsText(rights);
  for (std::size_t i = 0; i < app.Modules().Count(); ++i)
    if (auto* table = dynamic_cast<CFormDataType*>(app.Modules().At(static_cast<long long>(i)))) table->RefreshWindow();
}

/// Clicks the template-box tab whose label is `tab`; false when there is none.
inline bool ClickTemplateTab(CQvMainFrm* frame, const QString& tab) {
  QTabBar* tabs = frame->TemplateBox()->TabBar();
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i) == tab) {
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
      qvtest::SettleEvents();
      return true;
    }
  return false;
}

/// The entry named `name` in the shown template list, or null.
inline QTreeWidgetItem* ShownTemplateEntry(CQvMainFrm* frame, const QString& name, CQvTemplateList** list) {
  for (CQvTemplateList* l : frame->TemplateBox()->findChildren<CQvTemplateList*>()) {
    if (!l->isVisible()) continue;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
      if (l->topLevelItem(i)->text(0) == name) {
        *list = l;
        return l->topLevelItem(i);
      }
  }
  return nullptr;
}

/// A point on the entry's name, inside the list's visible part (the row runs wider).
inline QPoint OnName(QTreeWidget* list, QTreeWidgetItem* item) {
  const QRect row = list->visualItemRect(item);
  return {row.left() + 48, row.center().y()};
}

/// Clicks the entry of the shown template list (it becomes the selected entry); false
/// when the list shows no such entry.
inline bool ClickTemplateEntry(CQvMainFrm* frame, const QString& name) {
  CQvTemplateList* list = nullptr;
  QTreeWidgetItem* item = ShownTemplateEntry(frame, name, &list);
  if (item == nullptr) return false;
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, OnName(list, item));
  qvtest::SettleEvents();
  return true;
}

/// Double-clicks the entry of the shown template list (the entry opens).
inline bool DoubleClickTemplateEntry(CQvMainFrm* frame, const QString& name) {
  CQvTemplateList* list = nullptr;
  QTreeWidgetItem* item = ShownTemplateEntry(frame, name, &list);
  if (item == nullptr) return false;
  list->scrollToItem(item);
  const QPoint at = OnName(list, item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  qvtest::SettleEvents();
  return true;
}

}  // namespace qvtest
