// The income data window in the running program under the variant "xyz": operator 101
// opens 收入数据 for the lower unit 92001 in month 03 through dialog 933, types two rows
// into the grid with the keyboard (a code with its group, a bare code, their amounts),
// saves with Ctrl+S and finds the rows again when the table is opened a second time.
// With QV_SHOT_DIR set the window is saved as a picture.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QtTest>
#include <cstdlib>

#include "accounting/voucher_class.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "foundation/db/qv_database.h"
#include "income_side.h"
#include "program_fixture.h"
#include "row_text.h"
#include "scratch_home_test_case.h"
#include "shell/gui/mdi_client.h"
#include "temp_dir.h"
#include "treasury/gui/income_dlgs.h"
#include "treasury/zb_rpt_data_doc.h"
#include "treasury/zys_data_type.h"
#include "wait_for.h"
#include "when_shown.h"

using docframe::RegionName;

namespace {

void Shot(QWidget* w, const char* name) {
  if (const char* shots = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(shots) + "/" + name);
}

QPoint CellPoint(CForthView* view, int row, int col) {
  const qvdraw::Rect cell = view->GetCellRect(row, col, RegionName::TEXT, nullptr);
  return {cell.left + 4, cell.top + 4};
}

// Dialog 933 answered with the lower unit 2001 and month 03.
void ChooseLowerUnitMarch() {
  qvtest::WhenShown<COpenIncomeDataDlg>([](COpenIncomeDataDlg* dlg) {
    dlg->LowerRadio()->click();
    dlg->MonthCombo()->setCurrentIndex(2);
    dlg->UnitEdit()->setText(QStringLiteral("2001"));
    dlg->RefreshVoucherState();
    dlg->accept();
  });
}

CFormChildFrm* OnlyWindow(CQvMainFrm* frame) {
  const auto windows = frame->MdiClient()->subWindowList();
  return windows.size() == 1 ? qobject_cast<CFormChildFrm*>(windows.front()) : nullptr;
}

}  // namespace

class IncomeDataWindowTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void twoRowsTypedSavedAndShownAgain() {
    progtest::ProgramFixture program(*home_, "xyz");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/国库单位", 1280, 800));
    CQvDatabase& db = *GetYearDatabase();
    program.App().SetRightsText(program.App().GetRightsText() + " 0116 ");
    auto* module = dynamic_cast<CZysDataType*>(program.App().FindDataType(CZysDataType::kModuleId));
    QVERIFY(module != nullptr);
    QVERIFY(module->ChangeLevelLengthStored(db, 9, 1, 3));  // lower units 92001, ...
    InsertIncomeSide(db);
    qvacc::AddVoucherClass({"1", "转账"}, db);

    CQvDocTemplate* t = module->FindTemplateByKind(qvtreasury::kIncomeDataKind);
    QVERIFY(t != nullptr);
    ChooseLowerUnitMarch();
    QVERIFY(t->OpenFormDocument(*t->FindEntry(0), true, true, false) != nullptr);
    CFormChildFrm* window = OnlyWindow(program.Frame());
    QVERIFY(window != nullptr);
    window->showMaximized();
    auto* doc = dynamic_cast<CZbRptDataDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    QCOMPARE(doc->Unit(), std::string("92001"));
    QVERIFY(!doc->IsReadOnlyFlag());

    // Typed with the keyboard: each cell clicked, its text typed, Enter to commit.
    QApplication::setActiveWindow(program.Frame());
    CGridWidget* grid = window->Grid();
    CForthView* view = grid->View();
    grid->setFocus();
    qvtest::SettleEvents();
    const int code = doc->GetDisplayColumn(CZbRptDataDoc::kCode);
    const int amount = doc->GetDisplayColumn(CZbRptDataDoc::kAmount);
    if (doc->RowCount() < 2) doc->AppendRows(2 - doc->RowCount());
    const std::pair<const char*, const char*> typed[] = {{"1-101", "30"}, {"101", "120.50"}};
    // Enter after a code that names a lowest-level item opens no picker.
    QStringList pickers;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&pickers] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        pickers << modal->windowTitle();
        modal->close();
      }
    });
    watch.start(200);
    for (int row = 0; row < 2; ++row) {
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellPoint(view, row, code));
      QTest::keyClicks(grid, typed[row].first);
      QTest::keyClick(grid, Qt::Key_Return);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellPoint(view, row, amount));
      QTest::keyClicks(grid, typed[row].second);
      QTest::keyClick(grid, Qt::Key_Return);
    }
    watch.stop();
    QCOMPARE(pickers, QStringList{});
    QCOMPARE(doc->CellText(0, doc->GetDisplayColumn(CZbRptDataDoc::kName)), std::string("土地出让金"));
    QCOMPARE(doc->CellText(1, doc->GetDisplayColumn(CZbRptDataDoc::kName)), std::string("增值税"));
    Shot(program.Frame(), "income_data_typed.png");
    QApplication::setActiveWindow(program.Frame());
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!view->IsModified());
    QCOMPARE(qvtest::QueryRows(db, "Select KNO,KNO0,KNO4,MY From PM Order By KNO0"),
             std::string("401|0101|92001|120.5;402|1101|92001|30"));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(program.Frame()->MdiClient()->subWindowList().isEmpty());

    // Opened again: both rows, still editable (no voucher yet).
    ChooseLowerUnitMarch();
    QVERIFY(t->OpenFormDocument(*t->FindEntry(0), true, true, false) != nullptr);
    window = OnlyWindow(program.Frame());
    QVERIFY(window != nullptr);
    window->showMaximized();
    doc = dynamic_cast<CZbRptDataDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    QVERIFY(doc->RowCount() >= 2);
    QCOMPARE(doc->CellText(0, doc->GetDisplayColumn(CZbRptDataDoc::kCode)), std::string("101"));
    QCOMPARE(doc->CellText(1, doc->GetDisplayColumn(CZbRptDataDoc::kCode)), std::string("101"));
    qvtest::SettleEvents();
    Shot(program.Frame(), "income_data_reopened.png");
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

QTEST_MAIN(IncomeDataWindowTest)
#include "income_data_window_test.moc"
