// The voucher window's generated lines in the running program ("xyz", operator 102): a
// new voucher from the 记账凭证 entry's 新增; from the grid's right-click menu an entry
// template chosen in dialog 872 and run step by step in dialog 877 (its lines fill the
// blank rows), the exchange carry-over inserted at the caret, and the lines saved as a
// new template.
#include <QCheckBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>
#include <cstdlib>

#include "accounting/entry_template.h"
#include "accounting/gui/entry_template_setup_dlg.h"
#include "accounting/gui/voucher_child_frm.h"
#include "accounting/voucher_class.h"
#include "accounting/voucher_doc.h"
#include "accounting/voucher_view.h"
#include "accounting/voucher_view_rules.h"
#include "books/gui/entry_template_dlg.h"
#include "docframe/gui/grid_widget.h"
#include "foundation/db/qv_database.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "wait_for.h"

namespace {

constexpr int kClose = 57602;
const QString kTreasury = QStringLiteral("国库");

void Shot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(dir) + "/" + name + ".png");
}

// The rows a person finds in the year file: the accounts, a euro account with 1000 euros
// held at 6800 and the rate of 6.9, and template 1 "月末结转" of two lines: 60 on each
// account below 1002, the balance on 2001.
void FillYear(CQvDatabase& db) {
  (void)qvacc::AddVoucherClass({"1", "收款"}, db);
  for (const char* code : {"1001", "1002", "1002-1", "1002-2", "2001", "6061"})
    db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values(?,?,1,'0','0')", {code, std::string("科目") + code});
  db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN) Values('1010','欧元户',1,'0','2','EUR')");
  db.Execute("Insert Into WBT(WNO,NA,HO) Values('EUR','欧元','6061')");
  db.Execute("Insert Into WBR(WNO,T,MY1,MY2) Values('EUR','20260101',1,6.9)");
  db.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
             "Values('20260110','1001',1,'','购汇','1010',1,6800,1000,'4','01','101','0','0')");
  // The variant's rights list leaves out the exchange carry-over; the operator holds it
  // as a file made elsewhere grants it.
  db.Execute("Insert Into PWR(OPNO,PWR) Values(?,'0124')", {std::string(progtest::kEveryRightOperator)});
  CEntryTemplate t;
  t.N = 1;
  t.NA = "月末结转";
  t.bz = 2;
  (void)qvacc::InsertEntryTemplate(t, db);
  CEntryTemplateLine balance;
  balance.RN = 1;
  balance.MRY = "\"结转\"";
  balance.KNO = "2001";
  balance.F = -1;
  balance.FML = "1:p()-dp()";
  CEntryTemplateLine parent = balance;
  parent.RN = 2;
  parent.KNO = "1002-*";
  parent.F = 1;
  parent.FML = "60";
  (void)qvacc::InsertEntryTemplateLine(1, balance, db);
  (void)qvacc::InsertEntryTemplateLine(1, parent, db);
}

// "summary account debit/credit" of every row that has an account.
std::string Rows(CQvDoc& doc) {
  std::string out;
  const int a = doc.GetDisplayColumn(CQvzwpzDoc::kColAccount);
  const int d = doc.GetDisplayColumn(CQvzwpzDoc::kColDebit);
  const int c = doc.GetDisplayColumn(CQvzwpzDoc::kColCredit);
  const int s = doc.GetDisplayColumn(CQvzwpzDoc::kColSummary);
  for (int r = 0; r < doc.RowCount(); ++r) {
    if (doc.CellText(r, a).empty()) continue;
    out += (out.empty() ? "" : "|") + doc.CellText(r, s) + " " + doc.CellText(r, a) + " " + doc.CellText(r, d) +
           "/" + doc.CellText(r, c);
  }
  return out;
}

// Where a person clicks the summary cell of the row.
QPoint SummaryCell(CForthView* view, int row) {
  const int col = view->GetDocument()->GetDisplayColumn(CQvzwpzDoc::kColSummary);
  const qvdraw::Rect cell = view->GetCellRect(row, col, docframe::RegionName::TEXT, nullptr);
  return {cell.left + 4, cell.top + 4};
}

}  // namespace

class VoucherLinesTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void templateAndCarryOverLinesGoInAtTheCaret() {
    progtest::YearFileSpec spec;
    spec.variant = "xyz";
    spec.folder = dir_.File("home/账套");
    spec.fill = FillYear;
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    std::vector<std::string>& said = program.Ui().texts;
    CQvDatabase& db = *program.App().GetYearDatabase();

