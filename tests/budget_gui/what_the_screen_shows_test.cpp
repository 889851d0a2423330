// Saving takes what the screen shows. In the running program (variant "xyz", operator
// 102) a row is typed into each document window with a grid, its last cell typed and left
// open (no Enter, no Tab): the department budget table's account code, the expenditure
// indicator document's account, the voucher's account, the slip sheet's budget account;
// on the slip card the amount stays in its field; in a report's month table the figure
// typed into a cell. Then each way to save or leave the window (Ctrl+S, 保存 on the tool
// bar, 文件 → 保存, Ctrl+F4 answered 是, the department table's F5 刷新 and the report's
// F5 报表计算 and F7 报表审核 before Ctrl+S, F5 重新读取 answered 取消 before Ctrl+S or
// answered 是, the program's end by 文件 → 退出 or the main window's close answered 是
// for every window) stores the value as typed, as Enter would have committed it: the
// code's full form, the name it stands for, the accounting account its group proposes.

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <QtTest>
#include <functional>
#include <string>
#include <vector>

#include "accounting/voucher_doc.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "foundation/db/qv_database.h"
#include "indicators/doc_number_words.h"
#include "indicators/gui/dept_budget_open_dlg.h"
#include "indicators/gui/yszb_child_frm.h"
#include "indicators/gui/yszb_form_view.h"
#include "indicators/yszb_doc.h"
#include "journey_steps.h"
#include "office_set_up.h"
#include "menu_input.h"
#include "program_fixture.h"
#include "report/bb_data_type.h"
#include "report/cell_parts.h"
#include "report/gui/bb_data_type_gui.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_tree.h"
#include "report/gui/qvbb_view.h"
#include "report/gui/report_audit_dlg.h"
#include "report/gui/report_calc_dlg.h"
#include "report/qvbb_doc.h"
#include "report/report_geometry.h"
#include "real_input.h"
#include "scratch_home_test_case.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "shell/system_commands.h"
#include "treasury/bk_doc.h"
#include "treasury/gui/ys_bk_child_frm.h"
#include "treasury/gui/ys_bk_frm_view.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

using journey::ClickCell;
using journey::GridOf;
using journey::Rows;
using journey::TypeCell;
using journey::TypeOver;
using progtest::ProgramFixture;
using progtest::TypeText;

constexpr int kSave = 57603;
constexpr int kExit = 57665;

// The office's file with the number word 财预.
void OfficeWithWord(CQvDatabase& db) {
  progtest::OfficeSetUp(db);
  (void)qvind::InsertDocNumberWord("财预", db);
}

// One window kind: how it is opened, the row typed into it with its last cell left
// open, and the stored row that shows the cell was taken (the n-th pass types values of
// its own, so each pass is told from the ones before).
struct Kind {
  const char* name;
  std::function<QMdiSubWindow*(ProgramFixture&)> open;
  std::function<void(QMdiSubWindow*, int pass)> type;
  std::function<QString(const std::string& file)> stored;
  std::function<QString(int pass)> expected;
  std::string question = "当前文档已发生了变化，存盘吗？";  // asked when the window closes
};

// The report window's first pane and the centre of a cell in it.
CQvbbView* ReportPane(QMdiSubWindow* window) { return qobject_cast<CQvbbChildFrm*>(window)->Panes()->View(0); }
QPoint ReportCell(CQvbbView* view, int column, int row) {
  const CQvbbData& r = view->Document().report;
  const qvbb::PaneGeometry g(r, view->Pane(), qvbb::DeviceScale::Screen(r.nScrFact));
  const qvdraw::Rect rect = g.CellRect(column, row);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The widget with the focus in the window, where a person's keys go; the grid or the
// report's pane when the platform gives none the focus.
QWidget* Focus(QMdiSubWindow* window) {
  QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && window->isAncestorOf(focus)) return focus;
  if (auto* form = qobject_cast<CFormChildFrm*>(window)) return form->Grid();
  if (qobject_cast<CQvbbChildFrm*>(window) != nullptr) return ReportPane(window);
  return window;
}

// The tool bar of a document window or of a report window.
QToolBar* ToolBarOf(QMdiSubWindow* window) {
  if (auto* form = qobject_cast<CFormChildFrm*>(window)) return form->ToolBar();
  if (auto* report = qobject_cast<CQvbbChildFrm*>(window)) return report->ReportToolBar();
  return nullptr;
}

