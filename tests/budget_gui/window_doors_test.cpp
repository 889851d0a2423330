// The program's windows as a person uses them, all by clicks and keys: the department
// budget table refused with a message to an operator without its right; 新建 greyed
// while no template entry is chosen; 新建 of an open-only window refused with the window
// kept; document windows restored, tiled and
// cascaded, a second one opened from the template box brought back through the window's
// 查看 menu; a sign-in refused after its file opened leaves the main window signed out.

#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyleOptionComplex>
#include <QTabBar>
#include <QToolBar>
#include <QtTest>

#include "budget/gui/budget_app_gui.h"
#include "docframe/form_data_type.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/qv_template_list.h"
#include "docframe/module_api.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "door_steps.h"
#include "program_fixture.h"
#include "real_input.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/open_year_file_dlg.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "shell/right_codes.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

using doorsteps::Grant;
using doorsteps::Shot;
using doorsteps::ShownList;
constexpr int kFileNew = 57600;
constexpr int kRelogin = 43100;
constexpr int kCascade = 57650;
constexpr int kTile = 57651;
constexpr int kTemplateBox = 43101;



QList<QMdiSubWindow*> Windows(CQvMainFrm* frame) { return frame->MdiClient()->subWindowList(); }

// The restore button the maximised window puts at the right end of the menu bar.
void ClickRestoreButton(CQvMainFrm* frame) {
  QWidget* controls = frame->menuBar()->cornerWidget(Qt::TopRightCorner);
  QVERIFY(controls != nullptr && controls->isVisible());
  QStyleOptionComplex option;
  option.initFrom(controls);
  option.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
  const QRect button =
      controls->style()->subControlRect(QStyle::CC_MdiControls, &option, QStyle::SC_MdiNormalButton, controls);
  QVERIFY(button.isValid());
  QTest::mouseClick(controls, Qt::LeftButton, {}, button.center());
}

}  // namespace

class WindowDoorsTest : public QObject {
  Q_OBJECT

 private:
  doorsteps::FreshHome home_;

  std::string Folder(const char* unit) const { return home_.Folder(unit); }

 private slots:
  void init() { home_.Make(); }
  void cleanup() { home_.Drop(); }

  // Without right 1270 a double click on 部门预算表 (or 打开) says why nothing opens.
  void theDepartmentBudgetTableSaysTheRightIsMissing() {
    progtest::ProgramFixture program(home_.Home(), "bmd");
    QVERIFY(program.StartFirstTime(Folder("无权单位"), 1024, 700));
    CQvMainFrm* frame = program.Frame();
    CQvTemplateList* list = ShownList(frame);
    QVERIFY(list != nullptr);
    program.Ui().texts.clear();
    QVERIFY(qvtest::DoubleClickRow(list, QStringLiteral("部门预算表")));
    QCOMPARE(program.Ui().texts, std::vector<std::string>{"您无部门预算数据查询权！"});
    QVERIFY(Windows(frame).isEmpty());
    program.Ui().texts.clear();
    QVERIFY(qvtest::ClickToolBarCommand(frame->ToolBar(), 57601));
    QCOMPARE(program.Ui().texts, std::vector<std::string>{"您无部门预算数据查询权！"});
    QVERIFY(Windows(frame).isEmpty());
    frame->close();
  }