    // A new voucher from the entry's right-click menu.
    auto* frame = qobject_cast<CQvzwpzChild*>(program.NewFromEntry(kTreasury, QStringLiteral("记账凭证")));
    QVERIFY(frame != nullptr);
    frame->showMaximized();
    qvtest::SettleEvents();
    auto* doc = dynamic_cast<CQvzwpzDoc*>(frame->Document());
    QVERIFY(doc != nullptr);
    CGridWidget* grid = frame->Grid();
    auto* view = dynamic_cast<CQvzwpzView*>(grid->View());
    QVERIFY(view != nullptr);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, SummaryCell(view, 0));

    // Template 1 chosen in 872; step by step in 877: the balancing line waits for its
    // pass, then confirm.
    std::vector<std::string> buttons;
    std::vector<std::string> amounts;
    const progtest::DialogPolicy runTemplate = [&](QWidget* w) {
      if (auto* setup = qobject_cast<CEntryTemplateSetupDlg*>(w)) {
        QTreeWidget* list = setup->Templates();
        QTreeWidgetItem* first = list->topLevelItem(0);
        if (first == nullptr || setup->OkButton() == nullptr) return false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, progtest::ItemPoint(list, first));
        QTest::mouseClick(setup->OkButton(), Qt::LeftButton);
        return true;
      }
      auto* dlg = qobject_cast<CEntryTemplateDlg*>(w);
      if (dlg == nullptr) return false;
      buttons.push_back(dlg->StartButton()->text().toStdString());
      QTest::mouseClick(dlg->PauseBox(), Qt::LeftButton);
      for (int press = 0; press < 3; ++press) {
        QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
        buttons.push_back(dlg->StartButton()->text().toStdString());
        amounts.push_back(dlg->List()->item(6, 1)->text().toStdString());
      }
      Shot(dlg, "entry_template_dlg");
      QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
      return true;
    };
    said.clear();
    QVERIFY(program.ClickContextEntry(grid->viewport(), SummaryCell(view, 0), CQvzwpzView::kCmdEntryTemplates,
                                      runTemplate));
    QVERIFY2(said.empty(), said.empty() ? "" : said.back().c_str());
    QCOMPARE(buttons, (std::vector<std::string>{"开始(&S)", "继续(&S)", "继续(&S)", "确认(&S)"}));
    std::string shown;
    for (const std::string& a : amounts) shown += a + ";";
    QVERIFY2(amounts == (std::vector<std::string>{"60", "60", "120"}), shown.c_str());
    QVERIFY2(Rows(*doc) == "结转 1002-1 60/|结转 1002-2 60/|结转 2001 /120", Rows(*doc).c_str());
    QCOMPARE(doc->Head().bz, std::string("2"));
    QCOMPARE(frame->FetchFlagCombo()->currentIndex(), 2);
    QCOMPARE(view->CurrentRow(), 0);  // the lines fill the voucher's blank rows from the top
    QVERIFY(view->IsModified());

    // The carry-over of the voucher's month (1000 euros held at 6800, now 6900) at the
    // caret put on the first blank row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, SummaryCell(view, 3));
    QCOMPARE(view->CurrentRow(), 3);
    QVERIFY(program.ClickContextEntry(grid->viewport(), SummaryCell(view, 3), CQvzwpzView::kCmdExchangeCarry));
    QVERIFY2(said.empty(), said.empty() ? "" : said.back().c_str());
    const std::string m = std::to_string(std::atoi(doc->Head().TT.c_str()));
    QVERIFY2(Rows(*doc) == "结转 1002-1 60/|结转 1002-2 60/|结转 2001 /120|转出" + m + "月份汇兑收益 1010 100/|转入" + m +
                             "月份汇兑收益 6061 /100",
             Rows(*doc).c_str());
    double debit = 0;
    double credit = 0;
    view->SumAmounts(0, doc->RowCount() - 1, debit, credit);
    QVERIFY(qvacc::BalanceDifferenceText(debit, credit).empty());
    grid->viewport()->repaint();
    Shot(frame, "voucher_generated_lines");

    // The voucher's lines saved as template 2 (the number and name the dialog proposes
    // taken with its default button): RN 1..5 without formulas.
    QVERIFY(program.ClickContextEntry(grid->viewport(), SummaryCell(view, 0), CQvzwpzView::kCmdSaveTemplate));
    QVERIFY2(said.empty(), said.empty() ? "" : said.back().c_str());
    std::vector<CEntryTemplateLine> saved;
    QCOMPARE(qvacc::LoadEntryTemplateLines(2, saved, db), 5);
    CEntryTemplate stored;
    QCOMPARE(stored.LoadByNumber(2, db), std::string("结转"));
    QCOMPARE(saved[4].RN, 5);
    QCOMPARE(saved[4].KNO, std::string("6061"));
    QCOMPARE(saved[4].F, -1);
    QVERIFY(saved[4].FML.empty());

    // 文件 > 关闭; the question whether to save the voucher answered No.
    QVERIFY(program.ClickMenuEntry(QStringLiteral("文件(&F)"), kClose));
    QVERIFY(program.Windows().empty());
    program.Stop();
  }
};

QTEST_MAIN(VoucherLinesTest)
#include "voucher_lines_test.moc"
