// The sub-account commands of the program on a signed-in year file, chosen from the menu
// bar: 43802 keeps the items, 43808 leads through the wizard to the opening balances of
// one dimension.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>

#include "budget/gui/budget_app_gui.h"
#include "doubleentry/ck_type.h"
#include "doubleentry/gui/opening_balance_wizard_dlg.h"
#include "doubleentry/gui/sub_account_item_dlg.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "first_start_script.h"
#include "foundation/db/sql_value.h"
#include "identity_app.h"
#include "menu_input.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/app_session.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/right_codes.h"
#include "app_on_year_file.h"
#include "program_fixture.h"
#include "temp_dir.h"
#include "ui/qv_application.h"
#include "ui/valid_edit.h"
#include "when_shown.h"

using qvtest::WhenModalShown;
using qvtest::WhenShown;

namespace {

// Operator 101's rights in these tests.
std::string Rights() { return ModuleRightCode(1, "11") + " " + ModuleRightCode(1, "12") + " "; }

// The module's tables with items, a multi-dimensional account and its opening row.
void Seed() {
  // The year file must already be open here, which is why both tests call this only after their
  // program has started.
  CQvDatabase& db = *GetYearDatabase();
  GetDoubleEntryDataType()->OpenTables(db);  // the sign-in the test skips
  // Account 5901 marks a file that is already seeded, so a repeated call adds no second set of
  // rows.
  if (SqlLong(&db, "Select Count(*) From Subt Where KNO='5901'") > 0) return;
  // Group 0 with two-digit codes (the treasury module's default first level has three).
  (void)GetDoubleEntryDataType()->ChangeLevelLengthStored(db, 0, 0, 2);
  // Items 001 and 002 take the first two codes of group 0, so 03 is the next one a new item can be
  // offered.
  db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('001','甲','','')");
  db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('002','乙','','')");
  // Only K0 is filled, with group 0, so the account has a single dimension for the wizard to
  // offer.
  db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
             "Values('5901','多维',1,'a','0','','0',1,0,'0','','','','')");
  // The opening row books 250 with F = 1 on item 002; as the account's only posting it alone makes
  // up the total read in the wizard test.
  db.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
             "Values('20260101','',0,'期 初 余 额','5901','002','','','','',1,250,0,'4','01','101','0','0','0')");
}

}  // namespace

// Both tests share the scratch home but open different year files, so item 003 added by the first
// is never seen by the second.
class SubAccountCommandsTest : public QObject {
  Q_OBJECT

 private:
  using Program = progtest::BasicProgramFixture<ScriptedServices, AppOnYearFile>;
  // Declared before home_, which is built on it, so the directory is destroyed last.
  TempDir dir_;
  std::unique_ptr<ScratchHome> home_;
  std::string year_;

 private slots:
  void initTestCase() {
    home_ = std::make_unique<ScratchHome>(dir_);
    year_ = dir_.File("home/账套/2026.bmd");
    // The maker is local to this function and is gone before a test builds its own program.
    BudgetIdentityApp maker;
    QVERIFY(maker.MakeYearFile(year_, 2026));
  }
  void cleanupTestCase() { home_.reset(); }

