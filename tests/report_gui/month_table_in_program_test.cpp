// A unit's reports in the running program, operator 102 signed in on a year file that
// holds the report (1)收支表 with its month sub-table (1)月 and the password-protected
// report (2)机密表: what a person meets opening them from the 报表 tab and working in
// the month sub-table — Return in the password box, the captions of F5 and F7, the
// lock panes of the report window's status bar, Enter on the last row, bold type.
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QMap>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "foundation/db/qv_database.h"
#include "menu_input.h"
#include "program_fixture.h"
#include "report/bb_data.h"
#include "report/cell_parts.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_tree.h"
#include "report/gui/qvbb_view.h"
#include "report/gui/report_audit_dlg.h"
#include "report/gui/report_calc_dlg.h"
#include "report/gui/report_password_dlg.h"
#include "report/gui/report_summary_dlg.h"
#include "report/qvbb_doc.h"
#include "report/report_window_commands.h"
#include "report/report_geometry.h"
#include "report/text_format.h"
#include "scratch_home_test_case.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_save_as_dlg.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

constexpr const char* kPassword = "Bb2026";

using Program = progtest::ProgramFixture;
using qvtest::TypeInto;

// Report 1 (3 rows, 3 columns: labels in column A, figures typed in B) with its month
// sub-table 1, and report 2 with a modify password.
void FillReports(CQvDatabase& db) {
  CQvbbData report;
  report.nColNum = 3;
  report.nRowNum = 3;
  report.FitArrays();
  for (auto& w : report.aColWidth) w = 300;
  for (auto& h : report.aRowHeight) h = 80;
  report.sNa = "收支表";
  report.SetCellText(0, 0, "工资");
  report.SetCellText(0, 1, "办公费");
  report.SetCellText(0, 2, "合计");
  report.SetCellPartText(1, 2, qvbb::kPartFetch, "sum(B1:B2)");
  QVERIFY(report.SaveToDatabase(1, "", false, db).ok);
  db.Execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(1,'1','月','')");
  db.Execute("Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(1,'1',2,1,'1200')");  // B1
  report.sNa = "机密表";
  report.sWritePsd = kPassword;
  QVERIFY(report.SaveToDatabase(2, "", false, db).ok);
}

QTreeWidgetItem* Find(QTreeWidget& tree, const QString& text) {
  const auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.front();
}

CQvbbChildFrm* ReportWindow(Program& program) {
  return qobject_cast<CQvbbChildFrm*>(program.Frame()->MdiClient()->activeSubWindow());
}

// A double click on the catalogue's item ("(1)月"): the report window that came up.
CQvbbChildFrm* OpenFromCatalogue(Program& program, const QString& item) {
  if (!program.SelectTab(QStringLiteral("报表"))) return nullptr;
  auto* tree = qobject_cast<CQvbbTree*>(program.ModuleWindow());
  QTreeWidgetItem* found = tree != nullptr ? Find(*tree, item) : nullptr;
  if (found == nullptr) return nullptr;
  tree->scrollToItem(found);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, qvtest::ItemCentre(tree, found));
  qvtest::SettleEvents();
  return ReportWindow(program);
}

// The centre of a cell in the report window's first pane.
QPoint CellCentre(CQvbbView* view, int column, int row) {
  const CQvbbData& r = view->Document().report;
  const qvbb::PaneGeometry g(r, view->Pane(), qvbb::DeviceScale::Screen(r.nScrFact));
  const qvdraw::Rect rect = g.CellRect(column, row);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

}  // namespace

class MonthTableInProgramTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private:
  std::string file_;

  bool Start(Program& program) {
    if (file_.empty()) {
      progtest::YearFileSpec spec;
      spec.folder = dir_.File("home/Quvane数据/报表单位");
      spec.fill = FillReports;
      file_ = progtest::MakeYearFile(spec);
    }
    return !file_.empty() && program.Start(file_, progtest::kEveryRightOperator);
  }

 private slots:
  // The password box of a protected report: the password typed and Return open it.
  void returnInThePasswordBoxOpensTheReport() {
    Program program(*home_, "bmd");
    QVERIFY(Start(program));
    bool asked = false;
    bool stayed = false;
    qvtest::WhenShown<CReportPasswordDlg>([&](CReportPasswordDlg* dlg) {
      asked = true;
      QTest::keyClicks(dlg->PasswordEdit(), QString::fromUtf8(kPassword));
      QTest::keyClick(dlg->PasswordEdit(), Qt::Key_Return);
      stayed = dlg->isVisible();
      if (stayed) dlg->reject();
    });
    CQvbbChildFrm* window = OpenFromCatalogue(program, QStringLiteral("(2)机密表"));
    QVERIFY(asked);
    QVERIFY2(!stayed, "Return left the password box open");
    QVERIFY(window != nullptr);
    QCOMPARE(window->windowTitle(), QStringLiteral("(2)机密表"));
    QVERIFY(!window->Document().readOnly);
  }

  // F5 and F7 in the month sub-table name the report as its window does, with the
  // sub-table's number and name; the lock panes claim no English words.
  void theMonthTableNamesItselfInF5AndF7() {
    Program program(*home_, "bmd");
    QVERIFY(Start(program));
    CQvbbChildFrm* window = OpenFromCatalogue(program, QStringLiteral("(1)月"));
    QVERIFY(window != nullptr);
    QCOMPARE(window->windowTitle(), QStringLiteral("(1)收支表\\1"));
    CQvbbView* view = window->Panes()->View(0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 1, 0));
    QString calcTitle, auditTitle;
    qvtest::WhenShown<CReportCalcDlg>([&](CReportCalcDlg* dlg) {
      calcTitle = dlg->windowTitle();
      QTest::keyClick(dlg, Qt::Key_Escape);
    });
    QTest::keyClick(view, Qt::Key_F5);
    QVERIFY(qvtest::WaitFor([&] { return !calcTitle.isEmpty(); }));
    qvtest::WhenShown<CReportAuditDlg>([&](CReportAuditDlg* dlg) {
      auditTitle = dlg->windowTitle();
      QTest::keyClick(dlg, Qt::Key_Escape);
    });
    QTest::keyClick(view, Qt::Key_F7);
    QVERIFY(qvtest::WaitFor([&] { return !auditTitle.isEmpty(); }));
    QCOMPARE(calcTitle, QStringLiteral("报表计算：(1)收支表\\1 月"));
    QCOMPARE(auditTitle, QStringLiteral("报表审核：(1)收支表\\1 月"));
    // Caps Lock and Num Lock: "大写" and "数字" while on, nothing where the state is unknown.
    for (int pane : {3, 4}) {
      const QString text = window->StatusPane(pane)->text();
      QVERIFY2(text.isEmpty() || text == QStringLiteral("大写") || text == QStringLiteral("数字"), qPrintable(text));
    }
  }

  // F7 in the month table, whose cells carry no audit formula: 开始 runs to the end,
  // lists nothing and tells the person there was nothing to audit.
  void anAuditWithoutFormulasSaysSo() {
    Program program(*home_, "bmd");
    QVERIFY(Start(program));
    CQvbbChildFrm* window = OpenFromCatalogue(program, QStringLiteral("(1)月"));
    QVERIFY(window != nullptr);
    CQvbbView* view = window->Panes()->View(0);
    auto& ui = program.Ui();
    ui.texts.clear();
    int listed = -1;
    QString button;
    qvtest::WhenShown<CReportAuditDlg>([&](CReportAuditDlg* dlg) {
      QTest::mouseClick(dlg->MainButton(), Qt::LeftButton);  // &B.开始
      listed = dlg->List()->topLevelItemCount();
      button = dlg->MainButton()->text();
      QTest::keyClick(dlg, Qt::Key_Escape);
    });
    QTest::keyClick(view, Qt::Key_F7);
    QVERIFY(qvtest::WaitFor([&] { return !button.isEmpty(); }));
    QCOMPARE(button, QStringLiteral("&S.确认"));
    QCOMPARE(listed, 0);
    QCOMPARE(ui.texts, std::vector<std::string>{"审核区域内没有审核公式，没有审核任何单元格。\n\n"
                                                "审核公式在“编辑”菜单的“审核公式编辑状态”下输入。"});
  }

  // Enter on the table's last row has no row to go to: the value is taken and the cell's
  // edit ends there (the cell chosen whole, no caret), and what is typed next replaces it
  // instead of running on.
  void enterOnTheLastRowEndsTheEdit() {
    Program program(*home_, "bmd");
    QVERIFY(Start(program));
    CQvbbChildFrm* window = OpenFromCatalogue(program, QStringLiteral("(1)月"));
    QVERIFY(window != nullptr);
    CQvbbView* view = window->Panes()->View(0);
    const CQvbbDoc& doc = window->Document();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 1, 1));
    QTest::keyClicks(view, QStringLiteral("300"));
    QTest::keyClick(view, Qt::Key_Return);  // to the last row
    QCOMPARE(doc.report.ptCurrent.y, 2);
    QTest::keyClicks(view, QStringLiteral("500"));
    QTest::keyClick(view, Qt::Key_Return);  // on the last row
    QCOMPARE(doc.report.ptCurrent.y, 2);
    QCOMPARE(doc.report.nSelMode, qvbb::kSelectCell);
    QVERIFY(view->Editor().CellChosen());
    QCOMPARE(qvbb::GetPlainPart(doc.report.CellText(1, 2), qvbb::kPartSubTable), std::string("500"));
    QTest::keyClicks(view, QStringLiteral("700"));
    QCOMPARE(qvbb::GetPlainPart(doc.report.CellText(1, 2), qvbb::kPartSubTable), std::string("700"));
    QCOMPARE(qvbb::GetPlainPart(doc.report.CellText(1, 1), qvbb::kPartSubTable), std::string("300"));
  }

  // F8 closed with 取消: the report window takes the keys again at once (the main window
  // active, the pane with the focus), as the window manager would give them back (the
  // offscreen platform, as X without one, leaves no window active after a dialog), so
  // Ctrl+F4 closes it without a click on the sheet first.
  void ctrlF4ClosesTheTableAfterF8IsCancelled() {
    Program program(*home_, "bmd");
    QVERIFY(Start(program));
    CQvbbChildFrm* window = OpenFromCatalogue(program, QStringLiteral("(1)月"));
    QVERIFY(window != nullptr);
    CQvbbView* view = window->Panes()->View(0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 1, 0));
    program.Frame()->activateWindow();
    QVERIFY(qvtest::WaitActive(program.Frame()));
    bool cancelled = false;
    qvtest::WhenShown<CReportSummaryDlg>([&](CReportSummaryDlg* dlg) {
      QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);  // 取消(X)
      cancelled = true;
    });
    QTest::keyClick(view, Qt::Key_F8);
    QVERIFY(qvtest::WaitFor([&] { return cancelled; }));
    QVERIFY(qvtest::WaitFor([&] { return program.Frame()->isActiveWindow() && view->hasFocus(); }));
    QPointer<CQvbbChildFrm> open(window);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    QVERIFY(qvtest::WaitFor([&] { return open.isNull() || !open->isVisible(); }));
    QVERIFY(program.Ui().texts.empty());
  }

  // Bold in the month table (its values keep no codes of their own) makes the cell
  // bold, saved with Ctrl+S and there when the table is opened again.
  void boldInTheMonthTableIsKept() {
    Program program(*home_, "bmd");
    QVERIFY(Start(program));
    CQvbbChildFrm* window = OpenFromCatalogue(program, QStringLiteral("(1)月"));
    QVERIFY(window != nullptr);
    CQvbbView* view = window->Panes()->View(0);
    QCOMPARE(qvbb::GetPlainPart(window->Document().report.CellText(1, 0), qvbb::kPartSubTable), std::string("1200"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 1, 0));
    QWidget* bold = window->FormatBar()->widgetForAction(window->FormatBar()->ActionOf(32787));
    QVERIFY(bold != nullptr && bold->isEnabled());
    QTest::mouseClick(bold, Qt::LeftButton);
    const auto boldIn = [](const CQvbbDoc& doc) {
      return qvbb::ParseFormatState(doc.report.GetCellDisplayText(1, 0, doc.editState, true, false), 1).font.weight == 700;
    };
    QVERIFY(boldIn(window->Document()));
    QVERIFY(window->FormatBar()->ActionOf(32787)->isChecked());
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!window->Document().IsModified());
    program.CloseWindow(program.ActiveWindow());
    CQvbbChildFrm* again = OpenFromCatalogue(program, QStringLiteral("(1)月"));
    QVERIFY(again != nullptr);
    QVERIFY(boldIn(again->Document()));
    QCOMPARE(qvbb::GetPlainPart(again->Document().report.CellText(1, 0), qvbb::kPartSubTable), std::string("1200"));
  }

  // 表保存格式：文件 in the month sub-table, then Ctrl+S: a name whose ".BSJ" is there
  // already (another sub-table's, beside a report file of that name) is refused in the
  // save box with the program's reason alone (no question whether to replace the file
  // first), and the box stays for another name; then the chosen file holds the report
  // and the ".BSJ" of its title beside it the month's figures, as the window shows them;
  // the window is that sub-table file's. Nothing of the other pair is touched.
  void theMonthTableSavedAsFilesKeepsItsFigures() {
    const std::string folder = dir_.File("home/月报文件");
    std::filesystem::create_directories(folder);
    const std::string taken = folder + "/占用.QVN";
    std::ofstream(taken) << "another report";
    std::ofstream(folder + "/占用.BSJ") << "another table";
    const std::string chosen = folder + "/收支表.QVN";
    const std::string beside = folder + "/收支表.BSJ";
    Program program(*home_, "bmd");
    QVERIFY(Start(program));
    CQvbbChildFrm* window = OpenFromCatalogue(program, QStringLiteral("(1)月"));
    QVERIFY(window != nullptr);
    CQvbbView* view = window->Panes()->View(0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 1, 1));
    QTest::keyClicks(view, QStringLiteral("300"));
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(qvtest::ClickMenuCommand(program.Frame()->menuBar(), qvbb::kCmdFileFormat));
    auto& ui = program.Ui();
    ui.texts.clear();
    // A question of the box itself (whether to replace) is noted and answered 是.
    QStringList boxAsked;
    qvtest::WhenShown<QMessageBox>([&](QMessageBox* box) {
      boxAsked << box->text();
      if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
      else box->accept();
    });
    bool stayed = false;
    bool chose = false;
    bool done = false;
    qvtest::WhenShown<QFileDialog>([&](QFileDialog* dlg) {
      auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name != nullptr);
      TypeInto(name, QString::fromStdString(taken));
      // The first Enter may only take the completer's offer.
      for (int i = 0; i < 5 && dlg->isVisible() && ui.texts.empty(); ++i) {
        QTest::keyClick(name, Qt::Key_Return);
        qvtest::SettleEvents();
      }
      stayed = dlg->isVisible();
      if (stayed) chose = qvtest::ChooseFile(dlg, QString::fromStdString(chosen));
      done = true;
    });
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(qvtest::WaitFor([&] { return done; }));
    QVERIFY2(boxAsked.isEmpty(), qPrintable(boxAsked.join(QStringLiteral(" | "))));
    QVERIFY(stayed);
    QVERIFY(chose);
    QCOMPARE(ui.texts, (std::vector<std::string>{
                           "子表文件“" + folder + "/占用.BSJ”已经存在，不能替换。\n\n请另选母表文件名。",
                           "母表存入：\n    " + chosen + "\n子表存入：\n    " + beside}));
    std::string other;
    std::getline(std::ifstream(taken), other);
    QCOMPARE(other, std::string("another report"));
    QCOMPARE(window->windowTitle(), QStringLiteral("收支表.BSJ"));
    QVERIFY(!window->Document().IsModified());
    CQvbbData report, texts;
    QVERIFY(report.ReadFile(chosen, false).ok);
    QCOMPARE(qvbb::GetPlainPart(report.CellText(0, 0), qvbb::kPartReport), std::string("工资"));
    QCOMPARE(qvbb::GetPlainPart(report.CellText(1, 2), qvbb::kPartFetch), std::string("sum(B1:B2)"));
    QCOMPARE(qvbb::GetPlainPart(report.CellText(1, 0), qvbb::kPartSubTable), std::string());
    QVERIFY(texts.ReadFile(beside, false).ok);
    QCOMPARE(texts.CellText(1, 0), std::string("1200"));
    QCOMPARE(texts.CellText(1, 1), std::string("300"));
  }

  // 文件 → 另存为 of the month table: the file box names types in Chinese without numbers
  // in front ("文本文件(*.txt)"), its columns 名称, 大小, 类型 and 修改日期, folders
  // "文件夹", sizes in 字节/KB/MB, and its size, type and date columns are as wide as
  // what they show.
  void theSaveAsBoxSpeaksChinese() {
    const std::string folder = dir_.File("home/导出");
    std::filesystem::create_directories(folder + "/上年");
    std::ofstream(folder + "/收支明细.txt") << std::string(1234567, 'x');
    Program program(*home_, "bmd");
    QVERIFY(Start(program));
    CQvbbChildFrm* window = OpenFromCatalogue(program, QStringLiteral("(1)月"));
    QVERIFY(window != nullptr);
    QStringList types;
    QMap<QString, QStringList> rows;  // name -> size, type, date as shown
    QStringList cut, heads;
    bool shown = false;
    QVERIFY(program.ClickMenuEntry(QStringLiteral("文件(&F)"), qvbb::kCmdSaveAs, [&](QWidget* w) {
      auto* dlg = qobject_cast<CQvSaveAsDlg*>(w);
      if (dlg == nullptr) return false;
      shown = true;
      for (int i = 0; i < dlg->TypeCombo()->count(); ++i) types << dlg->TypeCombo()->itemText(i);
      // To the folder as a person goes there: its path typed into the name, Enter.
      TypeInto(dlg->NameEdit(), QString::fromStdString(folder));
      QTest::keyClick(dlg->NameEdit(), Qt::Key_Return);
      auto* view = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
      if (view == nullptr) return false;
      // The folder's rows come from the file system a moment later, the sizes and kinds of
      // its files after them.
      QAbstractItemModel* model = view->model();
      (void)qvtest::WaitFor([&] {
        const int count = model->rowCount(view->rootIndex());
        if (count < 2) return false;
        for (int r = 0; r < count; ++r)
          if (model->index(r, 2, view->rootIndex()).data().toString().isEmpty()) return false;
        return true;
      });
      // Cut as the gallery counts it: the text and the cell's margins wider than the column.
      const auto isCut = [view](const QString& text, int c) {
        return view->fontMetrics().horizontalAdvance(text) + 8 > view->header()->sectionSize(c) + 1;
      };
      // The columns follow their contents by the view's delayed layout: looked at once it
      // has caught up with the rows.
      (void)qvtest::WaitFor([&] {
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
          for (int c = 1; c < 4; ++c)
            if (isCut(model->index(r, c, view->rootIndex()).data().toString(), c)) return false;
        return true;
      });
      for (int c = 0; c < view->header()->count(); ++c) heads << model->headerData(c, Qt::Horizontal).toString();
      for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
        QStringList shownTexts;
        for (int c = 1; c < 4; ++c) {
          const QString text = model->index(r, c, view->rootIndex()).data().toString();
          shownTexts << text;
          if (isCut(text, c)) cut << text;
        }
        rows[model->index(r, 0, view->rootIndex()).data().toString()] = shownTexts;
      }
      QTest::keyClick(dlg, Qt::Key_Escape);
      return true;
    }));
    QVERIFY(shown);
    QCOMPARE(types, (QStringList{QStringLiteral("文本文件(*.txt)"), QStringLiteral("Excel文件(*.xlsx)")}));
    QCOMPARE(heads, (QStringList{QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("类型"),
                                 QStringLiteral("修改日期")}));
    QCOMPARE(rows.value(QStringLiteral("上年")).value(1), QStringLiteral("文件夹"));
    QCOMPARE(rows.value(QStringLiteral("收支明细.txt")).mid(0, 2), (QStringList{QStringLiteral("1.18 MB"), QStringLiteral("TXT文件")}));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("、"))));
  }
};

QTEST_MAIN(MonthTableInProgramTest)
#include "month_table_in_program_test.moc"