std::vector<Kind> Kinds() {
  std::vector<Kind> kinds;
  kinds.push_back(
      {"部门预算表",
       [](ProgramFixture& program) {
         return program.OpenEntry(QStringLiteral("预算"), QStringLiteral("一般预算支出表"), [](QWidget* w) {
           auto* dlg = qobject_cast<CDeptBudgetOpenDlg*>(w);
           if (dlg == nullptr) return false;
           TypeOver(dlg->CodeEdit(), QStringLiteral("101"));
           QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
           return true;
         });
       },
       [](QMdiSubWindow* window, int pass) {
         CGridWidget* grid = GridOf(window);
         CQvDoc* doc = grid->View()->GetDocument();
         int amount = -1;
         for (int col = 0; col < doc->DisplayedCount() && amount < 0; ++col)
           if (doc->DisplayedFormat(col)->IsNumber()) amount = col;
         TypeCell(grid, 0, amount, QString::number(1200 + pass));
         ClickCell(grid, 0, doc->GetDisplayColumn(qvind::kColCode));
         TypeText(grid, pass % 2 == 0 ? QStringLiteral("30101") : QStringLiteral("30102"));
       },
       [](const std::string& file) {
         return Rows(file, "Select bs0,bd0 From BmYs Where nFlag=235 And nForm=1 And DNO='9101'");
       },
       [](int pass) { return QStringLiteral("%1|%2").arg(pass % 2 == 0 ? "330101" : "330102").arg(1200 + pass); }});
  kinds.push_back(
      {"支出指标文书",
       [](ProgramFixture& program) {
         return program.NewFromEntry(QStringLiteral("预算"), QStringLiteral("支出指标文书（一）"));
       },
       [](QMdiSubWindow* window, int pass) {
         auto* indicator = qobject_cast<CYsZbChildFrm*>(window);
         CYsZbFormView* head = indicator->HeadForm();
         journey::Choose(qobject_cast<QComboBox*>(head->Control(1006)), QStringLiteral("财预"));
         for (auto [id, text] : {std::pair{1001, "2026"}, {1046, "03"}, {1047, "10"}})
           TypeOver(qobject_cast<QLineEdit*>(head->Control(id)), QString::fromUtf8(text));
         TypeOver(qobject_cast<QComboBox*>(head->Control(1003))->lineEdit(), QStringLiteral("下达经费"));
         CGridWidget* grid = GridOf(window);
         auto* doc = dynamic_cast<CYsZbDoc*>(indicator->Document());
         TypeCell(grid, 0, doc->ColumnOf(qvind::kColUnit), QStringLiteral("101"));
         TypeCell(grid, 0, doc->ColumnOf(qvind::kColCategory), QStringLiteral("1"));
         TypeCell(grid, 0, doc->ColumnOf(qvind::kColAmount), QString::number(10 + pass));
         ClickCell(grid, 0, doc->ColumnOf(qvind::kColAccount));
         TypeText(grid, pass % 2 == 0 ? QStringLiteral("201") : QStringLiteral("202"));
       },
       [](const std::string& file) {
         return Rows(file, "Select KNO0,MY From YsZb Where DH=(Select Max(DH) From YsZbDir) And LB='00'");
       },
       [](int pass) { return QStringLiteral("%1|%2").arg(pass % 2 == 0 ? "3201" : "3202").arg(10 + pass); }});
  kinds.push_back(
      {"记账凭证",
       [](ProgramFixture& program) {
         return program.NewFromEntry(QStringLiteral("国库"), QStringLiteral("记账凭证"));
       },
       [](QMdiSubWindow* window, int pass) {
         CGridWidget* grid = GridOf(window);
         journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColSummary, QStringLiteral("提现"));
         journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColAccount, QStringLiteral("1001"));
         journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColDebit, QString::number(50 + pass));
         journey::TypeKindCell(grid, 1, CQvzwpzDoc::kColSummary, QStringLiteral("提现"));
         journey::TypeKindCell(grid, 1, CQvzwpzDoc::kColCredit, QString::number(50 + pass));
         ClickCell(grid, 1, grid->View()->GetDocument()->GetDisplayColumn(CQvzwpzDoc::kColAccount));
         TypeText(grid, QStringLiteral("1002"));
       },
       [](const std::string& file) {
         return Rows(file, "Select KNO,F,MY From P0 Where MRY='提现' And CER=(Select Max(CER) From P0 Where MRY='提现') "
                           "Order By RN");
       },
       [](int pass) { return QStringLiteral("1001|1|%1;1002|-1|%1").arg(50 + pass); }});
  kinds.push_back(
      {"拨款明细表",
       [](ProgramFixture& program) { return program.OpenEntry(QStringLiteral("国库"), QStringLiteral("拨款明细表")); },
       [](QMdiSubWindow* window, int pass) {
         CGridWidget* grid = GridOf(window);
         // 付款 has the caret; Enter on it goes on to 收款.
         for (const char* account : {"0001", "0002"}) {
           TypeText(grid, QString::fromUtf8(account));
           QTest::keyClick(grid, Qt::Key_Return);
         }
         journey::TypeKindCell(grid, 0, CBkDoc::kSummary, QStringLiteral("办公费"));
         journey::TypeKindCell(grid, 0, CBkDoc::kUnit, QStringLiteral("101"));
         journey::TypeKindCell(grid, 0, CBkDoc::kAmount, QString::number(20 + pass));
         ClickCell(grid, 0, grid->View()->GetDocument()->GetDisplayColumn(CBkDoc::kBudget));
         TypeText(grid, QStringLiteral("201"));
       },
       [](const std::string& file) {
         return Rows(file, "Select KNO0,KNO,My From YsMoney Where Mry='办公费' And "
                           "DH=(Select Max(DH) From YsMoney Where Mry='办公费')");
       },
       [](int pass) { return QStringLiteral("3201|501|%1").arg(20 + pass); }});
  kinds.push_back(
      {"拨款单",
       [](ProgramFixture& program) { return program.OpenEntry(QStringLiteral("国库"), QStringLiteral("拨款单")); },
       [](QMdiSubWindow* window, int pass) {
         CYsBkFrmView* card = qobject_cast<CYsBkChildFrm*>(window)->Form();
         auto edit = [card](int id) { return qobject_cast<QLineEdit*>(card->Control(id)); };
         // A number of its own: the sheet's new slips take the next after the highest.
         TypeOver(edit(1012), QStringLiteral("%1").arg(50 + pass, 5, 10, QChar('0')));
         TypeOver(edit(1008), QStringLiteral("03"));
         TypeOver(edit(1010), QStringLiteral("16"));
         journey::Choose(qobject_cast<QComboBox*>(card->Control(1013)), QStringLiteral("0001"));
         TypeOver(qobject_cast<QComboBox*>(card->Control(1018))->lineEdit(), QStringLiteral("设备"));
         TypeOver(edit(1019), QStringLiteral("201"));
         journey::Choose(qobject_cast<QComboBox*>(card->Control(1015)), QStringLiteral("501"));
         journey::Choose(qobject_cast<QComboBox*>(card->Control(1017)), QStringLiteral("01"));
         TypeOver(edit(1037), QStringLiteral("101"));
         QVERIFY(qvtest::WaitFor([&] {
           return qobject_cast<QComboBox*>(card->Control(1040))->currentText().startsWith(QStringLiteral("0002"));
         }));
         TypeOver(edit(1041), QString::number(30 + pass));
       },
       [](const std::string& file) {
         return Rows(file, "Select KNO0,KNO,My From YsMoney Where Mry='设备' And "
                           "DH=(Select Max(DH) From YsMoney Where Mry='设备')");
       },
       [](int pass) { return QStringLiteral("3201|501|%1").arg(30 + pass); }});
  kinds.push_back(
      {"报表",
       [](ProgramFixture& program) -> QMdiSubWindow* {
         if (!program.SelectTab(QStringLiteral("报表"))) return nullptr;
         auto* module = dynamic_cast<CBbDataTypeGui*>(program.App().FindDataType(CBbDataType::kModuleId));
         CQvbbTree* tree = module != nullptr ? module->Tree() : nullptr;
         if (tree == nullptr) return nullptr;
         const auto found = tree->findItems(QStringLiteral("(1)月"), Qt::MatchExactly | Qt::MatchRecursive);
         if (found.isEmpty()) return nullptr;
         tree->scrollToItem(found.front());
         const std::vector<QMdiSubWindow*> before = program.Windows();
         QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, qvtest::ItemCentre(tree, found.front()));
         for (QMdiSubWindow* w : program.Windows())
           if (std::find(before.begin(), before.end(), w) == before.end()) return w;
         return nullptr;
       },
       [](QMdiSubWindow* window, int pass) {
         CQvbbView* pane = ReportPane(window);
         QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, ReportCell(pane, 1, 1));
         QTest::keyClicks(pane, QString::number(100 + pass));
       },
       [](const std::string& file) {
         return Rows(file, "Select sValue From bbInfo6 Where nNo=1 And sSubNo='1' And nx=2 And ny=2");
       },
       [](int pass) { return QString::number(100 + pass); },
       "当前报表：\n\n  (1)收支表\\1\n\n    已被改变，存盘吗？"});
  return kinds;
}

