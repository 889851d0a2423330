// A report from nothing, in the running program, by mouse and keyboard only: operator 102
// opens the 报表 tab, makes a new report from the catalogue's context menu, gives it 5
// rows and 4 columns from the report menu, types its title and labels (two of them pasted
// with Ctrl+V), the fetch formulas sum(B2:B4), an account's name and balance from the
// books (F4) and an audit formula (审核公式编辑状态), centres the title across the
// columns, protects it with a password (报表加密) and saves it as a database report under
// a number. A month sub-table made from the catalogue gets the figures, F5 calculates them
// and F7 audits them; saved, closed and reopened from the catalogue with the password, the
// report goes out as a PDF (no fixed rows or columns set in 打印页面设置 first, as the
// README tells) and through 另存为 as an Excel workbook whose sheet holds the same values.
// The test reads the year file and the workbook; every step in between is a click or a
// key.

#include <QApplication>
#include <algorithm>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "command_output.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "menu_input.h"
#include "program_fixture.h"
#include "report/cell_parts.h"
#include "report/gui/bb_data_type_gui.h"
#include "report/gui/password_confirm_dlg.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_doc_template.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_tree.h"
#include "report/gui/qvbb_view.h"
#include "report/gui/report_audit_dlg.h"
#include "report/gui/report_calc_dlg.h"
#include "report/gui/report_encrypt_dlg.h"
#include "report/gui/report_page_setup_dlg.h"
#include "report/gui/report_password_dlg.h"
#include "report/gui/row_col_dlg.h"
#include "ui/step_limited_spin.h"
#include "report/gui/sub_table_dlg.h"
#include "report/qvbb_doc.h"
#include "report/report_geometry.h"
#include "report/report_calc_commands.h"
#include "report/report_window_commands.h"
#include "scratch_home_test_case.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/open_year_file_dlg.h"
#include "shell/gui/qv_save_as_dlg.h"
#include "shell/gui/qv_template_box.h"
#include "shell/qv_environment.h"
#include "shell/system_commands.h"
#include "shell/app_session.h"
#include "ui/valid_edit.h"
#include "wait_for.h"
#include "when_shown.h"

using qvtest::WhenShown;

namespace {

constexpr const char* kPassword = "Bb2026";

void Shot(QWidget* w, const char* name) {
  if (const char* shots = std::getenv("QV_SHOT_DIR")) {
    qvtest::SettleEvents();
    w->grab().save(QString(shots) + "/" + name);
  }
}

using qvtest::CommitText;
using qvtest::ItemCentre;
using qvtest::TypeInto;

void TypeChineseInto(QLineEdit* edit, const QString& text) {
  TypeInto(edit, QString());
  CommitText(edit, text);
}

QTreeWidgetItem* ItemNamed(QTreeWidget* tree, const QString& text) {
  const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.front();
}

// The report window now current in the main window.
CQvbbChildFrm* CurrentReportWindow(CQvMainFrm* main) {
  return qobject_cast<CQvbbChildFrm*>(main->MdiClient()->activeSubWindow());
}

struct Pane {
  CQvbbView* view;
  QPoint Centre(int column, int row) const {
    const CQvbbData& r = view->Document().report;
    const qvbb::PaneGeometry g(r, view->Pane(), qvbb::DeviceScale::Screen(r.nScrFact));
    const qvdraw::Rect rect = g.CellRect(column, row);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }
  void Click(int column, int row, Qt::KeyboardModifiers mods = {}) const {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, Centre(column, row));
  }
  // Types into a cell: a click on it, the text (Chinese through the input method), Enter.
  void Type(int column, int row, const QString& text) const {
    Click(column, row);
    bool ascii = true;
    for (QChar c : text) ascii = ascii && c.unicode() < 128;
    if (ascii)
      QTest::keyClicks(view, text);
    else
      CommitText(view, text);
    QTest::keyClick(view, Qt::Key_Return);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) const { QTest::keyClick(view, key, mods); }
};

