// The income file chooser of 设置 → 载入上级提供的收入数据 under an X server with a window
// manager (Xvfb and openbox, started by the test; it skips, saying why, where either cannot
// run): it proposes the file loaded last, and a name typed by a person replaces the
// proposed one.

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QtTest>

#include "accounting/voucher_class.h"
#include "foundation/db/qv_database.h"
#include "income_side.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "treasury/gui/income_dlgs.h"
#include "treasury/income_file.h"
#include "treasury_program.h"
#include "wait_for.h"
#include "x11_window_manager.h"

namespace {

x11test::WindowManagerDisplay* gDisplay = nullptr;

using treasurytest::Program;

// An income file of month 05 with one row.
bool MakeIncomeFile(const std::string& path) {
  CQvDatabase income;
  if (!CreateDatabase(&income, path)) return false;
  income.Execute("Create Table Xjsr(KNO Char(16),MY Double)");
  income.Execute("Insert Into Xjsr(KNO,MY) Values('0101',12.5)");
  return true;
}

}  // namespace

class IncomeFileChooserWmTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void aTypedNameReplacesTheProposedOne() {
    if (!gDisplay->Ok()) QSKIP(gDisplay->Why().c_str());
    const std::string old = dir_.File("05_old.xjsr");
    const std::string typed = "05_new.xjsr";
    QVERIFY(MakeIncomeFile(old));
    QVERIFY(MakeIncomeFile(dir_.File(typed)));
    const std::string file = treasurytest::YearFile(dir_, "xyz", "载入收入", [&old](CQvDatabase& db) {
      InsertIncomeSide(db);
      (void)qvacc::AddVoucherClass({"1", "转账"}, db);
      db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)",
                 {qvtreasury::kIncomeFileSettingCode, qvtreasury::kIncomeFileSetting,
                  qvtreasury::kIncomeFileSettingName, old});
    });
    QVERIFY(!file.empty());
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    QString proposed, inBox;
    bool loaded = false;
    const progtest::DialogPolicy policy = [&](QWidget* w) {
      if (auto* files = qobject_cast<QFileDialog*>(w)) {
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) return false;
        proposed = name->text();
        // The keys go where the window system sends them: to the widget with the focus.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClicks(focus != nullptr ? focus : files, QString::fromStdString(typed));
        inBox = name->text();
        QTest::keyClick(name, inBox == QString::fromStdString(typed) ? Qt::Key_Return : Qt::Key_Escape);
        return true;
      }
      auto* dlg = qobject_cast<CLoadIncomeDlg*>(w);
      if (dlg == nullptr) return false;
      loaded = true;
      dlg->reject();
      return true;
    };
    QVERIFY(treasurytest::ChooseSetting(program, CZysDataType::kLoadIncomeCommand, policy));
    QCOMPARE(proposed, QStringLiteral("05_old.xjsr"));
    QCOMPARE(inBox, QString::fromStdString(typed));
    QVERIFY2(loaded, program.Ui().Texts().empty() ? "" : program.Ui().Texts().back().c_str());
    program.Stop();
  }
};

int main(int argc, char** argv) {
  x11test::WindowManagerDisplay display;
  gDisplay = &display;
  x11test::UseForQt(display);
  QApplication app(argc, argv);
  IncomeFileChooserWmTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "income_file_chooser_wm_test.moc"
