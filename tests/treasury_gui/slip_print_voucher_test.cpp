// Slips in the running program under the variant "xyz" (operator 102), in the list of
// the 拨款单 window with month 03 and every kind chosen: a slip of 600.00 to account 0002
// printed with 套打凭证 on the telegraphic-transfer form into a PDF file (its text read
// back, the page kept as a picture in QV_SHOT_DIR when set), and 生成记账凭证 booking the
// two reviewed slips of three chosen; 财政支付业务清单 of March printed into a PDF file, its
// foot naming the operator who made it.

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QtTest>
#include <cstdlib>

#include "command_output.h"
#include "docframe/grid_print_job.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "journey_steps.h"
#include "row_text.h"
#include "scratch_home_test_case.h"
#include "slip_fixture_in_program.h"
#include "treasury/gui/open_payment_list_dlg.h"
#include "treasury/gui/slip_voucher_dlg.h"
#include "treasury/gui/ys_bk_child_frm.h"
#include "treasury/gui/ys_bk_frm_view.h"
#include "treasury/gui/ys_bk_list_view.h"
#include "treasury/slip_list_presenter.h"
#include "wait_for.h"

namespace {

using journey::ClickRow;
using journey::RowNamed;
using journey::TypeOver;

void Shot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(dir) + "/" + name + ".png");
}

void AddSlip(CQvDatabase& db, const std::string& dh, int rn, const std::string& summary, double amount) {
  db.Execute("Insert Into YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR) "
             "Values('1',?,'20260315','03',?,?,'501','3201','801','','','9101',?,'0001','0002','101','','','',0)",
             {dh, rn, summary, amount});
}

// The treasury rows of the in-program slip tests (slip_fixture_in_program.h), the fiscal
// account 0001 booked to the treasury deposit 101; the test's slips.
std::string YearFile(const TempDir& dir, const std::string& unit, const std::function<void(CQvDatabase&)>& slips) {
  progtest::YearFileSpec spec;
  spec.variant = "xyz";
  spec.folder = dir.File("home/" + unit);
  spec.fill = [slips](CQvDatabase& db) {
    InsertSlipFixture(db);
    db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ) Values('101','国库存款','1','0','0')");
    db.Execute("Update YsBank Set KKO='101' Where KNO='0001'");
    slips(db);
  };
  return progtest::MakeYearFile(spec);
}

// The combo's entry taken from its list with the arrow keys and Enter.
void ChooseEntry(QComboBox* combo, const QString& text) {
  const int index = combo->findText(text);
  QVERIFY2(index >= 0, qPrintable(text));
  journey::Choose(combo, combo->itemText(index));
}

// 拨款单 opened from the 国库 tab, month 03 and every kind chosen on its card.
CYsBkListView* OpenSlipList(progtest::ProgramFixture& program) {
  auto* window = qobject_cast<CYsBkChildFrm*>(program.OpenEntry(QStringLiteral("国库"), QStringLiteral("拨款单")));
  if (window == nullptr) return nullptr;
  window->showMaximized();
  qvtest::SettleEvents();
  CYsBkFrmView* card = window->Form();
  ChooseEntry(qobject_cast<QComboBox*>(card->Control(1002)), QStringLiteral("03"));
  ChooseEntry(qobject_cast<QComboBox*>(card->Control(1046)), QStringLiteral("  全部"));
  return window->List();
}

}  // namespace

class SlipPrintVoucherTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void slipPrintsOnTheTransferFormIntoAPdf() {
    const std::string file = YearFile(dir_, "打印单位", [](CQvDatabase& db) { AddSlip(db, "00001", 0, "购买教学设备", 600); });
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    CYsBkListView* list = OpenSlipList(program);
    QVERIFY(list != nullptr);
    QTreeWidgetItem* slip = RowNamed(list, QStringLiteral("00001"));
    QVERIFY(slip != nullptr);

