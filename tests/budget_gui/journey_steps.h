#pragma once
// The steps the journeys share, each as a person takes it: a dialog's button clicked, a
// field's text typed over, a list row or check box clicked, a combo's entry chosen with
// the arrow keys, a tab clicked, an entry of the menu bar or of a context menu clicked,
// the rights of an operator ticked in 操作员及操作权限 and signing in again. Dialogs that
// a step opens are answered by qvtest::WhenShown scheduled before it. The journeys read
// the year file afterwards with Rows.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "budget/budget_app.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "menu_input.h"
#include "program_fixture.h"
#include "row_text.h"
#include "shell/app_session.h"
#include "shell/gui/command_action.h"
#include "shell/gui/edit_operator_dlg.h"
#include "shell/gui/open_year_file_dlg.h"
#include "shell/gui/operator_list.h"
#include "shell/gui/operator_rights_dlg.h"
#include "shell/gui/operator_rights_list.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/system_commands.h"
#include "wait_for.h"
#include "when_shown.h"

namespace journey {

using progtest::ProgramFixture;
using progtest::TypeText;

inline void Shot(QWidget* window, const char* name) {
  if (const char* folder = std::getenv("QV_SHOT_DIR")) window->grab().save(QString(folder) + "/" + name);
}

// The new year file a program makes with 新建: every module's tables and default rows,
// operator 101 holding only 系统管理.
inline std::string NewYearFile(const std::string& variant, const std::string& folder, int year = 2026) {
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/" + std::to_string(year) + "." + variant;
  CBudgetApp maker(variant);
  maker.SetIdentity();
  maker.CreateModules();
  CQvDatabase db;
  if (!CreateDatabase(&db, path)) return {};
  maker.CreateNewYearFile(db, year);
  db.Close();
  return path;
}

/// The rows of the query on the year file, as qvtest::QueryRows writes them.
inline QString Rows(const std::string& file, const std::string& sql) {
  CQvDatabase db;
  if (!OpenDatabase(&db, file)) return QString::fromStdString("cannot open " + file);
  const std::string rows = qvtest::QueryRows(db, sql);
  db.Close();
  return QString::fromStdString(rows);
}

inline QPushButton* Button(QWidget* dialog, const QString& text) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->isVisible() && b->text().remove('&').contains(text)) return b;
  return nullptr;
}

inline void Click(QWidget* dialog, const QString& buttonText) {
  QPushButton* button = Button(dialog, buttonText);
  QVERIFY2(button != nullptr, qPrintable(buttonText));
  QVERIFY2(button->isEnabled(), qPrintable(buttonText));
  QTest::mouseClick(button, Qt::LeftButton);
}

// Everything in the edit chosen with Ctrl+A, then the text typed over it.
inline void TypeOver(QLineEdit* edit, const QString& text) {
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
  TypeText(edit, text);
}

inline QTreeWidgetItem* RowNamed(QTreeWidget* list, const QString& text, int column = 0) {
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->text(column) == text) return list->topLevelItem(i);
  return nullptr;
}

// A click on the row (with Ctrl held: the row added to the selection).
inline void ClickRow(QTreeWidget* list, QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers = {}) {
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, progtest::ItemPoint(list, item));
}

// A click on the check box of the row.
inline void ClickCheck(QTreeWidget* list, QTreeWidgetItem* item) {
  list->scrollToItem(item);
  QStyleOptionViewItem option;
  option.initFrom(list->viewport());
  option.rect = list->visualRect(list->model()->index(list->indexOfTopLevelItem(item), 0));
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  option.text = item->text(0);
  const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

// The combo's list opened with a click, the entry that begins with the text reached with
// the arrow keys and taken with Enter.
inline void Choose(QComboBox* combo, const QString& startsWith) {
  int wanted = -1;
  for (int i = 0; i < combo->count() && wanted < 0; ++i)
    if (combo->itemText(i).startsWith(startsWith)) wanted = i;
  QVERIFY2(wanted >= 0, qPrintable("no entry " + startsWith));
  QTest::mouseClick(combo, Qt::LeftButton);
  QAbstractItemView* view = combo->view();
  QVERIFY(qvtest::WaitFor([&] { return view->isVisible(); }));
  QTest::keyClick(view, Qt::Key_Home);
  for (int i = 0; i < combo->count() && view->currentIndex().row() < wanted; ++i) QTest::keyClick(view, Qt::Key_Down);
  QCOMPARE(view->currentIndex().row(), wanted);
  QTest::keyClick(view, Qt::Key_Return);
  (void)qvtest::WaitFor([&] { return combo->currentIndex() == wanted; });
  QCOMPARE(combo->currentIndex(), wanted);
}

inline void ClickTab(QTabBar* tabs, const QString& label) {
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i).trimmed() == label) {
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
      QCOMPARE(tabs->currentIndex(), i);
      return;
    }
  QFAIL(qPrintable("no tab " + label));
}