// One way to save or leave the window; the window kinds it applies to (empty: all) and
// whether the window's close question comes on the way.
struct Way {
  const char* name;
  std::function<void(ProgramFixture&, QMdiSubWindow*)> act;
  std::vector<std::string> only;
  bool asks = false;
};

// The windows whose F5 is 重新读取 (the department table's F5 sums the screen, the
// report's runs 报表计算).
const std::vector<std::string> kReloading = {"支出指标文书", "记账凭证", "拨款明细表", "拨款单"};

// A report run's dialog (报表计算, 报表审核) brought up by the key: 开始, then 确认 once the
// run is done.
template <class Dialog>
void RunReportDialog(QWidget* keys, Qt::Key key) {
  bool ran = false;
  qvtest::WhenShown<Dialog>([&ran](Dialog* dlg) {
    QTest::mouseClick(dlg->MainButton(), Qt::LeftButton);
    QTest::mouseClick(dlg->MainButton(), Qt::LeftButton);
    ran = true;
  });
  QTest::keyClick(keys, key);
  QVERIFY(qvtest::WaitFor([&] { return ran; }));
}

std::vector<Way> Ways() {
  return {
      {"Ctrl+S",
       [](ProgramFixture&, QMdiSubWindow* window) { QTest::keyClick(Focus(window), Qt::Key_S, Qt::ControlModifier); },
       {}},
      {"保存 on the tool bar",
       [](ProgramFixture&, QMdiSubWindow* window) {
         QVERIFY(qvtest::ClickToolBarCommand(ToolBarOf(window), kSave));
       },
       {}},
      {"文件 → 保存",
       [](ProgramFixture& program, QMdiSubWindow*) {
         QVERIFY(qvtest::ClickMenuCommand(program.Frame()->menuBar(), kSave));
       },
       {}},
      {"Ctrl+F4 answered 是",
       [](ProgramFixture& program, QMdiSubWindow* window) {
         program.Ui().threeWayAnswers.push_back(Answer::Yes);
         QTest::keyClick(Focus(window), Qt::Key_F4, Qt::ControlModifier);
         QVERIFY(qvtest::WaitFor([&] { return program.Windows().empty(); }));
       },
       {},
       true},
      {"F5 刷新 or 报表计算, then Ctrl+S",
       [](ProgramFixture&, QMdiSubWindow* window) {
         if (qobject_cast<CQvbbChildFrm*>(window) != nullptr)
           RunReportDialog<CReportCalcDlg>(Focus(window), Qt::Key_F5);
         else
           QTest::keyClick(Focus(window), Qt::Key_F5);
         QTest::keyClick(Focus(window), Qt::Key_S, Qt::ControlModifier);
       },
       {"部门预算表", "报表"}},
      {"F7 报表审核, then Ctrl+S",
       [](ProgramFixture& program, QMdiSubWindow* window) {
         RunReportDialog<CReportAuditDlg>(Focus(window), Qt::Key_F7);
         // The month table carries no audit formula: the audit says so.
         QCOMPARE(program.Ui().texts, std::vector<std::string>{"审核区域内没有审核公式，没有审核任何单元格。\n\n"
                                                              "审核公式在“编辑”菜单的“审核公式编辑状态”下输入。"});
         program.Ui().texts.clear();
         QTest::keyClick(Focus(window), Qt::Key_S, Qt::ControlModifier);
       },
       {"报表"}},
      // 重新读取 reads the stored rows again: it asks first, and 取消 keeps the screen as
      // it was, the value in the open editor too, for the save after it.
      {"F5 重新读取 answered 取消, then Ctrl+S",
       [](ProgramFixture& program, QMdiSubWindow* window) {
         program.Ui().threeWayAnswers.push_back(Answer::Cancel);
         QTest::keyClick(Focus(window), Qt::Key_F5);
         QVERIFY(qvtest::WaitFor([&] { return !program.Ui().texts.empty(); }));
         QVERIFY(program.Ui().threeWayAnswers.empty());
         QTest::keyClick(Focus(window), Qt::Key_S, Qt::ControlModifier);
       },
       kReloading,
       true},
      {"F5 重新读取 answered 是",
       [](ProgramFixture& program, QMdiSubWindow* window) {
         program.Ui().threeWayAnswers.push_back(Answer::Yes);
         QTest::keyClick(Focus(window), Qt::Key_F5);
         QVERIFY(qvtest::WaitFor([&] { return program.Ui().threeWayAnswers.empty(); }));
       },
       kReloading,
       true},
  };
}