    // The printer chosen for the list is a PDF file (as the print dialog would give it).
    const std::string pdf = dir_.File("slip.pdf");
    list->printRequest = {qvprint::PrintTarget::Pdf, pdf};
    ClickRow(list, slip);
    program.Ui().texts.clear();
    QVERIFY(program.ClickContextEntry(list->viewport(), progtest::ItemPoint(list, slip),
                                      qvtreasury::kCmdPrintDirectSlip));
    QCOMPARE(program.Ui().texts, std::vector<std::string>{});
    QCOMPARE(journey::Rows(file, "Select Max(PR) From YsMoney"), QStringLiteral("1"));
    const std::string text = qvtest::CommandOutput("pdftotext -layout '" + pdf + "' -");
    for (const char* expected : {"陆佰元整", "600.00", "购买教学设备", "00001", "财政局", "工商银行", "北京"})
      QVERIFY2(text.find(expected) != std::string::npos, expected);
    if (const char* shots = std::getenv("QV_SHOT_DIR"))
      qvtest::CommandOutput("pdftoppm -r 80 -f 1 -l 1 -png '" + pdf + "' '" + std::string(shots) + "/slip-print'");
    program.Stop();
  }

  // 财政支付业务清单 of March printed into a PDF file: the slip's line, and in the foot the
  // operator who made the list after 制表：.
  void thePaymentListPrintsItsLinesAndItsMaker() {
    const std::string file = YearFile(dir_, "清单单位", [](CQvDatabase& db) { AddSlip(db, "00001", 0, "购买教学设备", 600); });
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    const auto typed = [](QWidget* dlg, const char* id, const char* text) {
      TypeOver(dlg->findChild<QLineEdit*>(QString::fromLatin1(id)), QString::fromUtf8(text));
    };
    auto* window = qobject_cast<CFormChildFrm*>(program.OpenEntry(
        QStringLiteral("国库"), QStringLiteral("财政支付业务清单"), [&typed](QWidget* w) {
          auto* dlg = qobject_cast<COpenPaymentListDlg*>(w);
          if (dlg == nullptr) return false;
          for (const auto& [id, text] : {std::pair{"1076", "2026"}, {"1077", "03"}, {"1079", "01"}, {"1083", "2026"},
                                         {"1084", "03"}, {"1085", "31"}})
            typed(dlg, id, text);
          journey::Click(dlg, QStringLiteral("O.打开"));
          return true;
        }));
    QVERIFY2(window != nullptr, program.Ui().texts.empty() ? "no window" : program.Ui().texts.back().c_str());
    window->showMaximized();
    qvtest::SettleEvents();
    Shot(window, "payment-list");
    const std::string pdf = dir_.File("payment-list.pdf");
    qvprint::PrintRequest request;
    request.target = qvprint::PrintTarget::Pdf;
    request.pdfPath = pdf;
    QCOMPARE(docframe::PrintView(*window->Grid()->View(), request), qvprint::PrintOutcome::Printed);
    const std::string text = qvtest::CommandOutput("pdftotext -layout '" + pdf + "' -");
    QVERIFY2(text.find("购买教学设备") != std::string::npos, text.c_str());
    const std::size_t at = text.find("制表：");
    QVERIFY2(at != std::string::npos, text.c_str());
    std::string maker = text.substr(at, text.find('\n', at) - at);
    std::erase(maker, ' ');
    QVERIFY2(maker == "制表：全权", maker.c_str());
    if (const char* shots = std::getenv("QV_SHOT_DIR"))
      qvtest::CommandOutput("pdftoppm -r 80 -f 1 -l 1 -png '" + pdf + "' '" + std::string(shots) + "/payment-list-print'");
    program.CloseWindow(window);
    program.Stop();
  }

  void voucherDialogBooksTheReviewedSlips() {
    const std::string file = YearFile(dir_, "凭证单位", [](CQvDatabase& db) {
      AddSlip(db, "00001", 0, "甲", 10);
      AddSlip(db, "00001", 1, "乙", 20);
      AddSlip(db, "00002", 0, "丙", 30);
      AddSlip(db, "00003", 0, "未复核", 40);
      db.Execute("Update YsMoney Set OPNO1='101' Where DH<>'00003'");
    });
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    CYsBkListView* list = OpenSlipList(program);
    QVERIFY(list != nullptr);

    // The three slips chosen with Ctrl held; 生成记账凭证 on their right-click menu.
    for (const char* dh : {"00001", "00002", "00003"}) {
      QTreeWidgetItem* row = RowNamed(list, QString::fromLatin1(dh));
      QVERIFY2(row != nullptr, dh);
      ClickRow(list, row, dh == std::string("00001") ? Qt::NoModifier : Qt::ControlModifier);
    }
    QCOMPARE(list->Selected(), (std::vector<std::string>{"00001", "00002", "00003"}));
    QString description;
    QString month;
    std::vector<std::string> chosen;
    std::vector<std::string> booked;
    const progtest::DialogPolicy generate = [&](QWidget* w) {
      auto* dlg = qobject_cast<CSlipVoucherDlg*>(w);
      if (dlg == nullptr) return false;
      description = dlg->DescriptionText()->toPlainText();
      chosen = dlg->Numbers();
      month = dlg->MonthEdit()->text();
      TypeOver(dlg->DayEdit(), QStringLiteral("20"));
      TypeOver(dlg->AttachmentsEdit(), QStringLiteral("2"));
      TypeOver(dlg->NumberEdit(), QStringLiteral("0001"));
      Shot(dlg, "slip-voucher-dialog");
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
      booked = dlg->Numbers();
      return true;
    };
    program.Ui().texts.clear();
    QVERIFY(program.ClickContextEntry(list->viewport(), progtest::ItemPoint(list, RowNamed(list, QStringLiteral("00003"))),
                                      qvtreasury::kCmdSlipVouchers, generate));
    QVERIFY2(description.contains(QStringLiteral("贷方科目是付款银行账户对应的会计科目")), qPrintable(description));
    QCOMPARE(month, QStringLiteral("03"));  // the list's month
    QCOMPARE(chosen, (std::vector<std::string>{"00001", "00002", "00003"}));
    QCOMPARE(program.Ui().texts, std::vector<std::string>{"凭证生成完毕！"});
    QCOMPARE(booked, (std::vector<std::string>{"00001", "00002"}));
    QCOMPARE(list->Selected(), (std::vector<std::string>{"00001", "00002"}));
    QCOMPARE(journey::Rows(file, "Select KNO,F,MY From P0 Where TT='03' Order By RN"),
             QStringLiteral("501|1|60;101|-1|60"));
    QCOMPARE(journey::Rows(file, "Select KNO,KNO0,KNO4,F,MY From PM Order By RN"),
             QStringLiteral("501|3201|9101|1|10;501|3201|9101|1|20;501|3201|9101|1|30"));
    QCOMPARE(journey::Rows(file, "Select DH,KTT,Cer From YsMoney Group By DH,KTT,Cer"),
             QStringLiteral("00001|03|0001;00002|03|0001;00003||"));
    program.Stop();
  }
};

QTEST_MAIN(SlipPrintVoucherTest)
#include "slip_print_voucher_test.moc"
