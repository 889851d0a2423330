// The department budget table from nothing to the office's sums, as people do it, only
// through input events a person could make:
//  1. The finance office runs the treasury variant on a new year file. Operator 101 adds
//     operator 103 and grants him 会计科目设置 and both department-budget rights; 103
//     signs in again, sets up units (group 9), budget accounts (group 3) and departments
//     (group 8) in 科目, adds a copy of 部门预算表, names it and chooses its columns in
//     文档属性, and makes the unit's year file from the catalogue (生成单位数据文件).
//  2. The unit opens that file in the department-budget program: its 101 grants 102 the
//     two rights, 102 opens the table for its unit, types codes, items and amounts,
//     saves, closes and opens it again. The office imports the unit's file (导入单位数据)
//     and sees the unit in the catalogue and its sums in the summed table.
// The test reads the year files afterwards to check what was written.

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QtTest>

#include "foundation/numbers.h"
#include "docframe/gui/qv_public_sheet_dlg.h"
#include "docframe/module_api.h"
#include "doubleentry/gui/sub_account_item_dlg.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "indicators/gui/dept_budget_open_dlg.h"
#include "indicators/gui/unit_file_dlg.h"
#include "item_chart_steps.h"
#include "journey_steps.h"
#include "menu_input.h"
#include "scratch_home_test_case.h"
#include "temp_dir.h"
#include "ui/valid_edit.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

using namespace journey;
using docframe::RegionName;

constexpr int kSubAccounts = 43802;
constexpr int kAddTemplate = 43407;
constexpr int kProperties = 43405;
constexpr int kMakeUnitFile = 44425;
constexpr int kImport = 44420;

}  // namespace

class DeptBudgetJourneyTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private:
  std::string officeFile_;
  std::string unitFile_;

 private slots:
  void theOfficePreparesAUnitsFile() {
    officeFile_ = NewYearFile("xyz", dir_.File("home/Quvane数据/财政局"));
    QVERIFY(!officeFile_.empty());
    ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(officeFile_, progtest::kAdministrator));

    // 1. Operator 101 holds only 系统管理: he adds 103 and grants him the rights.
    GrantRights(program, {{QStringLiteral("103"),
                           QStringLiteral("预算科"),
                           {{QStringLiteral("国库"), QStringLiteral("会计科目设置")},
                            {QStringLiteral("预算"), QStringLiteral("部门预算数据查询")},
                            {QStringLiteral("预算"), QStringLiteral("部门预算数据操作")}}}});
    SignInAgain(program, QStringLiteral("103"));

    // 2. Units, budget accounts and departments in 科目.
    QVERIFY(program.SelectTab(QStringLiteral("预算")));
    bool itemsDone = false;
    qvtest::WhenShown<CSubAccountTableDlg>([&](CSubAccountTableDlg* dlg) {
      Choose(dlg->GroupCombo(), QStringLiteral("9"));
      AddItems(dlg, QStringLiteral("1"), {{"01", QStringLiteral("教育局")}, {"02", QStringLiteral("卫生局")}});
      Choose(dlg->GroupCombo(), QStringLiteral("3"));
      AddItems(dlg, {}, {{"301", QStringLiteral("工资福利支出")}});
      AddItems(dlg, QStringLiteral("301"), {{"01", QStringLiteral("基本工资")}, {"02", QStringLiteral("津贴补贴")}});
      Choose(dlg->GroupCombo(), QStringLiteral("8"));
      AddItems(dlg, {}, {{"01", QStringLiteral("办公室")}, {"02", QStringLiteral("财务科")}});
      Click(dlg, QStringLiteral("X.关闭"));
      itemsDone = true;
    });
    QVERIFY(ClickMenu(program.Frame(), QStringLiteral("设置(&S)"), kSubAccounts));
    QVERIFY(qvtest::WaitFor([&] { return itemsDone; }));
    QCOMPARE(Rows(officeFile_, "Select KNO,NA From PRG Where KNO Like '9*' Or KNO Like '3*' "
                               "Order By KNO"),
             QStringLiteral("3301|工资福利支出;330101|基本工资;330102|津贴补贴;"
                         "91|本级;9101|教育局;9102|卫生局;92|下级"));
    QCOMPARE(Rows(officeFile_, "Select KNO,NA From PRG Where KNO Like '8*' Order By KNO"),
             QStringLiteral("801|办公室;802|财务科"));

    // 3. A copy of 部门预算表, named and given an item and two value columns in 文档属性.
    QVERIFY(program.ClickEntry(QStringLiteral("预算"), QStringLiteral("部门预算表")));
    auto* templates = qobject_cast<QTreeWidget*>(program.ModuleWindow());
    QVERIFY(templates != nullptr);
    QVERIFY(RightClick(templates->viewport(), progtest::ItemPoint(templates, templates->currentItem()), kAddTemplate));
    QVERIFY(qvtest::WaitFor([&] { return RowNamed(templates, QStringLiteral("复件_部门预算表")) != nullptr; }));
    bool sheetDone = false;
    qvtest::WhenShown<CQvPublicSheetDlg>([&](CQvPublicSheetDlg* sheet) {
      TypeOver(sheet->findChild<QLineEdit*>(QStringLiteral("name")), QStringLiteral("一般预算支出表"));
      ClickTab(sheet->Pages()->tabBar(), QStringLiteral("栏 属 性"));
      auto* columns = sheet->findChild<QTreeWidget*>(QStringLiteral("columnList"));
      QVERIFY(columns != nullptr);
      for (const char* column : {"项目0", "数值0", "数值1"}) {
        QTreeWidgetItem* item = RowNamed(columns, QString::fromUtf8(column), 1);
        QVERIFY2(item != nullptr, column);
        ClickCheck(columns, item);
        QCOMPARE(item->checkState(0), Qt::Checked);
      }
      // The new columns have no head blocks yet: saved all the same.
      program.Ui().answers.push_back(true);
      QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
      sheetDone = true;
    });
    QTreeWidgetItem* copy = RowNamed(templates, QStringLiteral("复件_部门预算表"));
    ClickRow(templates, copy);
    QVERIFY(RightClick(templates->viewport(), progtest::ItemPoint(templates, copy), kProperties));
    QVERIFY(qvtest::WaitFor([&] { return sheetDone; }));
    QCOMPARE(program.Ui().texts.back(), std::string("警告：栏头单元块未定义完备！ 存盘吗？"));
    QVERIFY(qvtest::WaitFor([&] { return RowNamed(templates, QStringLiteral("一般预算支出表")) != nullptr; }));
    QCOMPARE(Rows(officeFile_, "Select nForm,sFna,nOpen From QvFormList Where nFlag=235 And nForm>0"),
             QStringLiteral("1|一般预算支出表|1"));
    QCOMPARE(Rows(officeFile_, "Select sFormula From QvFormFormula Where nFlag=235 And nForm=1 And nType>=100 "
                               "Order By nCol"),
             QStringLiteral("科目代码/STRING 0123456789-/LEFT;科目名称/MDBSTRING/LEFT;项目0/MDBSTRING/LEFT;"
                         "数值0/NUMBER/RIGHT/2/0/;数值1/NUMBER/RIGHT/2/0/"));

    // 4. The unit's year file, made from the catalogue for unit 101.
    QMdiSubWindow* catalogue = program.OpenEntry(QStringLiteral("预算"), QStringLiteral("部门预算表"));
    QVERIFY(catalogue != nullptr);
    CGridWidget* grid = GridOf(catalogue);
    QVERIFY(grid != nullptr);
    const std::string units = dir_.File("交换/单位");
    bool fileDone = false;
    qvtest::WhenShown<CUnitFileDlg>([&](CUnitFileDlg* dlg) {
      TypeOver(dlg->CodeEdit(), QStringLiteral("101"));
      QCOMPARE(dlg->NameEdit()->text(), QStringLiteral("教育局"));
      // A long folder: the file that will be made still shows whole, the dialog widening.
      const QString deep = QString::fromStdString(units) + QStringLiteral("/各预算单位报送的年度数据文件/二〇二六年度/第一批");
      TypeOver(dlg->FolderEdit(), deep);
      QLabel* target = dlg->TargetLabel();
      QVERIFY(qvtest::WaitFor([&] { return target->text().endsWith(QStringLiteral("/教育局/2026.bmd")) &&
                                   target->width() >= target->fontMetrics().horizontalAdvance(target->text()) &&
                                   target->height() >= target->fontMetrics().height(); }));
      TypeOver(dlg->FolderEdit(), QString::fromStdString(units));
      QVERIFY(dlg->TargetLabel()->text().endsWith(QString::fromStdString(units + "/教育局/2026.bmd")));
      Shot(dlg, "unit-file-dialog.png");
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
      fileDone = true;
    });
    QVERIFY(RightClick(grid->viewport(), CellPoint(grid->View(), 0, 0), kMakeUnitFile));
    QVERIFY(qvtest::WaitFor([&] { return fileDone; }));
    unitFile_ = units + "/教育局/2026.bmd";
    QCOMPARE(program.Ui().texts.back(), "已为“教育局”生成数据文件：\n" + unitFile_);
    Shot(program.Frame(), "office-catalogue.png");
    program.Stop();

    QCOMPARE(Rows(unitFile_, "Select NA From SYSTAB"), QStringLiteral("教育局"));
    QCOMPARE(Rows(unitFile_, "Select nForm,sFna From QvFormList Where nFlag=235 And nOpen=1"),
             QStringLiteral("1|一般预算支出表"));
    QCOMPARE(Rows(unitFile_, "Select KNO From PRG Where KNO Like '9101*' Or KNO Like '3301*' Order By KNO"),
             QStringLiteral("3301;330101;330102;9101"));
    QCOMPARE(Rows(unitFile_, "Select OPNO,PWR From PWR"), QStringLiteral("101|0001"));
  }

  void theUnitFillsItsTableAndTheOfficeImportsIt() {
    QVERIFY2(!unitFile_.empty(), "the office made no unit file");
    {
      ProgramFixture unit(*home_, "bmd");
      QVERIFY(unit.Start(unitFile_, progtest::kAdministrator));
      // The unit's 101 grants 102 the two rights of the department budget table.
      GrantRights(unit, {{QStringLiteral("102"),
                          {},
                          {{QStringLiteral("预算"), QStringLiteral("部门预算数据查询")},
                           {QStringLiteral("预算"), QStringLiteral("部门预算数据操作")}}}});
      SignInAgain(unit, QStringLiteral("102"));

      // The table for unit 101: codes, an item and amounts typed, Ctrl+S, closed.
      auto openTable = [&] {
        return unit.OpenEntry(QStringLiteral("预算"), QStringLiteral("一般预算支出表"), [](QWidget* w) {
          auto* dlg = qobject_cast<CDeptBudgetOpenDlg*>(w);
          if (dlg == nullptr) return false;
          TypeOver(dlg->CodeEdit(), QStringLiteral("101"));
          QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
          return true;
        });
      };
      QMdiSubWindow* window = openTable();
      QVERIFY(window != nullptr);
      CGridWidget* grid = GridOf(window);
      QVERIFY(grid != nullptr);
      CForthView* view = grid->View();
      CQvDoc* doc = view->GetDocument();
      // Displayed: 科目代码, 科目名称, 项目0, 数值0, 数值1.
      const struct {
        const char* code;
        const char* item;
        const char* budget;
        const char* extra;
      } typed[] = {{"30101", "在职人员", "12000.5", "3000"}, {"30102", "", "800", ""}};
      for (int row = 0; row < 2; ++row) {
        const char* cells[] = {typed[row].code, nullptr, typed[row].item, typed[row].budget, typed[row].extra};
        for (int col = 0; col < 5; ++col) {
          if (cells[col] == nullptr || *cells[col] == '\0') continue;
          QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellPoint(view, row, col));
          TypeText(grid, QString::fromUtf8(cells[col]));
          QTest::keyClick(grid, Qt::Key_Return);
        }
        // Down from the last row opens the next one.
        if (row == 0) QTest::keyClick(grid, Qt::Key_Down);
      }
      QCOMPARE(QString::fromStdString(doc->CellText(0, 1)), QStringLiteral("基本工资"));
      QCOMPARE(QString::fromStdString(doc->CellText(1, 1)), QStringLiteral("津贴补贴"));
      QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
      QCOMPARE(Rows(unitFile_, "Select DNO,bs0,bs2,bd0,bd1 From BmYs Where nFlag=235 And nForm=1 Order By nr"),
               QStringLiteral("9101|330101|在职人员|12000.5|3000;9101|330102||800|0"));
      unit.CloseWindow(window);
      QVERIFY(unit.Windows().empty());

      // Opened again: the rows as they were typed.
      window = openTable();
      QVERIFY(window != nullptr);
      doc = GridOf(window)->View()->GetDocument();
      QCOMPARE(QString::fromStdString(doc->CellText(0, 0)), QStringLiteral("30101"));
      QCOMPARE(QString::fromStdString(doc->CellText(0, 2)), QStringLiteral("在职人员"));
      QCOMPARE(QString::fromStdString(doc->CellText(0, 3)), QStringLiteral("12000.5"));
      QCOMPARE(QString::fromStdString(doc->CellText(1, 3)), QStringLiteral("800"));
      Shot(unit.Frame(), "unit-table.png");
      unit.Stop();
    }

    // The office imports the unit's file and sees its sums.
    ProgramFixture office(*home_, "xyz");
    QVERIFY(office.Start(officeFile_, "103"));
    QMdiSubWindow* catalogue = office.OpenEntry(QStringLiteral("预算"), QStringLiteral("部门预算表"));
    QVERIFY(catalogue != nullptr);
    CGridWidget* grid = GridOf(catalogue);
    bool chosen = false;
    qvtest::WhenShown<QFileDialog>([&](QFileDialog* dlg) {
      // Return again while the name's completion list takes the first one.
      QVERIFY(qvtest::ChooseFile(dlg, QString::fromStdString(unitFile_)));
      chosen = true;
    });
    office.Ui().answers.push_back(true);  // 报入数据中含下列单位的数据，继续吗？
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellPoint(grid->View(), 0, 0));
    QVERIFY(RightClick(grid->viewport(), CellPoint(grid->View(), 0, 0), kImport));
    QVERIFY(qvtest::WaitFor([&] { return chosen; }));
    // The file dialog closes before the import asks its question.
    QVERIFY(qvtest::WaitFor([&] { return !office.Ui().texts.empty(); }));
    QCOMPARE(office.Ui().texts.back(), std::string("报入数据中含下列单位的数据，继续吗？\n101 ---- 教育局\n"));
    CQvDoc* list = grid->View()->GetDocument();
    (void)qvtest::WaitFor([&] { return list->RowCount() == 2; });
    QCOMPARE(list->RowCount(), 2);
    QCOMPARE(QString::fromStdString(list->CellText(1, 0)), QStringLiteral("101"));
    QCOMPARE(QString::fromStdString(list->CellText(1, 1)), QStringLiteral("教育局"));
    QCOMPARE(QString::fromStdString(list->CellText(1, 2)), QStringLiteral("√"));
    office.CloseWindow(catalogue);

    // The summed table over every unit (an empty unit code) shows the unit's figures.
    QMdiSubWindow* summed =
        office.OpenEntry(QStringLiteral("预算"), QStringLiteral("一般预算支出表"), [](QWidget* w) {
          auto* dlg = qobject_cast<CDeptBudgetOpenDlg*>(w);
          if (dlg == nullptr) return false;
          TypeOver(dlg->CodeEdit(), QString());
          QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
          return true;
        });
    QVERIFY(summed != nullptr);
    CForthView* view = GridOf(summed)->View();
    const docframe::FootTotals totals = view->PrepareFootTotals(nullptr);
    QVERIFY(!totals.rows.empty());
    QCOMPARE(TextToDouble(totals.rows.front()[3]), 12800.5);
    QCOMPARE(TextToDouble(totals.rows.front()[4]), 3000.0);
    Shot(office.Frame(), "office-summed-table.png");
    office.Stop();
    QCOMPARE(Rows(officeFile_, "Select DNO,bs0,bd0 From BmYs Order By bs0"),
             QStringLiteral("9101|330101|12000.5;9101|330102|800"));
  }
};

QTEST_MAIN(DeptBudgetJourneyTest)
#include "dept_budget_journey_test.moc"
