// Dialogs 866 and 867 of the interest table in the running program ("xyz", operator 102)
// on a year file of 2026: 利息计算表 from the 国库 tab asks its conditions in 866 (refused
// input with its message and focus, the rate shown in another unit, what OK hands to the
// table); 867, the posting of the interest, with every field needed and an open month.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <cstdlib>

#include "books/gui/interest_dlgs.h"
#include "books/interest_doc.h"
#include "docframe/gui/form_child_frm.h"
#include "foundation/db/qv_database.h"
#include "answering.h"
#include "journey_steps.h"
#include "scratch_home_test_case.h"
#include "wait_for.h"

namespace {

using journey::TypeOver;

QLineEdit* EditOf(QWidget* w) { return qobject_cast<QLineEdit*>(w); }

void Shot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(dir) + "/" + name + ".png");
}

// A radio button clicked on its round box.
void ClickRoundBox(QWidget* radio) { QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2)); }

// Messages with the caption they were shown under.
class CaptionServices : public progtest::FixtureServices {
 public:
  void Message(const std::string& text, const std::string& caption, MessageIcon icon) override {
    FixtureServices::Message(text, caption, icon);
    captions.push_back(caption);
  }
  std::vector<std::string> captions;
};

using Program = progtest::BasicProgramFixture<CaptionServices>;

}  // namespace

class InterestDialogsTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private:
  std::unique_ptr<Program> program_;

  // The program signed in as 102 on a year file with the accounts 1001, 1002 and 1002-01 and
  // a reviewed line of 500 on 1002-01 (a year without one has no interest to work out);
  // `closedMonths` months closed.
  void StartProgram(int closedMonths) {
    static int files = 0;
    progtest::YearFileSpec spec;
    spec.variant = "xyz";
    spec.folder = dir_.File("home/账套" + std::to_string(++files));
    spec.fill = [closedMonths](CQvDatabase& db) {
      for (const char* code : {"1001", "1002", "1002-01"})
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values(?,'科目',1,'0','0')", {code});
      db.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                 "Values('20260110','0001',1,'','存款','1002-01',1,500,0,'4','01','101','0','0')");
      if (closedMonths > 0) db.Execute("Update SysTab Set MM=?", {closedMonths});
    };
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    program_ = std::make_unique<Program>(*home_, "xyz");
    QVERIFY(program_->Start(file, progtest::kEveryRightOperator));
  }

  // A click on the dialog's OK; the messages it said since the last one.
  std::vector<std::string> ClickOk(QAbstractButton* ok) {
    program_->Ui().texts.clear();
    program_->Ui().captions.clear();
    QTest::mouseClick(ok, Qt::LeftButton);
    return program_->Ui().texts;
  }

  void RefuseThenAcceptConditions(CInterestConditionDlg* dlg) {
    QVERIFY(!dlg->Control(1054)->isVisible());
    QVERIFY(dlg->Control(1052)->isVisible());
    // The masks keep letters out of the date fields.
    TypeOver(EditOf(dlg->Control(1105)), QStringLiteral("0a"));
    QCOMPARE(EditOf(dlg->Control(1105))->text(), QString("0"));
    QCOMPARE(ClickOk(dlg->OkButton()), std::vector<std::string>{"起息日的年度不合理，请重输!"});
    QVERIFY(dlg->isVisible());
    QCOMPARE(program_->Ui().captions, std::vector<std::string>{"Quvane软件"});
    QCOMPARE(QApplication::focusWidget(), dlg->Control(1105));
    TypeOver(EditOf(dlg->Control(1105)), QStringLiteral("2026"));
    TypeOver(EditOf(dlg->Control(1202)), QStringLiteral("30"));
    TypeOver(EditOf(dlg->Control(1201)), QStringLiteral("02"));
    QCOMPARE(ClickOk(dlg->OkButton()), std::vector<std::string>{"起息日的日不合理，请重输!"});
    TypeOver(EditOf(dlg->Control(1201)), QStringLiteral("01"));
    TypeOver(EditOf(dlg->Control(1211)), QStringLiteral("9"));
    QCOMPARE(ClickOk(dlg->OkButton()), std::vector<std::string>{"指定账户不存在，请重输!"});
    TypeOver(EditOf(dlg->Control(1211)), QStringLiteral("1002"));

    // Daily to yearly shows 360 times the rate, and back.
    auto* units = qobject_cast<QComboBox*>(dlg->Control(1000));
    journey::Choose(units, units->itemText(2));
    QCOMPARE(EditOf(dlg->Control(1206))->text(), QString("108"));
    ClickRoundBox(dlg->Control(1210));
    ClickRoundBox(dlg->Control(1208));
    QVERIFY(qobject_cast<QRadioButton*>(dlg->Control(1210))->isChecked());
    QVERIFY(qobject_cast<QRadioButton*>(dlg->Control(1208))->isChecked());
    Shot(dlg, "interest_condition_dlg");
    QCOMPARE(ClickOk(dlg->OkButton()), std::vector<std::string>{});
    QVERIFY(!dlg->isVisible());
  }

 private slots:
  void cleanup() { program_.reset(); }

  void conditionsRefuseBadInputAndConvertTheRate() {
    StartProgram(0);
    bool answered = false;
    QMdiSubWindow* window = program_->OpenEntry(
        QStringLiteral("国库"), QStringLiteral("利息计算表"),
        Answering<CInterestConditionDlg>([this](auto* dlg) { RefuseThenAcceptConditions(dlg); }, answered));
    QVERIFY(answered);
    auto* frame = qobject_cast<CFormChildFrm*>(window);
    QVERIFY(frame != nullptr);
    auto* table = dynamic_cast<CQvxmDoc3*>(frame->Document());
    QVERIFY(table != nullptr);
    const qvbooks::InterestConditions& c = table->conditions;
    QCOMPARE(c.account, std::string("1002"));
    QCOMPARE(c.startDate, std::string("20260130"));
    QVERIFY(std::abs(c.dailyRate - 0.3) < 1e-12);
    QCOMPARE(c.rateUnit, 2);
    QVERIFY(!c.debit);
    QVERIFY(!c.equalMonth);
  }

  // The program's interest table posts nothing (记账 is the item ledger's, which this
  // program does not hold), so the dialog is shown here over the program's window as the
  // posting shows it.
  void postingNeedsEveryFieldAndAnOpenMonth() {
    StartProgram(2);
    CInterestPostingDlg dlg(*program_->App().GetYearDatabase(), "20260228", program_->Frame());
    dlg.show();
    QVERIFY(qvtest::WaitExposed(&dlg));
    QCOMPARE(EditOf(dlg.Control(1230))->text(), QString("2"));
    QCOMPARE(EditOf(dlg.Control(1232))->text(), QString("利息"));
    auto* summary = EditOf(dlg.Control(1232));
    TypeOver(summary, QString());
    QVERIFY(summary->text().isEmpty());
    QVERIFY(!dlg.Control(1229)->isEnabled());
    TypeOver(summary, QStringLiteral("季度利息"));
    QTest::keyClicks(summary, "'|");
    QCOMPARE(summary->text(), QStringLiteral("季度利息"));
    QVERIFY(dlg.Control(1229)->isEnabled());
    Shot(&dlg, "interest_posting_dlg");
    QCOMPARE(ClickOk(qobject_cast<QAbstractButton*>(dlg.Control(1229))),
             std::vector<std::string>{"记账日期所在月份已月结，请重输!"});
    QVERIFY(dlg.isVisible());
    TypeOver(EditOf(dlg.Control(1230)), QStringLiteral("3"));
    TypeOver(EditOf(dlg.Control(1231)), QStringLiteral("31"));
    QCOMPARE(ClickOk(qobject_cast<QAbstractButton*>(dlg.Control(1229))), std::vector<std::string>{});
    QVERIFY(!dlg.isVisible());
    std::string date, text;
    dlg.GetValues(date, text);
    QCOMPARE(date, std::string("20260331"));
    QCOMPARE(text, std::string("季度利息"));
  }
};

QTEST_MAIN(InterestDialogsTest)
#include "interest_dlgs_test.moc"
