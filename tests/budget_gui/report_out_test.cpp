// 报出报表 in the running program (variant "xyz", the 国库 tab's 设置 menu) on a year file
// whose identification code is not set: the administrator is told where the code is
// entered and asked whether to go on; 否 opens nothing, 是 the export dialog (the office
// types the unit's code when it loads the file). Operator 102 (signed in through
// 操作环境注册, holding the right to report) is asked the same; 取消 opens nothing.

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QtTest>

#include "foundation/db/qv_database.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "shell/app_session.h"
#include "program_steps.h"
#include "shell/gui/open_year_file_dlg.h"
#include "shell/right_codes.h"
#include "shell/system_commands.h"
#include "temp_dir.h"
#include "wait_for.h"
#include "when_shown.h"

class ReportOutTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void withoutAnIdentificationCodeTheExportAsksFirst() {
    progtest::ProgramFixture program(*home_, "xyz");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/上报单位", 1280, 800));
    CBudgetAppGui& app = program.App();
    CQvMainFrm* frame = program.Frame();
    app.GetYearDatabase()->Execute("Insert Into OPR(OPNO,NA,PSD) Values('102','张会计','')");
    qvtest::GrantRights(app, app.GetRightsText() + " " + ModuleRightCode(1, "41") + " ");
    // Any other dialog that opens (the export file dialog) is noted and shut.
    qvtest::UnexpectedDialogs dialogs([](QDialog* d) { return qobject_cast<COpenYearFileDlg*>(d) != nullptr; });
    const std::string question =
        "　　请使用“系统／年度文件信息”菜单\n功能，输入本单位的标识码，标识码一般\n由接受数据的单位给定。\n"
        "　　继续吗？";

    // 否: nothing opens.
    QVERIFY(qvtest::ClickTemplateTab(frame, QStringLiteral("国库")));
    program.Ui().texts.clear();
    program.Ui().threeWayAnswers = {Answer::No};
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), 43813));
    QCOMPARE(program.Ui().texts, std::vector<std::string>{question});
    qvtest::SettleEvents();
    QCOMPARE(dialogs.titles, QStringList{});

    // 是: the export dialog comes up.
    program.Ui().texts.clear();
    program.Ui().threeWayAnswers = {Answer::Yes};
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), 43813));
    QCOMPARE(program.Ui().texts, std::vector<std::string>{question});
    QVERIFY(qvtest::WaitFor([&dialogs] { return !dialogs.titles.isEmpty(); }));
    QCOMPARE(dialogs.titles, QStringList{QStringLiteral("报出报表数据")});

    // Operator 102 signs in and is asked the same; 取消 opens nothing.
    qvtest::WhenShown<COpenYearFileDlg>([](COpenYearFileDlg* dlg) {
      QComboBox* operators = dlg->Operators();
      operators->setFocus();
      QTest::keyClicks(operators, QStringLiteral("102"));
      for (QPushButton* b : dlg->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&O.打开")) b->click();
    });
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), qvcmd::kRelogin));
    QCOMPARE(GetSession()->Environment().GetOperatorNo(), std::string("102"));
    qvtest::GrantRights(app, ModuleRightCode(1, "41") + " ");
    QVERIFY(qvtest::ClickTemplateTab(frame, QStringLiteral("国库")));
    program.Ui().texts.clear();
    program.Ui().threeWayAnswers = {Answer::Cancel};
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), 43813));
    QCOMPARE(program.Ui().texts, std::vector<std::string>{question});
    qvtest::SettleEvents();
    QCOMPARE(dialogs.titles, QStringList{QStringLiteral("报出报表数据")});
    program.Stop();
  }
};

QTEST_MAIN(ReportOutTest)
#include "report_out_test.moc"
