// The department budget table in the program, from the first start to paper: a new
// account set, units 9101 and 9102, a table with two value columns; operator 101 opens
// the table for unit 101 through dialog 936, types two rows, saves and closes; the
// catalogue marks the table; the table opens again with its values and total and is
// printed to a PDF file.

#include <QComboBox>
#include <QMdiSubWindow>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "foundation/numbers.h"
#include "command_output.h"
#include "budget/gui/budget_app_gui.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/form_frame_host.h"
#include "docframe/gui/grid_widget.h"
#include "docframe/grid_print_job.h"
#include "docframe/module_api.h"
#include "doubleentry/ck_type.h"
#include "first_start_script.h"
#include "foundation/db/qv_database.h"
#include "indicators/bmys_doc.h"
#include "indicators/bmys_view.h"
#include "indicators/gui/dept_budget_open_dlg.h"
#include "indicators/zb_data_type.h"
#include "scratch_home_test_case.h"
#include "scripted_qt_services.h"
#include "shaped_table.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/qv_app.h"
#include "temp_dir.h"
#include "program_fixture.h"

namespace {

using docframe::RegionName;

using progtest::ShapedTable;

CFormChildFrm* OnlyFrame(CQvMainFrm* frame) {
  const auto windows = frame->MdiClient()->subWindowList();
  return windows.size() == 1 ? qobject_cast<CFormChildFrm*>(windows.front()) : nullptr;
}

std::string Output(const std::string& command) { return qvtest::CommandOutput(command); }

}  // namespace

class DeptBudgetTableTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private:
  // Opens an entry of kind 235 (0 the catalogue, else a table) in its window; a table
  // goes through dialog 936 with the unit code typed.
  static CFormChildFrm* OpenEntry(CQvMainFrm* frame, CQvDocTemplate& t, int form, const QString& unit) {
    CFormTemplateEntry entry = *t.FindEntry(0);
    entry.nForm = form;
    if (form != 0) {
      entry.name = "部门预算表" + std::to_string(form);
      qvtest::WhenShown<CDeptBudgetOpenDlg>([unit](CDeptBudgetOpenDlg* dlg) {
        dlg->CodeEdit()->setText(unit);
        dlg->OnChangeCode();
        dlg->accept();
      });
    }
    if (t.OpenFormDocument(entry, true, true, false) == nullptr) return nullptr;
    return OnlyFrame(frame);
  }

 private slots:
  void aUnitTableFromTypingToPaper() {
    progtest::ProgramFixture program(*home_, "bmd");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/预算单位"));
    CBudgetAppGui& app = program.App();
    CQvMainFrm* frame = program.Frame();
    CQvDatabase& db = *GetYearDatabase();
    // Operator 101 is given the module's rights 70 (query) and 71 (edit).
    app.SetRightsText(app.GetRightsText() + " 1270 1271 ");

    // 1. Units 9101 and 9102 (group 9 levels of 1 and 2), the accounts, table 1.
    auto* levels = dynamic_cast<CCkType*>(app.FindDataType(1));
    QVERIFY(levels != nullptr);
    QVERIFY(levels->ChangeLevelLengthStored(db, 9, 0, 1));
    QVERIFY(levels->ChangeLevelLengthStored(db, 3, 0, 2));  // accounts of two-digit levels
    // A new year file has the unit items 91 本级 and 92 下级 already.
    for (auto [code, name] : {std::pair{"9101", "第一中学"}, {"9102", "第二中学"},
                              {"301", "工资福利支出"}, {"30101", "基本工资"}, {"30102", "津贴补贴"}})
      db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
    ShapedTable(db, 1).LoadFormDefinition();
    auto* module = dynamic_cast<CZbDataType*>(app.FindDataType(CZbDataType::kModuleId));
    QVERIFY(module != nullptr);
    CQvDocTemplate* t = module->FindTemplateByKind(qvind::kDeptBudgetKind);
    QVERIFY(t != nullptr);

    // 2.-3. Table 1 for unit 101: two rows typed, Ctrl+S, closed.
    CFormChildFrm* window = OpenEntry(frame, *t, 1, "101");
    QVERIFY(window != nullptr);
    auto* doc = dynamic_cast<CBmYsDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    QCOMPARE(doc->Unit().KNO, std::string("9101"));
    QVERIFY(!doc->IsReadOnlyFlag());
    auto* view = dynamic_cast<CBmYsView*>(window->Grid()->View());
    QVERIFY(view != nullptr);
    auto type = [&](int row, int col, const char* text) {
      view->GoToCell(row, col, 0, RegionName::TEXT, 0, 0, true);
      view->SetCellText(row, col, RegionName::TEXT, text);
      view->OnCellCommitted(text, row, col, RegionName::TEXT);
    };
    doc->AppendRows(1);
    type(0, 0, "0101");
    type(0, 2, "办公费");
    type(0, 5, "1200.50");
    type(1, 0, "0102");
    type(1, 5, "800");
    QCOMPARE(doc->CellText(0, 1), std::string("基本工资"));
    QCOMPARE(doc->CellText(1, 1), std::string("津贴补贴"));
    view->SetModified(true);
    // Dialog 936 was the active window: the main window takes the keys again.
    QApplication::setActiveWindow(frame);
    window->Grid()->setFocus();
    QTest::keyClick(window->Grid(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!view->IsModified());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(frame->MdiClient()->subWindowList().isEmpty());

    // 4. The catalogue marks table 1 of unit 101.
    window = OpenEntry(frame, *t, 0, {});
    QVERIFY(window != nullptr);
    CQvDoc* catalogue = window->Document();
    // The own level 91 holds 9101's rows too.
    QCOMPARE(catalogue->RowCount(), 2);
    QCOMPARE(catalogue->CellText(0, 0), std::string("1"));
    QCOMPARE(catalogue->CellText(0, 2), std::string("√"));
    QCOMPARE(catalogue->CellText(1, 0), std::string("101"));
    QCOMPARE(catalogue->CellText(1, 1), std::string("第一中学"));
    QCOMPARE(catalogue->CellText(1, 2), std::string("√"));
    if (const char* shots = std::getenv("QV_SHOT_DIR")) frame->grab().save(QString(shots) + "/dept-catalogue.png");
    QVERIFY(catalogue->OnFileClose());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // 5. The table again: the values and their total.
    window = OpenEntry(frame, *t, 1, "101");
    QVERIFY(window != nullptr);
    doc = dynamic_cast<CBmYsDoc*>(window->Document());
    QCOMPARE(doc->CellText(0, 0), std::string("0101"));
    QCOMPARE(doc->CellText(0, 2), std::string("办公费"));
    QCOMPARE(doc->CellText(0, 5), std::string("1200.5"));
    QCOMPARE(doc->CellText(1, 5), std::string("800"));
    const docframe::FootTotals totals = window->Grid()->View()->PrepareFootTotals(nullptr);
    QVERIFY(!totals.rows.empty());
    QCOMPARE(TextToDouble(totals.rows.front()[5]), 2000.5);
    if (const char* shots = std::getenv("QV_SHOT_DIR")) frame->grab().save(QString(shots) + "/dept-table.png");

    // 6. Printed to a PDF file.
    const std::string pdf = dir_.File("部门预算表.pdf");
    qvprint::PrintRequest request;
    request.target = qvprint::PrintTarget::Pdf;
    request.pdfPath = pdf;
    QCOMPARE(docframe::PrintView(*window->Grid()->View(), request), qvprint::PrintOutcome::Printed);
    QVERIFY(std::filesystem::exists(pdf));
    if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
      const std::string text = Output("pdftotext -layout '" + pdf + "' -");
      for (const char* part : {"1,200.50", "800.00", "2,000.50", "2026"})
        QVERIFY2(text.find(part) != std::string::npos, (std::string(part) + "\n" + text).c_str());
    }
    if (const char* shots = std::getenv("QV_SHOT_DIR")) {
      (void)std::system(("pdftoppm -r 70 -png -f 1 -l 1 '" + pdf + "' '" + shots + "/dept-page'").c_str());
      (void)std::system(("pdftotext -layout '" + pdf + "' '" + shots + "/dept-page.txt'").c_str());
    }
    QVERIFY(window->Document()->OnFileClose());
    program.Stop();
  }
};

QTEST_MAIN(DeptBudgetTableTest)
#include "dept_budget_table_test.moc"
