// 报出报表 in the running program (variant "xyz", the 国库 tab's 设置 menu) on a year file
// whose identification code is not set: the administrator is sent to 系统／年度文件信息,
// operator 102 (signed in through 操作环境注册, holding the right to report) is told that
// the administrator sets the code; neither gets a question or the export dialog.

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
#include "when_shown.h"

class ReportOutTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void withoutAnIdentificationCodeNothingIsReported() {
    progtest::ProgramFixture program(*home_, "xyz");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/上报单位", 1280, 800));
    CBudgetAppGui& app = program.App();
    CQvMainFrm* frame = program.Frame();
    app.GetYearDatabase()->Execute("Insert Into OPR(OPNO,NA,PSD) Values('102','张会计','')");
    qvtest::GrantRights(app, app.GetRightsText() + " " + ModuleRightCode(1, "41") + " ");
    // Any other dialog that opens (a question box, the export file dialog) is noted and shut.
    qvtest::UnexpectedDialogs dialogs([](QDialog* d) { return qobject_cast<COpenYearFileDlg*>(d) != nullptr; });
    const std::string refused = "本单位的标识码尚未输入，不能报出数据！\n";

    // The administrator is sent to the dialog that sets the code.
    QVERIFY(qvtest::ClickTemplateTab(frame, QStringLiteral("国库")));
    program.Ui().texts.clear();
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), 43813));
    QCOMPARE(program.Ui().texts,
             std::vector<std::string>{refused + "　　请使用“系统／年度文件信息”菜单功能，输入本单位的标识码，"
                                                "标识码一般由接受数据的单位给定。"});

    // Operator 102 signs in and is told who sets it.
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
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), 43813));
    QCOMPARE(program.Ui().texts,
             std::vector<std::string>{refused + "　　标识码由系统管理员（101）在“系统／年度文件信息”中输入，"
                                                "请与系统管理员联系；标识码一般由接受数据的单位给定。"});
    QCOMPARE(dialogs.titles, QStringList{});
    program.Stop();
  }
};

QTEST_MAIN(ReportOutTest)
#include "report_out_test.moc"
