// The generate-voucher and month-closing dialogs in the treasury program on a year file of
// 2026, offscreen.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTextBlock>
#include <QtTest>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "accounting/gui/gen_voucher_dlg.h"
#include "accounting/gui/month_close_dlg.h"
#include "accounting/voucher_class.h"
#include "accounting/voucher_rules.h"
#include "accounting/voucher_store.h"
#include "accounting_program.h"
#include "foundation/db/qv_database.h"
#include "scratch_home_test_case.h"
#include "ui/qv_application.h"
#include "ui/valid_edit.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

using acctest::kTreasury;
using acctest::Said;

constexpr int kMonthClose = 43506;  // 设置 > 结账...

// A module's dialog: one debit and one credit line of its data.
class TestGenDlg : public CGenVoucherDlg {
 public:
  using CGenVoucherDlg::CGenVoucherDlg;
  using CGenVoucherDlg::description;
  bool GenerateLines() override {
    for (auto [account, direction] : {std::pair{"1001", 1}, std::pair{"2001", -1}}) {
      CVoucherLine l;
      l.MRY = "收到拨款";
      l.KNO = account;
      l.F = direction;
      l.MY = 250;
      lines.push_back(l);
    }
    return true;
  }
  bool AfterSave() override {
    ++afterSaves;
    return true;
  }
  int afterSaves = 0;
};

// The voucher classes given and the accounts 1001 and 2001.
std::function<void(CQvDatabase&)> Fill(std::vector<CCodeNamePair> classes) {
  return [classes = std::move(classes)](CQvDatabase& db) {
    for (const CCodeNamePair& c : classes) QVERIFY(qvacc::AddVoucherClass(c, db));
    for (const char* code : {"1001", "2001"})
      db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP) Values(?,'科目',1,'0')", {code});
  };
}

const std::vector<CCodeNamePair> kTwoClasses = {{"1", "收款"}, {"2", "付款"}};

void ClickOk(CGenVoucherDlg& dlg) { QTest::mouseClick(dlg.OkButton(), Qt::LeftButton); }

}  // namespace

