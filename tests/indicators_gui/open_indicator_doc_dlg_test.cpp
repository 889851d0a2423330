// Dialog 925 in the running program of "xyz", opened from the 预算 tab's entry
// 支出指标文书（一）: the caption, the columns of the switches, the document chosen last time
// selected, the filters reloading the list, the context menu of the list with its rules,
// review from the list (the reviewed rows marked with a tick), and 打开 without a
// selection.
#include <QCheckBox>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QtTest>

#include "foundation/db/qv_database.h"
#include "indicator_program.h"
#include "indicators/doc_number_words.h"
#include "indicators/gui/open_indicator_doc_dlg.h"
#include "indicators/yszb_open_list.h"
#include "menu_input.h"
#include "scratch_home_test_case.h"

namespace {

using indtest::Program;

const QString kTab = QStringLiteral("预算");
const QString kEntry = QStringLiteral("支出指标文书（一）");

QStringList Column(CIndicatorDocListCtrl* list, int column) {
  QStringList texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(column);
  return texts;
}

// A click on the row of the document (with Ctrl: added to or taken from the selection).
void ClickDocument(CIndicatorDocListCtrl* list, const QString& dh, Qt::KeyboardModifiers modifiers = {}) {
  QTreeWidgetItem* row = journey::RowNamed(list, dh);
  QVERIFY2(row != nullptr, qPrintable(dh));
  journey::ClickRow(list, row, modifiers);
}

// A click on the check box's square.
void ClickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

}  // namespace

class OpenIndicatorDocDlgTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void filtersMenuReviewAndOk() {
    const std::string file = indtest::YearFile(dir_, "xyz", "打开文书", [](CQvDatabase& db) {
      for (auto [code, name] : {std::pair{"801", "办公室"}, {"802", "财务科"}})
        db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
      (void)qvind::InsertDocNumberWord("财预", db);
      indtest::StoreDocument(db, "00001", "30101", "801");
      indtest::StoreDocument(db, "00002", "40101", "802");
      indtest::StoreDocument(db, "00003", "30101", "802", "101");
    });
    QVERIFY(!file.empty());
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    ScriptedServices& ui = program.Ui();

    // 00002 opened once, so the dialog selects it next time.
    bool answered = false;
    QMdiSubWindow* window = program.OpenEntry(kTab, kEntry, Answering<COpenIndicatorDocDlg>([](COpenIndicatorDocDlg* dlg) {
      ClickDocument(dlg->List(), QStringLiteral("00002"));
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    }, answered));
    QVERIFY(answered);
    QVERIFY(window != nullptr);
    program.CloseWindow(window);
    QVERIFY(program.Windows().empty());

    answered = false;
    window = program.OpenEntry(kTab, kEntry, Answering<COpenIndicatorDocDlg>([&](COpenIndicatorDocDlg* dlg) {
      QCOMPARE(dlg->windowTitle(), QStringLiteral("打开支出指标文书（一）"));
      CIndicatorDocListCtrl* list = dlg->List();
      QStringList heads;
      for (int c = 0; c < list->columnCount(); ++c) heads << list->headerItem()->text(c);
      QCOMPARE(heads, (QStringList{"单号", "文号", "摘要", "制作1", "制作2", "复核"}));
      QCOMPARE(Column(list, 0), (QStringList{"00001", "00002", "00003"}));
      QCOMPARE(list->selectedItems().size(), 1);  // the remembered one
      QCOMPARE(list->selectedItems().front()->text(0), QStringLiteral("00002"));
      QCOMPARE(dlg->CategoryCombo()->count(), 4);
      QCOMPARE(dlg->DepartmentCombo()->itemText(1).simplified(), QStringLiteral("01 办公室"));
      journey::Shot(dlg, "open-indicator-doc-925.png");

      // Filters reload the list.
      indtest::ChooseByArrows(dlg->CategoryCombo(), 2);
      QCOMPARE(Column(list, 0), QStringList{"00002"});
      indtest::ChooseByArrows(dlg->CategoryCombo(), 0);
      indtest::ChooseByArrows(dlg->DepartmentCombo(), 2);
      QCOMPARE(Column(list, 0), (QStringList{"00002", "00003"}));
      ClickBox(dlg->ReviewedBox());
      QCOMPARE(Column(list, 0), QStringList{"00003"});
      ClickBox(dlg->ReviewedBox());
      indtest::ChooseByArrows(dlg->DepartmentCombo(), 0);
      QCOMPARE(Column(list, 0), (QStringList{"00001", "00002", "00003"}));

      // The context menu: review commands before the cut place, the cut itself gone.
      ClickDocument(list, QStringLiteral("00003"));
      const std::vector<progtest::SeenCommand> menu =
          program.ReadContextMenu(list->viewport(), progtest::ItemPoint(list, list->selectedItems().front()));
      QStringList texts;
      for (const progtest::SeenCommand& c : menu) texts << c.text;
      QVERIFY2(texts.contains(QStringLiteral("复核")), qPrintable(texts.join('|')));
      QVERIFY(texts.contains(QStringLiteral("取消复核或操作二")));
      QVERIFY(texts.contains(QStringLiteral("套打指标文书")));
      for (const progtest::SeenCommand& c : menu) {
        QVERIFY(c.id != qvind::kListCut);
        if (c.text == QStringLiteral("复核")) QVERIFY(!c.enabled);  // already reviewed
      }

      // Review 00001 from the list.
      ClickDocument(list, QStringLiteral("00001"));
      QVERIFY(list->IsCommandEnabled(qvind::kListReview));
      QVERIFY(list->IsCommandEnabled(qvind::kListDelete));  // made by 102, right 54 held
      QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvind::kListReview));
      QCOMPARE(Column(list, 5).at(0), QStringLiteral("102"));
      QVERIFY(list->selectedItems().size() == 1);  // the reviewed one stays selected
      QVERIFY(!list->IsCommandEnabled(qvind::kListReview));
      // A reviewed document's row shows the reviewed mark, a green tick (not the red cross
      // of a relation that fails to hold); one not reviewed its document picture.
      QCOMPARE(journey::RowNamed(list, QStringLiteral("00001"))->icon(0).name(), QStringLiteral("dialog-ok-apply"));
      QCOMPARE(journey::RowNamed(list, QStringLiteral("00003"))->icon(0).name(), QStringLiteral("dialog-ok-apply"));
      QCOMPARE(journey::RowNamed(list, QStringLiteral("00002"))->icon(0).name(), QStringLiteral("x-office-document"));

      // 打开 without a selection stays open.
      ClickDocument(list, QStringLiteral("00001"), Qt::ControlModifier);
      QVERIFY(list->selectedItems().isEmpty());
      ui.Clear();
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
      QCOMPARE(ui.OnlyMessage(), std::string("未选择单据！"));
      QVERIFY(dlg->isVisible());
      ClickDocument(list, QStringLiteral("00001"));
      ClickDocument(list, QStringLiteral("00002"), Qt::ControlModifier);
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
      QCOMPARE(dlg->result(), int(QDialog::Accepted));
      QCOMPARE(dlg->Request().handlingNumbers, (std::vector<std::string>{"00001", "00002"}));
    }, answered));
    QVERIFY(answered);
    QVERIFY(window != nullptr);
    QCOMPARE(journey::Rows(file, "Select DH,OPNO2 From YsZbDir Where DH='00001'"), QStringLiteral("00001|102"));
    program.Stop();
  }
};

QTEST_MAIN(OpenIndicatorDocDlgTest)
#include "open_indicator_doc_dlg_test.moc"