QByteArray Said(ProgramFixture& program) {
  std::string all;
  for (const std::string& t : program.Ui().texts) all += "[" + t + "]";
  return QByteArray::fromStdString(all);
}

}  // namespace

class WhatTheScreenShowsTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void everyWayToSaveOrLeaveTakesTheValueBeingTyped() {
    const std::string file = journey::YearFileOf("xyz", dir_.File("home/Quvane数据/所见即所存"), OfficeWithWord);
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    program.Frame()->resize(1280, 900);
    int pass = 0;
    for (const Way& way : Ways())
      for (const Kind& kind : Kinds()) {
        if (!way.only.empty() && std::find(way.only.begin(), way.only.end(), kind.name) == way.only.end()) continue;
        const QByteArray where = QByteArray(kind.name) + " / " + way.name;
        QMdiSubWindow* window = kind.open(program);
        QVERIFY2(window != nullptr, where + Said(program));
        journey::MainWindowActiveAgain(program);
        kind.type(window, pass);
        QVERIFY2(!QTest::currentTestFailed(), where);
        program.Ui().texts.clear();
        way.act(program, window);
        QVERIFY2(!QTest::currentTestFailed(), where);
        QVERIFY2(kind.stored(file) == kind.expected(pass), where + ": " + kind.stored(file).toUtf8() + Said(program));
        const std::vector<std::string> asked = way.asks ? std::vector<std::string>{kind.question}
                                                        : std::vector<std::string>{};
        QVERIFY2(program.Ui().texts == asked, where + Said(program));
        program.CloseAllWindows();
        QVERIFY2(program.Windows().empty(), where);
        ++pass;
      }
    program.Stop();
  }

  // The program's end, by 文件 → 退出 (the report window's menu has it too) or by the
  // main window's close as the window manager sends it, asks about every window with
  // changes, the report's included, as it would after Enter; 是 stores each as shown.
  void theProgramsEndTakesTheValuesBeingTyped_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("文件 → 退出") << true;
    QTest::newRow("the main window's close") << false;
  }
  void theProgramsEndTakesTheValuesBeingTyped() {
    QFETCH(bool, byMenu);
    const std::string folder = byMenu ? "home/Quvane数据/退出" : "home/Quvane数据/关闭";
    const std::string file = journey::YearFileOf("xyz", dir_.File(folder), OfficeWithWord);
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    program.Frame()->resize(1280, 900);
    const std::vector<Kind> kinds = Kinds();
    std::vector<std::string> questions;
    for (const Kind& kind : kinds) {
      // The template box, put away by the window before, comes back with Alt+2.
      if (!program.Frame()->TemplateBox()->isVisible()) QTest::keyClick(program.Frame(), Qt::Key_2, Qt::AltModifier);
      QVERIFY(qvtest::WaitFor([&] { return program.Frame()->TemplateBox()->isVisible(); }));
      QMdiSubWindow* window = kind.open(program);
      QVERIFY2(window != nullptr, QByteArray(kind.name) + Said(program));
      journey::MainWindowActiveAgain(program);
      kind.type(window, 7);
      QVERIFY2(!QTest::currentTestFailed(), kind.name);
      program.Ui().threeWayAnswers.push_back(Answer::Yes);
      questions.push_back(kind.question);
    }
    // The report window, opened last, is the current one: the menu bar shows its menus.
    QVERIFY(qobject_cast<CQvbbChildFrm*>(program.ActiveWindow()) != nullptr);
    program.Ui().texts.clear();
    if (byMenu)
      QVERIFY(qvtest::ClickMenuCommand(program.Frame()->menuBar(), kExit));
    else
      QVERIFY(program.Frame()->windowHandle()->close());
    QVERIFY(qvtest::WaitFor([&] { return program.Windows().empty(); }));
    // The program ends: its main window goes too.
    QVERIFY2(qvtest::WaitFor([&] { return !program.Frame()->isVisible(); }), "the program kept running");
    for (const Kind& kind : kinds)
      QVERIFY2(kind.stored(file) == kind.expected(7), QByteArray(kind.name) + ": " + kind.stored(file).toUtf8());
    std::vector<std::string> asked = program.Ui().texts;
    std::sort(asked.begin(), asked.end());
    std::sort(questions.begin(), questions.end());
    QVERIFY2(asked == questions, Said(program));
    program.Stop();
  }
};

QTEST_MAIN(WhatTheScreenShowsTest)
#include "what_the_screen_shows_test.moc"