std::string Part(const CQvbbDoc& doc, int column, int row, int part) {
  return qvbb::GetPlainPart(doc.report.CellText(column, row), part);
}

}  // namespace

class ReportJourneyTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void aReportFromNothingToAWorkbook() {
    progtest::ProgramFixture program(*home_, "bmd");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/报表单位", 1200, 820));
    CQvMainFrm* main = program.Frame();
    main->show();
    QVERIFY(qvtest::WaitExposed(main));
    CQvDatabase& db = *GetYearDatabase();
    QMenuBar* bar = main->menuBar();
    // The unit's books (as the accountant keeps them in the accounting windows): account
    // 101 现金 with a reviewed entry of 800.00 in January.
    db.Execute("Insert Into SUBT(KNO,NA) Values('101','现金')");
    db.Execute("Insert Into P0(T,CER,RN,KNO,F,MY,NU,MK,TT,OPNO) Values('20260115','0001',1,'101',1,800,0,'4','01','101')");

    // Operator 101 keeps the catalogue unchanged: sign in again as 102 (系统 → 操作环境注册).
    WhenShown<COpenYearFileDlg>([](COpenYearFileDlg* dlg) {
      QComboBox* ops = dlg->Operators();
      ops->setFocus();
      for (int i = 0; i < ops->count() && !ops->currentText().startsWith(QStringLiteral("102")); ++i)
        QTest::keyClick(ops, Qt::Key_Down);
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    });
    QVERIFY(qvtest::ClickMenuCommand(bar, qvcmd::kRelogin));
    QCOMPARE(GetSession()->Environment().GetOperatorNo(), std::string("102"));
    // The right to export (0012), granted by 101 in 操作员权限 (set up here, not the journey).
    program.App().SetRightsText(program.App().GetRightsText() + " 0012 ");