  void theTableAddsTheProposedCode() {
    Program program(*home_, "bmd", [this] { return std::make_unique<AppOnYearFile>(year_, Rights()); });
    QVERIFY(program.StartSignedIn());
    ScriptedServices& ui = program.Ui();
    AppOnYearFile& app = program.App();
    Seed();
    QCOMPARE(app.CommandState(43802), 1);
    QCOMPARE(app.CommandState(43811), 0);  // right "40" missing
    QString title, proposed, rowsAfter;
    // Tells the second item dialog from the first: it turns true only once accept() has closed the
    // first, and stays false if the entry was refused.
    bool firstSaved = false;
    // Each handler is set up before the click that opens its dialog, from the outermost dialog
    // inwards.
    WhenShown<CSubAccountTableDlg>([&](CSubAccountTableDlg* table) {
      title = table->windowTitle();
      WhenShown<CSubAccountItemDlg>([&](CSubAccountItemDlg* item) {
        proposed = item->CodeEdit()->text();
        item->NameEdit()->setText(QStringLiteral("丙"));
        // The new command repeats: the next entry is cancelled.
        WhenModalShown([&](QWidget* w) { return firstSaved && qobject_cast<CSubAccountItemDlg*>(w) != nullptr; },
                       [&](QWidget* w) {
                         // Read while the repeated entry is open, when the saved item is already
                         // listed: 001, 002 and the new one make 3.
                         rowsAfter = QString::number(table->List()->topLevelItemCount());
                         static_cast<QDialog*>(w)->reject();
                         // The close is queued so that the rejected item dialog can finish first;
                         // with the table as context, the timer is dropped if the table is gone.
                         QTimer::singleShot(0, table, [table] { table->CloseButton()->click(); });
                       });
        item->accept();
        firstSaved = !item->isVisible();
      });
      table->NewButton()->click();
    });
    QVERIFY(qvtest::ClickMenuCommand(program.Frame()->menuBar(), 43802));
    QCOMPARE(title, QStringLiteral("多维子目科目表"));
    QCOMPARE(proposed, QStringLiteral("03"));
    QCOMPARE(rowsAfter, QStringLiteral("3"));
    // The stored number is the group digit followed by the code: 0 and 03 give 003.
    QCOMPARE(SqlString(GetYearDatabase(), "Select Max(NA) From PRG Where KNO='003'"), std::string("丙"));
    QVERIFY(ui.shown.empty());
    program.Stop();
  }

  void theWizardLeadsToTheBalancesOfADimension() {
    // The wizard is the treasury module's 设置 → 录入子目期初余额 (the budget-only
    // program has no tab that shows it): a treasury year file, the operator holding every
    // right signed in through the dialog.
    progtest::YearFileSpec spec;
    spec.variant = "xyz";
    spec.folder = dir_.File("home/国库账套");
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    progtest::BasicProgramFixture<ScriptedServices> program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    Seed();
    QVERIFY(program.SelectTab(QStringLiteral("国库")));
    QString direction, amount, caption;
    bool totalShown = false;
    int wizards = 0;
    // A named std::function, because the handler sets itself up again: the wizard returns after
    // the table closes, and the second showing is rejected to end the round.
    std::function<void(COpeningBalanceWizardDlg*)> onWizard = [&](COpeningBalanceWizardDlg* wizard) {
      if (++wizards > 1) {
        wizard->reject();
        return;
      }
      wizard->AccountEdit()->setText(QStringLiteral("5901"));
      // setText() does not emit textEdited, so the signal is sent by hand as if the user had
      // typed.
      emit wizard->AccountEdit()->textEdited(wizard->AccountEdit()->text());
      QCOMPARE(wizard->ColumnCombo()->count(), 1);
      wizard->ColumnCombo()->setCurrentIndex(0);
      // Likewise, setCurrentIndex() does not emit activated, which Qt keeps for a user's choice.
      emit wizard->ColumnCombo()->activated(0);
      WhenShown<CSubAccountTableDlg>([&](CSubAccountTableDlg* table) {
        // isVisibleTo() asks about the row relative to the table, whatever the state of the
        // table's own window.
        totalShown = table->TotalRow()->isVisibleTo(table);
        direction = table->TotalDirectionLabel()->text();
        amount = table->TotalAmountLabel()->text();
        // The caption is recognised by its closing full-width colon; if several labels matched,
        // the last would count.
        for (QLabel* label : table->TotalRow()->findChildren<QLabel*>())
          if (label->text().endsWith(QStringLiteral("："))) caption = label->text();
        // Must be waiting before the table closes, since closing it brings the wizard back.
        WhenShown<COpeningBalanceWizardDlg>(onWizard);
        table->CloseButton()->click();
      });
      wizard->accept();
    };
    WhenShown<COpeningBalanceWizardDlg>(onWizard);
    QVERIFY(qvtest::ClickMenuCommand(program.Frame()->menuBar(), 43808));
    QCOMPARE(wizards, 2);
    QVERIFY(totalShown);
    QCOMPARE(caption, QStringLiteral("年初余额合计："));
    QCOMPARE(direction, QStringLiteral("借"));
    QCOMPARE(amount, QStringLiteral("250.00"));
    program.Stop();
  }
};

int main(int argc, char** argv) {
  // Constructed before the test object, so the application exists for the test's whole life.
  qvui::CQvApplication app(argc, argv);
  SubAccountCommandsTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "sub_account_commands_test.moc"
