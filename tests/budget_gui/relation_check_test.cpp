// An operator holding right 0003 opens 文件 → "数据关系检测...", presses "&S.检测" and
// the three topics of the year file show whether their relations hold.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "budget/gui/budget_app_gui.h"
#include "first_start_script.h"
#include "formula/gui/data_relation_dlg.h"
#include "formula/gui/relation_topic_list_ctrl.h"
#include "formula/relation_topics.h"
#include "foundation/db/qv_database.h"
#include "scratch_home_test_case.h"
#include "scripted_services.h"
#include "shell/gui/open_year_file_dlg.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/system_commands.h"
#include "program_fixture.h"
#include "temp_dir.h"
#include "ui/program_icons.h"

using qvtest::WhenShown;

namespace {

// QIcon has no equality operator, so icons are compared as 16×16 images, pixel by pixel.
QImage Picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

// Matches the whole text, trailing dots included, among the menu's own actions and not those of
// submenus; null when none matches.
QAction* FileMenuAction(CQvMainFrm* frame, const QString& text) {
  for (QAction* a : frame->FileMenu()->actions())
    if (a->text() == text) return a;
  return nullptr;
}

}  // namespace

class RelationCheckTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void anOperatorWithTheCheckRightChecksTheTopics() {
    progtest::BasicProgramFixture<ScriptedServices> program(*home_, "bmd");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/××单位"));
    CBudgetAppGui& app = program.App();
    CQvMainFrm* frame = program.Frame();
    QVERIFY(!frame->IsCommandEnabled(qvcmd::kRelationCheck));  // the administrator lacks 0003 and 0004

    // Operator 103 holds only right 0003; the year file has three topics.
    CQvDatabase* db = app.GetYearDatabase();
    // Both rows must be stored before the second sign-in below, which picks 103 from the dialog's
    // operator list.
    db->Execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','李四','')");
    db->Execute("INSERT INTO PWR(OPNO,PWR) VALUES('103','0003')");
    for (const formula::RelationTopic& t : {formula::RelationTopic{1, "收支相等", "1-1"},
                                            formula::RelationTopic{2, "差额", "0.1"},
                                            formula::RelationTopic{3, "除零", "1/0"}})
      QVERIFY(formula::SaveRelationTopic(*db, std::nullopt, t));
    // Set up before LoginAndOpen, which brings up the dialog. The second lambda is true only once
    // an entry starting with 103 is listed; without one findText gives -1 and no operator would be
    // selected.
    WhenShown<COpenYearFileDlg>(
        [](COpenYearFileDlg* dlg) {
          dlg->Operators()->setCurrentIndex(dlg->Operators()->findText("103", Qt::MatchStartsWith));
          dlg->accept();
        },
        [](COpenYearFileDlg* dlg) { return dlg->Operators()->findText("103", Qt::MatchStartsWith) >= 0; });
    QVERIFY(app.LoginAndOpen(std::string()));
    QCOMPARE(frame->OperatorPane()->text(), QStringLiteral("操作：103,李四"));

    QAction* action = FileMenuAction(frame, QStringLiteral("数据关系检测..."));
    QVERIFY(action != nullptr);
    // The menu is never popped up here, so the signal Qt sends before showing one is emitted by
    // hand; its handlers run before isEnabled is read.
    emit frame->FileMenu()->aboutToShow();
    QVERIFY(action->isEnabled());
    QList<QImage> icons;
    // Starts as true so that the check after the trigger fails if the dialog's lambda never ran.
    bool mayEdit = true;
    WhenShown<CDataRelationDlg>([&](CDataRelationDlg* dlg) {
      mayEdit = dlg->MayEdit();
      dlg->CheckButton()->click();
      for (int r = 0; r < dlg->List()->topLevelItemCount(); ++r)
        icons << Picture(dlg->List()->topLevelItem(r)->icon(0));
      dlg->reject();
    });
    action->trigger();
    // Right 0003 alone lets 103 run the check but not edit the topics.
    QVERIFY(!mayEdit);
    // Checked before the indexing below: a mismatch leaves the test, so icons[2] is never read out
    // of range.
    QCOMPARE(icons.size(), 3);
    // Topic 1 gives 1-1 = 0 and shows icon 700, topic 2 gives 0.1, not zero, and shows 701, and
    // topic 3 divides by zero and shows 702.
    QVERIFY(icons[0] == Picture(qvui::ProgramIcon(700)));
    QVERIFY(icons[1] == Picture(qvui::ProgramIcon(701)));
    QVERIFY(icons[2] == Picture(qvui::ProgramIcon(702)));

    frame->close();
    program.Stop();
  }
};

QTEST_MAIN(RelationCheckTest)
#include "relation_check_test.moc"
