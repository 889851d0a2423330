// "建立新年度数据文件 ..." from the 系统 menu of a program signed in on 2026: 2027 typed,
// 新建 clicked and its question answered 是. When the dialog says "… 创建成功！" and asks
// about the carry-over, the year already stands under its own name, whichever way the
// person then answers; answered 是, it holds the carried data once "结转完毕！" is said, and
// the new year is listed in the dialog either way.

#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "shell/gui/new_year_file_dlg.h"
#include "shell/system_commands.h"
#include "ui/valid_edit.h"
#include "menu_input.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

QPushButton* Button(QWidget* dialog, const QString& text) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

void Shot(QWidget* w, const QString& name) {
  if (const char* shots = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(shots) + "/" + name);
}

}  // namespace

class NewYearInProgramTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void theYearStandsUnderItsNameWhenItIsSaidToBeMade_data() {
    QTest::addColumn<bool>("carry");
    QTest::newRow("no carry-over (否)") << false;
    QTest::newRow("carry-over (是)") << true;
  }
  void theYearStandsUnderItsNameWhenItIsSaidToBeMade() {
    QFETCH(bool, carry);
    progtest::YearFileSpec spec;
    spec.folder = dir_.File(carry ? "home/Quvane数据/结转单位" : "home/Quvane数据/新年单位");
    // A row the carry-over takes along (the report tables come with "报表表样").
    spec.fill = [](CQvDatabase& db) {
      db.Execute("Insert Into bbInfo(nNo,sNa,sCopyRight,sWritePsd,sReadPsd,nRowNum,nColNum) "
                 "Values(7,'收支表','','','',1,1)");
    };
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "bmd");
    QVERIFY(program.Start(file, progtest::kAdministrator));
    program.Ui().answers.push_back(true);  // 真的要在…位置下建立2027年的数据文件吗？
    program.Ui().realQuestions = true;      // the carry-over question answered on its box
    const std::string made = spec.folder + "/2027.bmd";

    QString question;
    bool stood = false;
    QStringList listed;
    qvtest::WhenShown<CNewYearFileDlg>([&](CNewYearFileDlg* dlg) {
      qvtest::WhenShown<QMessageBox>([&](QMessageBox* box) {
        question = box->text();
        stood = std::filesystem::is_regular_file(made);
        Shot(box, QStringLiteral("new-year-made.png"));
        QTest::mouseClick(box->button(carry ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
      });
      dlg->YearEdit()->setFocus(Qt::TabFocusReason);
      QTest::keyClicks(dlg->YearEdit(), QStringLiteral("2027"));
      QTest::mouseClick(dlg->NewButton(), Qt::LeftButton);
      for (int i = 0; i < dlg->YearList()->count(); ++i) listed << dlg->YearList()->item(i)->text();
      QTest::mouseClick(Button(dlg, QStringLiteral("&X.关闭")), Qt::LeftButton);
    });
    QVERIFY(qvtest::ClickMenuCommand(program.Frame()->menuBar(), qvcmd::kNewYearFile));
    QCOMPARE(question, QString::fromStdString("年度文件“" + spec.folder + "/2027.bmd” 创建成功！\n\n要执行2026─→2027年数据结转吗？"));
    QVERIFY2(stood, "the year was said to be made before it stood under its name");
    QCOMPARE(listed, QStringList({"2026", "2027"}));
    QVERIFY(std::filesystem::is_regular_file(made));
    CQvDatabase db;
    QVERIFY(OpenDatabase(&db, made));
    QCOMPARE(SqlLong(&db, "Select Count(*) From bbInfo Where nNo=7"), carry ? 1L : 0L);
    const std::vector<std::string>& said = program.Ui().texts;
    QCOMPARE(std::count(said.begin(), said.end(), std::string("结转完毕！")), carry ? 1L : 0L);
    program.Stop();
  }
};

QTEST_MAIN(NewYearInProgramTest)
#include "new_year_in_program_test.moc"