    // 报表 tab: the catalogue.
    CQvTemplateBox* box = main->TemplateBox();
    QTabBar* tabs = box->TabBar();
    int tab = -1;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == QStringLiteral("报表")) tab = i;
    QVERIFY(tab >= 0);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    auto* module = dynamic_cast<CBbDataTypeGui*>(program.App().FindDataType(CBbDataType::kModuleId));
    QVERIFY(module != nullptr);
    CQvbbTree* tree = module->Tree();
    QVERIFY(qvtest::WaitFor([&] { return tree->isVisible(); }));
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("我的报表"));

    // 新增 on "我的报表": a new, empty report.
    QVERIFY(qvtest::ClickContextCommand(tree->viewport(), ItemCentre(tree, root), 43004));
    CQvbbChildFrm* frame = CurrentReportWindow(main);
    QVERIFY(frame != nullptr);
    CQvbbDoc& report = frame->Document();
    QCOMPARE(frame->windowTitle(), QStringLiteral("新报表"));
    QCOMPARE(report.report.nRowNum, 0);
    // The main menu bar shows the report window's menus; save waits for rows and columns.
    QVERIFY(qvtest::MenuBarEntry(bar, qvbb::kCmdDatabaseFormat) != nullptr);
    QVERIFY(qvtest::MenuBarEntry(bar, qvcmd::kRelogin) == nullptr);
    bool enabled = true, checked = false;
    QVERIFY(qvtest::PeekMenuCommand(bar, qvbb::kCmdSave, enabled, checked));
    QVERIFY(!enabled);
    QVERIFY(qvtest::PeekMenuCommand(bar, qvbb::kCmdDatabaseFormat, enabled, checked));
    QVERIFY(enabled && checked);
    Shot(main, "journey-1-new-report.png");

    // 编辑 → 增加行、栏: 5 rows and 4 columns, typed.
    WhenShown<CRowColDlg>([](CRowColDlg* dlg) {
      TypeInto(dlg->RowCount()->findChild<QLineEdit*>(), QStringLiteral("5"));
      TypeInto(dlg->ColumnCount()->findChild<QLineEdit*>(), QStringLiteral("4"));
      QTest::mouseClick(static_cast<QPushButton*>(dlg->OkButton()), Qt::LeftButton);
    });
    QVERIFY(qvtest::ClickMenuCommand(bar, 43302));
    QCOMPARE(report.report.nRowNum, 5);
    QCOMPARE(report.report.nColNum, 4);
    Pane pane{frame->Panes()->View(0)};

    // The title, the labels; the fetch formulas in 取数公式编辑状态 (F4).
    pane.Type(0, 0, QStringLiteral("收支月报"));
    pane.Type(0, 1, QStringLiteral("工资"));
    pane.Type(0, 2, QStringLiteral("办公费"));
    // Two labels copied from another program, pasted at A4 with Ctrl+V.
    QApplication::clipboard()->setText(QStringLiteral("差旅费\r\n合计\r\n"));
    pane.Click(0, 3);
    pane.Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Part(report, 0, 3, qvbb::kPartReport), std::string("差旅费"));
    QCOMPARE(Part(report, 0, 4, qvbb::kPartReport), std::string("合计"));
    pane.Type(2, 1, QStringLiteral("科目"));
    pane.Type(2, 2, QStringLiteral("余额"));
    pane.Key(Qt::Key_F4);
    QCOMPARE(report.editState, 1);
    pane.Type(1, 4, QStringLiteral("sum(B2:B4)"));
    pane.Type(3, 1, QStringLiteral("kjkm(\"101\")"));
    pane.Type(3, 2, QStringLiteral("y(\"101\")"));
    // The audit formula in 审核公式编辑状态 (from the menu).
    QVERIFY(qvtest::ClickMenuCommand(bar, qvbb::kCmdEditAudit));
    QCOMPARE(report.editState, 2);
    QVERIFY(qvtest::PeekMenuCommand(bar, qvbb::kCmdEditAudit, enabled, checked));
    QVERIFY(enabled && checked);
    pane.Type(1, 4, QStringLiteral("{合计} get(B5)=sum(B2:B4)"));
    pane.Key(Qt::Key_F2);
    QCOMPARE(Part(report, 1, 4, qvbb::kPartFetch), std::string("sum(B2:B4)"));
    QCOMPARE(Part(report, 3, 1, qvbb::kPartFetch), std::string("kjkm(\"101\")"));
    QCOMPARE(Part(report, 1, 4, qvbb::kPartAudit), std::string("{合计} get(B5)=sum(B2:B4)"));

    // 跨栏居中 on the title: A1:D1 selected with Shift and a click, the format-bar button.
    pane.Click(0, 0);
    pane.Click(3, 0, Qt::ShiftModifier);
    QWidget* centreAcross = frame->FormatBar()->widgetForAction(frame->FormatBar()->ActionOf(43329));
    QVERIFY(centreAcross != nullptr && centreAcross->isEnabled());
    QTest::mouseClick(centreAcross, Qt::LeftButton);
    for (int c = 0; c < 4; ++c) {
      const auto i = static_cast<std::size_t>(report.report.CellIndex(c, 0));
      QCOMPARE(report.report.aLayout[i].first, 6);
      QCOMPARE(report.report.aBlockFirst[i], (qvbb::Pair{0, 0}));
      QCOMPARE(report.report.aBlockLast[i], (qvbb::Pair{3, 0}));
    }
    Shot(main, "journey-2a-centred.png");
    pane.Click(1, 2);  // the title no longer the current cell
    Shot(main, "journey-2-report-typed.png");

    // 报表加密: a modify password, confirmed.
    WhenShown<CReportEncryptDlg>([](CReportEncryptDlg* dlg) {
      WhenShown<CPasswordConfirmDlg>([](CPasswordConfirmDlg* confirm) {
        TypeInto(confirm->ModifyEdit(), kPassword);
        QTest::mouseClick(static_cast<QPushButton*>(confirm->OkButton()), Qt::LeftButton);
      });
      TypeInto(dlg->ModifyEdit(), kPassword);
      QTest::mouseClick(dlg->ConfirmButton(), Qt::LeftButton);
    });
    QVERIFY(qvtest::ClickMenuCommand(bar, qvbb::kCmdPasswords));
    QCOMPARE(report.report.sWritePsd, std::string(kPassword));

    // Ctrl+S: a new database report asks for its number and name.
    WhenShown<CSubTableDlg>([](CSubTableDlg* dlg) {
      QCOMPARE(dlg->Field(qvbb::SubTableField::ParentNumber)->text(), QStringLiteral("1"));
      TypeChineseInto(dlg->Field(qvbb::SubTableField::ParentName), QStringLiteral("收支月报"));
      QTest::mouseClick(static_cast<QPushButton*>(dlg->OkButton()), Qt::LeftButton);
    });
    pane.Key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(frame->windowTitle(), QStringLiteral("(1)收支月报"));
    QCOMPARE(SqlString(&db, "Select rtrim(sNa) From bbInfo7 Where nNo=1 And sSubNo=''"), std::string("收支月报"));
    QVERIFY(!report.IsModified());

    // 文件 → 关闭: the catalogue again, with the report.
    QVERIFY(qvtest::ClickMenuCommand(bar, qvbb::kCmdClose));
    QVERIFY(qvtest::WaitFor([&] { return main->MdiClient()->subWindowList().isEmpty(); }));
    QVERIFY(qvtest::WaitFor([&] { return tree->isVisible(); }));
    QVERIFY(qvtest::MenuBarEntry(bar, qvcmd::kRelogin) != nullptr);
    QTreeWidgetItem* saved = ItemNamed(tree, QStringLiteral("(1)收支月报"));
    QVERIFY(saved != nullptr);

    // 新增 on the report: its first month sub-table, opened with the password.
    WhenShown<CSubTableDlg>([](CSubTableDlg* dlg) {
      QCOMPARE(dlg->Field(qvbb::SubTableField::SubNo)->text(), QStringLiteral("1"));
      WhenShown<CReportPasswordDlg>([](CReportPasswordDlg* ask) {
        TypeInto(ask->PasswordEdit(), kPassword);
        QTest::mouseClick(static_cast<QPushButton*>(ask->OkButton()), Qt::LeftButton);
      });
      QTest::mouseClick(static_cast<QPushButton*>(dlg->OkButton()), Qt::LeftButton);
    });
    QVERIFY(qvtest::ClickContextCommand(tree->viewport(), ItemCentre(tree, saved), 43004));
    frame = CurrentReportWindow(main);
    QVERIFY(frame != nullptr);
    CQvbbDoc* month = &frame->Document();
    QVERIFY(month->subTable);
    QCOMPARE(month->editState, qvbb::kPartSubTable);
    QVERIFY(!month->readOnly);
    pane = Pane{frame->Panes()->View(0)};

    // The figures, F5, F7.
    pane.Type(1, 1, QStringLiteral("1200"));
    pane.Type(1, 2, QStringLiteral("300"));
    pane.Type(1, 3, QStringLiteral("500"));
    QString area, done;
    WhenShown<CReportCalcDlg>([&](CReportCalcDlg* dlg) {
      area = dlg->AreaLabel()->text();
      QTest::mouseClick(dlg->MainButton(), Qt::LeftButton);  // &B.开始
      done = dlg->MainButton()->text();
      QTest::mouseClick(dlg->MainButton(), Qt::LeftButton);  // &S.确认
    });
    pane.Key(Qt::Key_F5);
    QCOMPARE(area, QStringLiteral("全部：A1 至 D5"));
    QCOMPARE(done, QStringLiteral("&S.确认"));
    QCOMPARE(Part(*month, 1, 4, qvbb::kPartSubTable), std::string("2000.00"));
    const std::string account = "现金";
    QCOMPARE(Part(*month, 3, 1, qvbb::kPartSubTable), account);
    QCOMPARE(Part(*month, 3, 2, qvbb::kPartSubTable), std::string("800.00"));
    Shot(main, "journey-3-calculated.png");

    QStringList auditLine;
    WhenShown<CReportAuditDlg>([&](CReportAuditDlg* dlg) {
      QTest::mouseClick(dlg->MainButton(), Qt::LeftButton);
      if (QTreeWidgetItem* line = dlg->List()->topLevelItem(0))
        for (int c = 0; c < 4; ++c) auditLine << line->text(c);
      Shot(dlg, "journey-4-audit.png");
      QTest::mouseClick(dlg->MainButton(), Qt::LeftButton);
    });
    pane.Key(Qt::Key_F7);
    QCOMPARE(auditLine, (QStringList{"B5", "合计", "正确!", "{合计} get(B5)=sum(B2:B4)"}));

    // Saved, closed, reopened from the catalogue with the password.
    pane.Key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!month->IsModified());
    QCOMPARE(SqlString(&db, "Select rtrim(sNa) From bbInfo7 Where nNo=1 And sSubNo='1'"), std::string("月"));
    QVERIFY(qvtest::ClickMenuCommand(bar, qvbb::kCmdClose));
    QVERIFY(qvtest::WaitFor([&] { return main->MdiClient()->subWindowList().isEmpty(); }));
    QVERIFY(qvtest::WaitFor([&] { return tree->isVisible(); }));
    QTreeWidgetItem* monthItem = ItemNamed(tree, QStringLiteral("(1)月"));
    QVERIFY(monthItem != nullptr);
    WhenShown<CReportPasswordDlg>([](CReportPasswordDlg* ask) {
      TypeInto(ask->PasswordEdit(), kPassword);
      QTest::mouseClick(static_cast<QPushButton*>(ask->OkButton()), Qt::LeftButton);
    });
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, ItemCentre(tree, monthItem));
    QVERIFY(qvtest::WaitFor([&] { return CurrentReportWindow(main) != nullptr; }));
    frame = CurrentReportWindow(main);
    month = &frame->Document();
    QCOMPARE(Part(*month, 1, 1, qvbb::kPartSubTable), std::string("1200"));
    QCOMPARE(Part(*month, 1, 4, qvbb::kPartSubTable), std::string("2000.00"));
    Shot(main, "journey-5-reopened.png");

    // With every row a fixed reference row (4 at the top, 1 at the bottom) nothing is left
    // to print: 输出PDF文件 says so before it asks for a file.
    WhenShown<CReportPageSetupDlg>([](CReportPageSetupDlg* dlg) {
      auto* spin = dlg->findChild<QSpinBox*>(QStringLiteral("field1017"));
      QVERIFY(spin != nullptr);
      TypeInto(spin->findChild<QLineEdit*>(), QStringLiteral("4"));
      QTest::mouseClick(static_cast<QPushButton*>(dlg->OkButton()), Qt::LeftButton);
    });
    QVERIFY(qvtest::ClickMenuCommand(bar, qvbb::kCmdPageSetup));
    QCOMPARE(month->report.rectStatic.top, 4);
    const std::string refusal = "报表除去固定参照行、栏后已没有可打印的行或栏，不能打印！";
    auto refused = [&program, &refusal] {
      const auto& texts = program.Ui().texts;
      return std::find(texts.begin(), texts.end(), refusal) != texts.end();
    };
    // (Were a file name asked first, its dialog would stand until the guard closes it, and
    // no refusal would follow.)
    QVERIFY(qvtest::ClickMenuCommand(bar, qvbb::kCmdPdfFile));
    QVERIFY(qvtest::WaitFor(refused));

    // The README's way to a PDF: no fixed reference rows or columns (打印页面设置), then
    // 输出PDF文件 under the name proposed, which names no folder of the sub-table's.
    WhenShown<CReportPageSetupDlg>([](CReportPageSetupDlg* dlg) {
      for (const char* field : {"field1017", "field1018", "field1019", "field1020"}) {
        auto* spin = dlg->findChild<QSpinBox*>(QString::fromLatin1(field));
        QVERIFY2(spin != nullptr, field);
        TypeInto(spin->findChild<QLineEdit*>(), QStringLiteral("0"));
      }
      QTest::mouseClick(static_cast<QPushButton*>(dlg->OkButton()), Qt::LeftButton);
    });
    QVERIFY(qvtest::ClickMenuCommand(bar, qvbb::kCmdPageSetup));
    QVERIFY(month->report.rectStatic == (qvbb::Rect{0, 0, 0, 0}));
    const std::string pdf = dir_.File("tmp/收支月报.pdf");
    QString proposed;
    WhenShown<QFileDialog>([&](QFileDialog* dlg) {
      if (auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) proposed = name->text();
      QVERIFY(qvtest::ChooseFile(dlg, QString::fromStdString(pdf)));
    });
    QVERIFY(qvtest::ClickMenuCommand(bar, qvbb::kCmdPdfFile));
    QVERIFY2(proposed.endsWith(QStringLiteral(".pdf")) && !proposed.contains(QLatin1Char('\\')), qPrintable(proposed));
    QVERIFY(std::filesystem::exists(pdf));
    if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
      const std::string text = qvtest::CommandOutput("pdftotext -layout '" + pdf + "' -");
      for (const char* part : {"工资", "1,200.00", "2,000.00"})
        QVERIFY2(text.find(part) != std::string::npos, (std::string(part) + "\n" + text).c_str());
    }

    // 另存为: an Excel workbook.
    const std::string workbook = dir_.File("tmp/report.xlsx");
    WhenShown<CQvSaveAsDlg>([&](CQvSaveAsDlg* dlg) {
      dlg->TypeCombo()->setFocus();
      QTest::keyClick(dlg->TypeCombo(), Qt::Key_Down);
      QVERIFY(qvtest::ChooseFile(dlg, QString::fromStdString(workbook)));
    });
    QVERIFY(qvtest::ClickMenuCommand(bar, qvbb::kCmdSaveAs));
    QVERIFY(std::filesystem::exists(workbook));
    const std::string sheet = qvtest::CommandOutput("unzip -p '" + workbook + "' xl/worksheets/sheet1.xml");
    const std::string strings = qvtest::CommandOutput("unzip -p '" + workbook + "' xl/sharedStrings.xml");
    QVERIFY2(!sheet.empty(), "unzip could not read the workbook");
    for (const char* value : {"<v>1200</v>", "<v>300</v>", "<v>500</v>", "<v>2000</v>", "<v>800</v>",
                              R"(<mergeCell ref="A1:D1"/>)"})
      QVERIFY2(sheet.find(value) != std::string::npos, value);
    for (const std::string& text : {std::string("收支月报"), std::string("工资"), std::string("合计"), account})
      QVERIFY2(strings.find(text) != std::string::npos, text.c_str());

    // Where LibreOffice is installed it reads the same values.
    if (std::system("command -v soffice >/dev/null 2>&1") == 0) {
      const std::string folder = std::filesystem::path(workbook).parent_path().string();
      qvtest::CommandOutput("cd '" + folder + "' && HOME='" + folder + "' soffice -env:UserInstallation=file://" +
                            folder + "/lo --headless --convert-to csv:\"Text - txt - csv (StarCalc)\":44,34,76 report.xlsx >/dev/null 2>&1");
      const std::string csv = qvtest::CommandOutput("cat '" + folder + "/report.csv'");
      for (const char* line : {"收支月报,,,\n", "工资,\"1,200.00\",科目,现金\n", "办公费,300.00,余额,800.00\n",
                               "合计,\"2,000.00\",,\n"})
        QVERIFY2(csv.find(line) != std::string::npos, (std::string(line) + "\n" + csv).c_str());
    }

    QVERIFY(qvtest::ClickMenuCommand(bar, qvbb::kCmdClose));
    QVERIFY(qvtest::WaitFor([&] { return main->MdiClient()->subWindowList().isEmpty(); }));
    main->close();
    program.Stop();
  }
};

QTEST_MAIN(ReportJourneyTest)
#include "report_journey_test.moc"