  // "xyz", the 预算 tab with no entry chosen (a click on the list's empty part): 文件 →
  // 新建 and the tool bar's 新建 are greyed and Ctrl+N makes nothing; once 上级指标文书 is
  // clicked, 新建 is there and makes its document.
  void newIsGreyedWithoutAChosenEntry() {
    progtest::ProgramFixture program(home_.Home(), "xyz");
    QVERIFY(program.StartFirstTime(Folder("新建单位"), 1024, 700));
    CQvMainFrm* frame = program.Frame();
    Grant(program.App(), {ModuleRightCode(12, "01"), ModuleRightCode(12, "50"), ModuleRightCode(12, "52"),
                          ModuleRightCode(12, "60")});
    QVERIFY(program.SelectTab(QStringLiteral("预算")));
    CQvTemplateList* list = ShownList(frame);
    QVERIFY(list != nullptr && list->topLevelItemCount() > 0);
    const QRect last = list->visualItemRect(list->topLevelItem(list->topLevelItemCount() - 1));
    QVERIFY(last.bottom() + 12 < list->viewport()->height());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, last.bottom() + 10));
    QVERIFY(list->selectedItems().isEmpty());
    program.Ui().texts.clear();
    QVERIFY(qvtest::WaitFor([&] { return !qvtest::ToolBarCommandEnabled(frame->ToolBar(), kFileNew); }));
    QCOMPARE(qvtest::MenuCommandState(frame->menuBar(), QStringLiteral("文件"), kFileNew), 0);
    QTest::keyClick(list, Qt::Key_N, Qt::ControlModifier);
    qvtest::SettleEvents();
    QVERIFY(Windows(frame).isEmpty());
    QVERIFY(program.Ui().texts.empty());

    QVERIFY(qvtest::ClickRow(list, QStringLiteral("上级指标文书")));
    QVERIFY(qvtest::WaitFor([&] { return qvtest::ToolBarCommandEnabled(frame->ToolBar(), kFileNew); }));
    QCOMPARE(qvtest::MenuCommandState(frame->menuBar(), QStringLiteral("文件"), kFileNew), 1);
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), QStringLiteral("文件"), kFileNew));
    QVERIFY2(qvtest::WaitFor([&] { return Windows(frame).size() == 1; }),
             program.Ui().texts.empty() ? "" : program.Ui().texts.back().c_str());
    program.Stop();
  }

  // 新建 of the catalogue's window (an open-only entry) is refused: nothing asked, the
  // window stays. Two windows then restore, tile and cascade; the template box comes back
  // through the window's 查看 menu and opens the second one.
  void documentWindowsAreThePlatformsWindows() {
    progtest::ProgramFixture program(home_.Home(), "bmd");
    QVERIFY(program.StartFirstTime(Folder("窗口单位"), 1024, 700));
    CQvMainFrm* frame = program.Frame();
    Grant(program.App(), {ModuleRightCode(12, "70")});
    CQvTemplateList* list = ShownList(frame);
    QVERIFY(list != nullptr);
    QVERIFY(qvtest::DoubleClickRow(list, QStringLiteral("部门预算表")));
    QCOMPARE(Windows(frame).size(), 1);
    auto* first = qobject_cast<CFormChildFrm*>(Windows(frame).front());
    QVERIFY(first != nullptr);
    QVERIFY(first->isMaximized());
    QVERIFY(!frame->TemplateBox()->isVisible());

    // 新建: greyed, and a click changes nothing.
    program.Ui().texts.clear();
    QVERIFY(!qvtest::ToolBarCommandEnabled(first->ToolBar(), kFileNew));
    (void)qvtest::ClickToolBarCommand(first->ToolBar(), kFileNew);
    QCOMPARE(qvtest::MenuCommandState(frame->menuBar(), QStringLiteral("文件"), kFileNew), 0);
    qvtest::SettleEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(Windows(frame).size(), 1);
    QCOMPARE(Windows(frame).front(), first);
    QVERIFY(first->Document() != nullptr);
    QVERIFY(program.Ui().texts.empty());

    // The window's restore button.
    ClickRestoreButton(frame);
    QVERIFY(!first->isMaximized());
    QVERIFY(first->geometry().width() < frame->MdiClient()->viewport()->width());

    // The template box through 查看 of the window's menus; a second window from it.
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), QStringLiteral("查看"), kTemplateBox));
    QVERIFY(frame->TemplateBox()->isVisible());
    QVERIFY(qvtest::DoubleClickRow(ShownList(frame), QStringLiteral("部门预算表")));
    QCOMPARE(Windows(frame).size(), 2);

    // 窗口 → 平铺: side by side, neither maximised, both inside the area.
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), QStringLiteral("窗口"), kTile));
    const QRect area = frame->MdiClient()->viewport()->rect();
    const QRect a = Windows(frame)[0]->geometry();
    const QRect b = Windows(frame)[1]->geometry();
    QVERIFY(!Windows(frame)[0]->isMaximized() && !Windows(frame)[1]->isMaximized());
    QVERIFY(!a.intersects(b));
    QVERIFY(area.contains(a) && area.contains(b));
    Shot(frame, "windows-tiled.png");

    // 窗口 → 层叠: overlapping, one below and right of the other.
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), QStringLiteral("窗口"), kCascade));
    const QRect c = Windows(frame)[0]->geometry();
    const QRect d = Windows(frame)[1]->geometry();
    QVERIFY(c.intersects(d));
    QVERIFY(c.topLeft() != d.topLeft());
    Shot(frame, "windows-cascaded.png");

    for (QMdiSubWindow* w : Windows(frame)) QVERIFY(qobject_cast<CFormChildFrm*>(w)->Document()->OnFileClose());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frame->close();
  }

  // The year file turns out unusable while it is brought into service: the dialog comes
  // back over a main window that shows no file, no operator and no template box.
  void aRefusedSignInLeavesTheWindowSignedOut() {
    progtest::ProgramFixture program(home_.Home(), "bmd");
    QVERIFY(program.StartFirstTime(Folder("拒绝单位"), 1024, 700));
    CQvMainFrm* frame = program.Frame();
    const std::string path = GetYearDatabase()->GetName();
    const QString signedOutTitle = QString::fromStdString(DefaultFrameTitle(program.App()));
    QVERIFY(frame->windowTitle() != signedOutTitle);
    // An old table the program does not convert: the indicator module refuses the file.
    GetYearDatabase()->Execute("Create Table YsXm(KNO Char(10))");

    QString title, operatorText;
    bool boxShown = true;
    qvtest::WhenShown<COpenYearFileDlg>([&](COpenYearFileDlg* dlg) {
      qvtest::WhenShown<COpenYearFileDlg>([&](COpenYearFileDlg* again) {
        title = frame->windowTitle();
        operatorText = frame->OperatorPane()->text();
        boxShown = frame->TemplateBox()->isVisible();
        Shot(frame, "signed-out.png");
        // The file mended, cancelling brings it back into service.
        CQvDatabase db;
        QVERIFY(OpenDatabase(&db, path));
        db.Execute("Drop Table YsXm");
        db.Close();
        again->reject();
      });
      dlg->accept();
    });
    program.Ui().texts.clear();
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), QStringLiteral("文件"), kRelogin));
    QCOMPARE(title, signedOutTitle);
    QCOMPARE(operatorText, QString());
    QVERIFY(!boxShown);
    QCOMPARE(program.Ui().texts.size(), std::size_t{1});
    QVERIFY(program.Ui().texts.front().find(path) != std::string::npos);
    QVERIFY(frame->windowTitle() != signedOutTitle);
    QCOMPARE(frame->OperatorPane()->text(), QStringLiteral("操作：101,管理员"));
    QVERIFY(frame->TemplateBox()->isVisible());
    frame->close();
  }
};

QTEST_MAIN(WindowDoorsTest)
#include "window_doors_test.moc"
