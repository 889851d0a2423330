// A finance office of the treasury variant ("xyz") sums its units' reports with F8: the
// units keep their year files as the department-budget program writes them ("2026.bmd",
// one folder each below the office's), the office's summary program names that kind
// ("文件 bmd"), the list it makes names every unit's sub-table, and 汇总 adds them all
// into the office's sub-table, without a question.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/db/qv_database.h"
#include "menu_input.h"
#include "program_fixture.h"
#include "report/bb_data.h"
#include "report/cell_parts.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_tree.h"
#include "report/gui/qvbb_view.h"
#include "report/gui/report_summary_dlg.h"
#include "report/qvbb_doc.h"
#include "scratch_home_test_case.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_main_frm.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

using Program = progtest::ProgramFixture;

// Report 1 收支表 (labels in column A, figures in B) with its sub-table 01 一月 holding
// the figures b1 and b2.
void ReportWithJanuary(CQvDatabase& db, const char* b1, const char* b2) {
  CQvbbData report;
  report.nColNum = 2;
  report.nRowNum = 2;
  report.FitArrays();
  for (auto& w : report.aColWidth) w = 300;
  for (auto& h : report.aRowHeight) h = 80;
  report.sNa = "收支表";
  report.SetCellText(0, 0, "工资");
  report.SetCellText(0, 1, "办公费");
  if (!report.SaveToDatabase(1, "", false, db).ok) throw std::runtime_error("report 1 not saved");
  db.Execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(1,'01','一月','')");
  db.Execute("Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(1,'01',2,1,?)", {std::string(b1)});  // B1
  db.Execute("Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(1,'01',2,2,?)", {std::string(b2)});  // B2
}

// The year file of one variant in the folder, with report 1 and its figures.
std::string YearFile(const std::string& variant, const std::string& folder, const char* b1, const char* b2) {
  progtest::YearFileSpec spec;
  spec.variant = variant;
  spec.folder = folder;
  spec.fill = [b1, b2](CQvDatabase& db) { ReportWithJanuary(db, b1, b2); };
  return progtest::MakeYearFile(spec);
}

QTreeWidgetItem* Find(QTreeWidget& tree, const QString& text) {
  const auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.front();
}

// A double click on the catalogue's item: the report window that came up.
CQvbbChildFrm* OpenFromCatalogue(Program& program, const QString& item) {
  if (!program.SelectTab(QStringLiteral("报表"))) return nullptr;
  auto* tree = qobject_cast<CQvbbTree*>(program.ModuleWindow());
  QTreeWidgetItem* found = tree != nullptr ? Find(*tree, item) : nullptr;
  if (found == nullptr) return nullptr;
  tree->scrollToItem(found);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, qvtest::ItemCentre(tree, found));
  qvtest::SettleEvents();
  return qobject_cast<CQvbbChildFrm*>(program.Frame()->MdiClient()->activeSubWindow());
}

}  // namespace

class OfficeSummaryInProgramTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void f8SumsTheUnitsBmdFilesIntoTheOffice() {
    const std::string office = dir_.File("home/Quvane数据/财政所");
    const std::string file = YearFile("xyz", office, "999", "1");
    QVERIFY(!file.empty());
    const struct {
      const char* unit;
      const char* b1;
      const char* b2;
    } units[] = {{"单位A", "100", "1.5"}, {"单位B", "200", "2.5"}, {"单位C", "300", "3.5"}};
    std::vector<std::string> unitFiles;
    for (const auto& u : units) {
      unitFiles.push_back(YearFile("bmd", office + "/" + u.unit, u.b1, u.b2));
      QVERIFY(!unitFiles.back().empty());
    }
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    CQvbbChildFrm* window = OpenFromCatalogue(program, QStringLiteral("(01)一月"));
    QVERIFY(window != nullptr);
    CQvbbView* view = window->Panes()->View(0);
    const CQvbbDoc& doc = window->Document();
    QCOMPARE(QString::fromStdString(qvbb::GetPlainPart(doc.report.CellText(1, 0), qvbb::kPartSubTable)),
             QStringLiteral("999"));

    program.Ui().texts.clear();
    QString listed;
    bool stayed = false;
    qvtest::WhenShown<CReportSummaryDlg>([&](CReportSummaryDlg* dlg) {
      // The program typed over the default one, the list made from it, then 汇总.
      QPlainTextEdit* edit = dlg->Edit();
      QTest::mouseClick(edit->viewport(), Qt::LeftButton);
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      progtest::TypeText(edit, QStringLiteral("开始 文件 bmd 结束"));  // the words through the input method
      QTest::mouseClick(dlg->GenerateButton(), Qt::LeftButton);
      listed = dlg->Edit()->toPlainText();
      if (const char* shots = std::getenv("QV_SHOT_DIR")) dlg->grab().save(QString(shots) + "/office_summary_list.png");
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
      stayed = dlg->isVisible();
      if (stayed) dlg->reject();
    });
    QTest::keyClick(view, Qt::Key_F8);
    QVERIFY(qvtest::WaitFor([&] { return !listed.isEmpty(); }));
    for (const std::string& unitFile : unitFiles)
      QVERIFY2(listed.contains(QString::fromStdString(unitFile + "\\1\\01")), qPrintable(listed));
    const std::string said = program.Ui().texts.empty() ? std::string() : program.Ui().texts.front();
    QVERIFY2(!stayed, said.empty() ? "the summary stayed open" : said.c_str());
    QVERIFY2(said.empty(), said.c_str());
    QCOMPARE(QString::fromStdString(qvbb::GetPlainPart(doc.report.CellText(1, 0), qvbb::kPartSubTable)),
             QStringLiteral("600"));
    QCOMPARE(QString::fromStdString(qvbb::GetPlainPart(doc.report.CellText(1, 1), qvbb::kPartSubTable)),
             QStringLiteral("7.5"));
    program.Stop();
  }
};

QTEST_MAIN(OfficeSummaryInProgramTest)
#include "office_summary_in_program_test.moc"