// The entry of the command clicked on the bar's menu under the title (false when the
// entry is not on that menu or is greyed).
inline bool ClickMenu(CQvMainFrm* frame, const QString& title, int id) {
  QMenuBar* bar = frame->menuBar();
  for (QAction* top : bar->actions())
    if (top->isVisible() && top->text() == title)
      return qvtest::ClickPopupEntry([&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center()); },
                                     id);
  return false;
}

// A right click at the widget's point through the window and a click on the context
// menu's entry (the journeys type into the dialogs the entries open: see menu_input.h).
inline bool RightClick(QWidget* widget, QPoint at, int id) { return qvtest::ClickContextThroughWindow(widget, at, id); }

inline std::string SignedInOperator() {
  CQvSession* session = GetSession();
  return session != nullptr ? session->Environment().GetOperatorNo() : std::string();
}

inline QPoint CellPoint(CForthView* view, int row, int col) {
  const qvdraw::Rect cell = view->GetCellRect(row, col, docframe::RegionName::TEXT, nullptr);
  return {cell.left + 4, cell.top + 4};
}

inline CGridWidget* GridOf(QMdiSubWindow* window) {
  auto* frame = qobject_cast<CFormChildFrm*>(window);
  return frame != nullptr ? frame->Grid() : nullptr;
}

/// Where a person clicks a grid cell: inside its text, as the grid is scrolled now.
inline QPoint CellAt(CGridWidget* grid, int row, int col) {
  const QPoint p = CellPoint(grid->View(), row, col);
  return {p.x() - grid->horizontalScrollBar()->value(), p.y()};
}

inline void ClickCell(CGridWidget* grid, int row, int col) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellAt(grid, row, col));
}

/// The cell clicked, the text typed and Enter (the grid commits it and moves on).
inline void TypeCell(CGridWidget* grid, int row, int col, const QString& text) {
  ClickCell(grid, row, col);
  TypeText(grid, text);
  QTest::keyClick(grid, Qt::Key_Return);
}

/// TypeCell in the column the document shows for the column kind.
inline void TypeKindCell(CGridWidget* grid, int row, int kind, const QString& text) {
  const int col = grid->View()->GetDocument()->GetDisplayColumn(kind);
  QVERIFY2(col >= 0, qPrintable(QString::number(kind)));
  TypeCell(grid, row, col, text);
}

/// The year file of the variant, 2026, in the folder, with the test's rows.
inline std::string YearFileOf(const std::string& variant, const std::string& folder,
                              std::function<void(CQvDatabase&)> fill) {
  progtest::YearFileSpec spec;
  spec.variant = variant;
  spec.folder = folder;
  spec.fill = std::move(fill);
  return progtest::MakeYearFile(spec);
}

/// The entry of the tab's 设置 menu chosen from the menu bar; the dialogs it opens are
/// answered by the policy. False when the tab or the entry is missing, or it is greyed.
inline bool ChooseSetting(progtest::ProgramFixtureBase& program, const QString& tab, int id,
                          const progtest::DialogPolicy& policy = {}) {
  if (!program.SelectTab(tab)) return false;
  return program.ClickMenuEntry(QStringLiteral("设置(&S)"), id, policy);
}

