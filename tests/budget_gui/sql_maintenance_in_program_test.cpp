// SQL data maintenance in the program: a statement that runs for long shows the wait
// box while the windows go on; its "取消" stops the statement, which is rolled back and
// says so, and the dialog takes the next statement.

#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "shell/gui/sql_maintenance_dlg.h"
#include "shell/system_commands.h"

namespace {

constexpr int kExtraRows = 80;

// Every row of SysCsTab changed, each after a count over a three-fold join of the table:
// seconds of work on the rows of the test's year file.
const QString kHeavyStatement = QStringLiteral(
    "Update SysCsTab Set CsVal='x' Where (Select Count(*) From SysCsTab a, SysCsTab b, SysCsTab c "
    "Where a.CsN+b.CsN+c.CsN<=SysCsTab.CsN) >= 0");

std::string TableState(CQvDatabase* db) {
  return SqlString(db, "Select Str(Count(*)) & '/' & Str(Sum(Len(CsVal))) & '/' & Max(CsVal) From SysCsTab");
}

QPushButton* ButtonNamed(QWidget* dlg, const QString& text) {
  for (QPushButton* b : dlg->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

}  // namespace

class SqlMaintenanceInProgramTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void aLongStatementIsStoppedFromItsWaitBox() {
    progtest::YearFileSpec spec;
    spec.folder = dir_.File("home") + "/Quvane数据/维护单位";
    spec.fill = [](CQvDatabase& db) {
      ScopedTransaction rows(db);
      for (int i = 0; i < kExtraRows; ++i)
        db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(7001,?,'行','原值')", {i});
      rows.Commit();
    };
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "bmd");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    CQvDatabase* db = program.App().GetYearDatabase();
    const std::string before = TableState(db);

    bool boxSeen = false;   // shown, with "取消", while the statement ran
    bool menuOpened = true;  // the main window's menu opened meanwhile
    bool closed = false;
    const auto policy = [&](QWidget* w) {
      if (auto* dlg = qobject_cast<CSqlMaintenanceDlg*>(w)) {
        progtest::TypeText(dlg->StatementEdit(), kHeavyStatement);
        QTest::keyClick(dlg->StatementEdit(), Qt::Key_Return);  // runs until it is stopped
        QTest::mouseClick(ButtonNamed(dlg, QStringLiteral("&X.关闭")), Qt::LeftButton);
        closed = !dlg->isVisible();
        return true;
      }
      if (w->objectName() == QStringLiteral("CWaitBox")) {
        QPushButton* cancel = ButtonNamed(w, QStringLiteral("取消"));
        boxSeen = w->isVisible() && cancel != nullptr && cancel->isEnabled() && db->TransactionDepth() == 1;
        // A click on the main window's menu, through the window as the window system
        // sends it, starts nothing while the statement runs.
        QMenuBar* bar = program.Frame()->menuBar();
        for (QAction* title : bar->actions())
          if (title->text() == QStringLiteral("系统(&X)"))
            QTest::mouseClick(program.Frame()->windowHandle(), Qt::LeftButton, {},
                              bar->mapTo(program.Frame(), bar->actionGeometry(title).center()));
        menuOpened = QApplication::activePopupWidget() != nullptr;
        if (const QByteArray shots = qgetenv("QV_SHOT_DIR"); !shots.isEmpty())
          w->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/sql_maintenance_wait_box.png"));
        if (cancel != nullptr) QTest::mouseClick(cancel, Qt::LeftButton);
        return true;
      }
      return false;
    };
    QVERIFY(program.ClickMenuEntry(QStringLiteral("系统(&X)"), qvcmd::kSqlMaintenance, policy));
    QVERIFY2(boxSeen, "the wait box with 取消 came up while the statement ran");
    QVERIFY2(!menuOpened, "the main window's menu stayed shut while the statement ran");
    QVERIFY(closed);
    QCOMPARE(program.Ui().texts, std::vector<std::string>{"SQL语句已停止执行，数据没有改变。"});
    QCOMPARE(TableState(db), before);
    QCOMPARE(db->TransactionDepth(), 0);
    program.Stop();
  }
};

QTEST_MAIN(SqlMaintenanceInProgramTest)
#include "sql_maintenance_in_program_test.moc"
