// 套打指标文书 (44413) from the open list of indicator documents (dialog 925, opened from
// the 预算 tab's entry 支出指标文书（一） in the running program of "xyz"): the selected
// documents print in one run, the print dialog shown once; Cancel there prints none.
#include <QMdiSubWindow>
#include <QtTest>

#include "foundation/db/qv_database.h"
#include "indicator_program.h"
#include "indicators/gui/open_indicator_doc_dlg.h"
#include "indicators/yszb_open_list.h"
#include "menu_input.h"
#include "scratch_home_test_case.h"
#include "scripted_printing.h"

class IndicatorDocPrintingTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void overlayPrintOfTheSelectionIsOneRun() {
    const std::string file = indtest::YearFile(dir_, "xyz", "套打", [](CQvDatabase& db) {
      indtest::StoreDocument(db, "00001");
      indtest::StoreDocument(db, "00002");
    });
    QVERIFY(!file.empty());
    progtest::BasicProgramFixture<PrintingServices> program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    PrintingServices& ui = program.Ui();

    bool answered = false;
    (void)program.OpenEntry(QStringLiteral("预算"), QStringLiteral("支出指标文书（一）"),
                            Answering<COpenIndicatorDocDlg>([&](COpenIndicatorDocDlg* dlg) {
      CIndicatorDocListCtrl* list = dlg->List();
      // A row the dialog chose itself is let go with Ctrl held.
      for (QTreeWidgetItem* row : list->selectedItems()) journey::ClickRow(list, row, Qt::ControlModifier);
      QVERIFY(!list->IsCommandEnabled(qvind::kListOverlayPrint));  // nothing selected
      journey::ClickRow(list, journey::RowNamed(list, QStringLiteral("00001")));
      journey::ClickRow(list, journey::RowNamed(list, QStringLiteral("00002")), Qt::ControlModifier);
      QCOMPARE(list->selectedItems().size(), 2);
      QVERIFY(list->IsCommandEnabled(qvind::kListOverlayPrint));

      ui.runner.cancel = true;
      QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvind::kListOverlayPrint));
      QCOMPARE(ui.runner.runs, 1);
      QCOMPARE(ui.runner.requests.at(0).target, qvprint::PrintTarget::Dialog);
      QVERIFY(ui.runner.pages.empty());

      ui.runner.cancel = false;
      QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvind::kListOverlayPrint));
      QCOMPARE(ui.runner.runs, 2);
      QCOMPARE(ui.runner.pages.size(), std::size_t{2});
      QCOMPARE(ui.runner.pages[0]->Texts().at(0), std::string("财预〔2026〕1号"));
      QCOMPARE(ui.runner.pages[1]->Texts().at(0), std::string("财预〔2026〕2号"));
      QVERIFY(ui.shown.empty());
      QTest::keyClick(list, Qt::Key_Escape);
    }, answered));
    QVERIFY(answered);
    QVERIFY(program.Windows().empty());
    program.Stop();
  }
};

QTEST_MAIN(IndicatorDocPrintingTest)
#include "indicator_doc_printing_test.moc"