// The generate-voucher dialog is the base of the modules' dialogs and has no door of its
// own: each test opens a module's dialog of its own over the running program's year file.
class AccountingDialogsTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private:
  // The year file of the running test function, in a folder of its own.
  std::string YearFile(std::vector<CCodeNamePair> classes = kTwoClasses) {
    return acctest::YearFile(dir_.File(std::string("home/账套/") + QTest::currentTestFunction()),
                             Fill(std::move(classes)));
  }

 private slots:
  void aGeneratedVoucherIsSavedAndAnnounced() {
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(YearFile(), progtest::kEveryRightOperator));
    ScriptedQtServices& ui = program.Ui();
    TestGenDlg dlg(*program.App().GetYearDatabase(), "03", "生成拨款凭证", program.Frame());
    dlg.show();
    QVERIFY(qvtest::WaitExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("生成拨款凭证"));
    QCOMPARE(dlg.YearEdit()->text(), QStringLiteral("2026"));
    QCOMPARE(dlg.MonthEdit()->text(), QStringLiteral("03"));
    QCOMPARE(dlg.NumberEdit()->text(), QStringLiteral("1001"));
    // The number takes the characters of the file's class codes only: the x is refused.
    qvtest::TypeInto(dlg.NumberEdit(), QStringLiteral("1x01"));
    QCOMPARE(dlg.NumberEdit()->text(), QStringLiteral("101"));
    qvtest::TypeInto(dlg.NumberEdit(), QStringLiteral("1001"));

    ui.texts.clear();
    ClickOk(dlg);  // no day, no attachments
    QCOMPARE(Said(ui.texts), QStringLiteral("日期不合适！"));
    QVERIFY(dlg.isVisible());
    ui.texts.clear();
    qvtest::TypeInto(dlg.DayEdit(), QStringLiteral("15"));
    qvtest::TypeInto(dlg.AttachmentsEdit(), QStringLiteral("2"));
    ClickOk(dlg);
    QCOMPARE(Said(ui.texts), QStringLiteral("凭证生成完毕！"));
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.afterSaves, 1);
    CVoucherHead head;
    QCOMPARE(qvacc::LoadVoucherHead("03", "1001", head, *program.App().GetYearDatabase()), 1);
    QCOMPARE(head.T + "|" + std::to_string(head.PN) + "|" + head.OPP, std::string("20260315|2|102"));
  }

  // A module's explanation of short lines shows each of them whole: the dialog widens for
  // the longest. One of paragraphs wraps in the dialog's own width.
  void everyLineOfTheExplanationShowsWhole() {
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(YearFile(), progtest::kEveryRightOperator));
    auto shown = [&](const std::string& description) {
      auto dlg = std::make_unique<TestGenDlg>(*program.App().GetYearDatabase(), "03", "生成拨款凭证", program.Frame());
      dlg->description = description;
      dlg->show();
      return qvtest::WaitExposed(dlg.get()) ? std::move(dlg) : nullptr;
    };
    const auto lines = shown(
        "根据被选择单据生成如下记账凭证：\r\n　　借：一般(基金)预算支出\r\n　　    贷：未支付预算(基金)额度\r\n"
        "    这里借方科目是单据中录入的会计科目\r\n    贷方科目是单据中预算科目对应的未支付预算(基金)额度科目");
    QVERIFY(lines != nullptr);
    int count = 0;
    for (QTextBlock b = lines->DescriptionText()->document()->begin(); b.isValid(); b = b.next()) {
      if (b.text().trimmed().isEmpty()) continue;
      ++count;
      QVERIFY2(b.lineCount() == 1, qPrintable(b.text()));
    }
    QCOMPARE(count, 5);
    if (const char* shots = std::getenv("QV_SHOT_DIR"))
      lines->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/gen-voucher-long-explanation.png"));
    lines->close();

    const auto plain = shown(std::string());
    const auto paragraphs = shown(std::string("　　此处提供生成固定资产折旧凭证，折旧的计提根据固定资产卡片，影响折旧数额的因素有") +
                                  "固定资产的折旧方法、原值、残值、使用年限(或总工作量)、折旧计提期等。");
    QVERIFY(plain != nullptr && paragraphs != nullptr);
    QCOMPARE(paragraphs->width(), plain->width());
    QVERIFY(lines->width() > plain->width());
  }

  void theLargestNumberButtonProposesTheTypedClassesNext() {
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(YearFile(), progtest::kEveryRightOperator));
    CVoucherHead h;
    h.T = "20260401";
    h.TT = "04";
    h.CER = "2001";
    QVERIFY(qvacc::SaveVoucher(h, *program.App().GetYearDatabase()));
    ScriptedQtServices& ui = program.Ui();
    ui.texts.clear();
    TestGenDlg dlg(*program.App().GetYearDatabase(), "03", "", program.Frame());
    dlg.show();
    QVERIFY(qvtest::WaitExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("生成会计记账凭证"));
    qvtest::TypeInto(dlg.NumberEdit(), QStringLiteral("2007"));
    qvtest::TypeInto(dlg.MonthEdit(), QStringLiteral("4"));
    QTest::mouseClick(dlg.MaxNumberButton(), Qt::LeftButton);
    QCOMPARE(dlg.NumberEdit()->text(), QStringLiteral("2002"));
    QCOMPARE(dlg.MonthEdit()->text(), QStringLiteral("04"));
    QVERIFY2(ui.texts.empty(), qPrintable(Said(ui.texts)));
    QTest::mouseClick(journey::Button(&dlg, QStringLiteral("取消(X)")), Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
  }

  // The number proposed for the dialog's month follows a month typed over it, as the
  // voucher window's does: March has 1001 to 1003 (1004 proposed), April 1001 and 1002,
  // so April gets 1003 and the voucher is stored there. A number typed by the person
  // stays whatever the month.
  void theProposedNumberFollowsTheMonthTyped() {
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(YearFile(), progtest::kEveryRightOperator));
    CQvDatabase& db = *program.App().GetYearDatabase();
    for (const auto& [month, number] : {std::pair{"03", "1001"}, {"03", "1002"}, {"03", "1003"}, {"04", "1001"},
                                        {"04", "1002"}}) {
      CVoucherHead h;
      h.T = std::string("2026") + month + "01";
      h.TT = month;
      h.CER = number;
      QVERIFY(qvacc::SaveVoucher(h, db));
    }
    ScriptedQtServices& ui = program.Ui();
    TestGenDlg dlg(db, "03", "", program.Frame());
    dlg.show();
    QVERIFY(qvtest::WaitExposed(&dlg));
    QCOMPARE(dlg.NumberEdit()->text(), QStringLiteral("1004"));
    qvtest::TypeInto(dlg.MonthEdit(), QStringLiteral("04"));
    QCOMPARE(dlg.NumberEdit()->text(), QStringLiteral("1003"));
    qvtest::TypeInto(dlg.DayEdit(), QStringLiteral("15"));
    qvtest::TypeInto(dlg.AttachmentsEdit(), QStringLiteral("0"));
    ui.texts.clear();
    ClickOk(dlg);
    QCOMPARE(Said(ui.texts), QStringLiteral("凭证生成完毕！"));
    CVoucherHead head;
    QCOMPARE(qvacc::LoadVoucherHead("04", "1003", head, db), 1);

    TestGenDlg own(db, "03", "", program.Frame());
    own.show();
    QVERIFY(qvtest::WaitExposed(&own));
    qvtest::TypeInto(own.NumberEdit(), QStringLiteral("1009"));
    qvtest::TypeInto(own.MonthEdit(), QStringLiteral("05"));
    QCOMPARE(own.NumberEdit()->text(), QStringLiteral("1009"));
    QTest::mouseClick(journey::Button(&own, QStringLiteral("取消(X)")), Qt::LeftButton);
  }

  void aNumberOfADoubleByteClassIsTypedAndSaved() {
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(YearFile({{"记", "记账"}}), progtest::kEveryRightOperator));
    ScriptedQtServices& ui = program.Ui();
    TestGenDlg dlg(*program.App().GetYearDatabase(), "03", "", program.Frame());
    dlg.show();
    QVERIFY(qvtest::WaitExposed(&dlg));
    QCOMPARE(dlg.NumberEdit()->text(), QStringLiteral("记01"));
    qvtest::TypeInto(dlg.NumberEdit(), QStringLiteral("记07"));
    QCOMPARE(dlg.NumberEdit()->text(), QStringLiteral("记07"));
    qvtest::TypeInto(dlg.DayEdit(), QStringLiteral("15"));
    qvtest::TypeInto(dlg.AttachmentsEdit(), QStringLiteral("0"));
    ui.texts.clear();
    ClickOk(dlg);
    QCOMPARE(Said(ui.texts), QStringLiteral("凭证生成完毕！"));
    CVoucherHead head;
    QCOMPARE(qvacc::LoadVoucherHead("03", "记07", head, *program.App().GetYearDatabase()), 1);
  }

  void theMonthCloseDialogOffersTheNextMonthAndClosesIt() {
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(YearFile(), progtest::kEveryRightOperator));
    ScriptedQtServices& ui = program.Ui();
    CQvDatabase& db = *program.App().GetYearDatabase();
    QVERIFY(program.SelectTab(kTreasury));
    int result = -1;
    qvtest::WhenShown<CMonthCloseDlg>([&](CMonthCloseDlg* dlg) {
      QCOMPARE(dlg->MonthText()->text(), QStringLiteral("2026 年 01 月"));
      QCOMPARE(dlg->windowTitle(), QStringLiteral("Quvane软件"));
      ui.answers.push_back(true);
      QTest::mouseClick(dlg->OkButtonOfDialog(), Qt::LeftButton);
      result = dlg->result();
    });
    QVERIFY(journey::ClickMenu(program.Frame(), QStringLiteral("设置(&S)"), kMonthClose));
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(qvacc::ClosedMonths(db), 1);

    // With December closed the dialog says so and does not stay, and the command is over:
    // a dialog still waiting for its end after the deadline of an input is ended here and
    // noted.
    db.Execute("Update SysTab Set MM=12");
    ui.texts.clear();
    bool waiting = false;
    QTimer late;
    late.setSingleShot(true);
    QObject::connect(&late, &QTimer::timeout, [&] {
      for (CMonthCloseDlg* dlg : program.Frame()->findChildren<CMonthCloseDlg*>()) {
        waiting = true;
        dlg->show();  // a hidden dialog's end does not reach its loop
        dlg->done(QDialog::Rejected);
      }
    });
    late.start(qvtest::kEffectDeadlineMs);
    QVERIFY(journey::ClickMenu(program.Frame(), QStringLiteral("设置(&S)"), kMonthClose));
    late.stop();
    QVERIFY(!waiting);
    QCOMPARE(Said(ui.texts), QStringLiteral("本年度12月份已月结！"));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(program.Frame()->findChildren<CMonthCloseDlg*>().isEmpty());
    QCOMPARE(qvacc::ClosedMonths(db), 12);
  }
};

int main(int argc, char** argv) {
  qvui::CQvApplication app(argc, argv);
  AccountingDialogsTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "accounting_dialogs_test.moc"