/// The combo's entry reached with the arrow keys from the current one, as a person does
/// inside a dialog (an editable box too: its line ignores the arrows).
inline void ChooseByArrows(QComboBox* combo, int index) {
  combo->setFocus(Qt::TabFocusReason);
  while (combo->currentIndex() < index) {
    const int before = combo->currentIndex();
    QTest::keyClick(combo, Qt::Key_Down);
    if (combo->currentIndex() == before) break;
  }
  while (combo->currentIndex() > index) {
    const int before = combo->currentIndex();
    QTest::keyClick(combo, Qt::Key_Up);
    if (combo->currentIndex() == before) break;
  }
  QCOMPARE(combo->currentIndex(), index);
}

/// The main window made active again after a dialog has gone, as the window system does
/// (the offscreen platform leaves no window active).
inline void MainWindowActiveAgain(progtest::ProgramFixtureBase& program) {
  program.Frame()->activateWindow();
  QVERIFY(qvtest::WaitActive(program.Frame()));
}

// Signing in again (文件 → 操作环境注册) as the operator, without a password.
inline void SignInAgain(progtest::ProgramFixtureBase& program, const QString& operatorNo) {
  bool answered = false;
  qvtest::WhenShown<COpenYearFileDlg>(
      [&](COpenYearFileDlg* dlg) {
        progtest::ChooseOperator(dlg->Operators(), operatorNo);
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        answered = true;
      },
      [](COpenYearFileDlg* dlg) { return dlg->Operators()->count() > 0; });
  QVERIFY(ClickMenu(program.Frame(), QStringLiteral("文件(&F)"), qvcmd::kRelogin));
  QVERIFY(qvtest::WaitFor([&] { return answered; }));
  (void)qvtest::WaitFor([&] { return QString::fromStdString(SignedInOperator()) == operatorNo; });
  QCOMPARE(QString::fromStdString(SignedInOperator()), operatorNo);
}

/// One operator's part in 操作员及操作权限: the operator (added with Ctrl+N under the
/// name when one is given; the number the dialog proposes must be his) and the rights he
/// is given, as (tab, right) pairs.
struct OperatorRights {
  QString number;
  QString newName;
  std::vector<std::pair<QString, QString>> rights;
};

// In 操作员及操作权限 (operator 101 only): each operator added when asked and his rights
// ticked, then 关闭.
inline void GrantRights(ProgramFixture& program, const std::vector<OperatorRights>& operators) {
  bool done = false;
  qvtest::WhenShown<COperatorRightsDlg>([&](COperatorRightsDlg* dlg) {
    auto* list = static_cast<QTreeWidget*>(dlg->OperatorList());
    for (const OperatorRights& op : operators) {
      if (!op.newName.isEmpty()) {
        // Ctrl+N on the operators list adds one: the proposed number is kept, the name
        // typed; the dialog that comes up for the next operator is cancelled.
        qvtest::WhenShown<CEditOperatorDlg>([&](CEditOperatorDlg* edit) {
          QCOMPARE(edit->NumberEdit()->text(), op.number);
          TypeOver(edit->NameEdit(), op.newName);
          qvtest::WhenShown<CEditOperatorDlg>([](CEditOperatorDlg* next) { Click(next, QStringLiteral("X.取消")); });
          QTest::mouseClick(edit->OkButton(), Qt::LeftButton);
        });
        ClickRow(list, list->topLevelItem(0));
        QTest::keyClick(list, Qt::Key_N, Qt::ControlModifier);
      }
      QTreeWidgetItem* row = RowNamed(list, op.number);
      QVERIFY2(row != nullptr, qPrintable(op.number));
      ClickRow(list, row);
      auto* rights = static_cast<QTreeWidget*>(dlg->RightsList());
      for (const auto& [tab, right] : op.rights) {
        ClickTab(dlg->Tabs(), tab);
        QTreeWidgetItem* item = RowNamed(rights, right);
        QVERIFY2(item != nullptr, qPrintable(right));
        QCOMPARE(item->checkState(0), Qt::Unchecked);
        ClickCheck(rights, item);
        QCOMPARE(item->checkState(0), Qt::Checked);
      }
    }
    Click(dlg, QStringLiteral("X.关闭"));
    done = true;
  });
  QVERIFY(ClickMenu(program.Frame(), QStringLiteral("系统(&X)"), qvcmd::kOperators));
  QVERIFY(qvtest::WaitFor([&] { return done; }));
}

}  // namespace journey
