// The treasury voucher window (template 100) in the running program, a new voucher from
// the 记账凭证 entry's 新增: under "ywd" the tool-bar box "统筹" (1101) marks the voucher
// for pooling and the screen shows the yellow box (never the printout); a voucher of
// another source shows the box disabled; under "xyz" the window has no box and the tab no
// 计提统筹. With QV_SHOT_DIR set the marked voucher is saved as a picture.

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include "accounting/voucher_class.h"
#include "docframe/draw_context.h"
#include "docframe/gui/grid_widget.h"
#include "doubleentry/ck_doc.h"
#include "foundation/db/qv_database.h"
#include "program_fixture.h"
#include "recording_painter.h"
#include "scratch_home_test_case.h"
#include "treasury/gui/yw_child.h"
#include "treasury/yw_view.h"
#include "wait_for.h"

namespace {


void Shot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(dir) + "/" + name + ".png");
}

// The year file of the variant with voucher class 1.
std::string YearFile(const TempDir& dir, const std::string& variant) {
  progtest::YearFileSpec spec;
  spec.variant = variant;
  spec.folder = dir.File("home/" + variant);
  spec.fill = [](CQvDatabase& db) { (void)qvacc::AddVoucherClass({"1", "转账"}, db); };
  return progtest::MakeYearFile(spec);
}

// A new voucher from the right-click menu of the tab's 记账凭证 entry.
CYwChild* NewVoucher(progtest::ProgramFixture& program, const QString& tab) {
  return qobject_cast<CYwChild*>(program.NewFromEntry(tab, QStringLiteral("记账凭证")));
}

}  // namespace

class YwVoucherWindowTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void thePoolingBoxMarksTheVoucherUnderYwd() {
    const std::string file = YearFile(dir_, "ywd");
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "ywd");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    program.Frame()->resize(1280, 800);  // wide enough for the whole tool bar
    CYwChild* frame = NewVoucher(program, QStringLiteral("账务"));
    QVERIFY(frame != nullptr);
    frame->showMaximized();
    qvtest::SettleEvents();
    auto* doc = dynamic_cast<CCkDoc*>(frame->Document());
    QVERIFY(doc != nullptr);
    QVERIFY(dynamic_cast<CYwKjView*>(frame->AttachedView()) != nullptr);
    auto* view = dynamic_cast<CYwView*>(frame->Grid()->View());
    QVERIFY(view != nullptr);

    // The box stands right after the fetch-flag combo (a separator between).
    QCheckBox* box = frame->PoolingBox();
    QVERIFY(box != nullptr);
    QCOMPARE(box->objectName(), QStringLiteral("1101"));
    const QList<QAction*> actions = frame->ToolBar()->actions();
    int combo = -1;
    for (int i = 0; i < actions.size(); ++i)
      if (frame->ToolBar()->widgetForAction(actions[i]) == static_cast<QWidget*>(frame->FetchFlagCombo())) combo = i;
    QVERIFY(combo >= 0 && combo + 2 < actions.size());
    QVERIFY(actions[combo + 1]->isSeparator());
    QCOMPARE(frame->ToolBar()->widgetForAction(actions[combo + 2]), static_cast<QWidget*>(box));
    QVERIFY(box->isVisible());
    QVERIFY(box->isEnabled());
    QVERIFY(!box->isChecked());

    // Ticked: LY "d", the voucher changed; ticked again: "0".
    QVERIFY(!view->IsModified());
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(doc->Head().LY, std::string("d"));
    QVERIFY(box->isChecked());
    QVERIFY(view->IsModified());
    std::string question;
    QVERIFY(doc->HasChangesToSave(question));
    frame->Grid()->viewport()->repaint();
    Shot(frame, "yw-voucher-pooling");

    // The yellow box on the screen only.
    for (bool printing : {false, true}) {
      RecordingPainter painter;
      docframe::DrawContext dc(painter, printing);
      view->OnDraw(dc);
      bool yellow = false;
      for (const DrawOp& op : painter.Of(DrawOp::Fill))
        yellow = yellow || (op.color == QvRgb(255, 255, 0) && op.rect == qvdraw::Rect{0, 0, 60, 30});
      QCOMPARE(yellow, !printing);
      const std::vector<std::string> texts = painter.Texts();
      QCOMPARE(std::count(texts.begin(), texts.end(), std::string("统筹")) > 0, !printing);
    }

    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(doc->Head().LY, std::string("0"));
    QVERIFY(!box->isChecked());
    // The attached table passes 1101 to the voucher pane.
    QVERIFY(frame->AttachedView()->RunModuleCommand(CYwView::kCmdPooling));
    QCOMPARE(doc->Head().LY, std::string("d"));

    // A voucher of another source (its mark set on the document, as a stored voucher of
    // that source opens) cannot be marked: the greyed box takes no click, and the command
    // passed on by the attached table is refused too.
    doc->Head().LY = "3";
    frame->SyncPooling();
    QVERIFY(!box->isEnabled());
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(doc->Head().LY, std::string("3"));
    QVERIFY(frame->OnCommand(CYwChild::kPoolingBox));
    QCOMPARE(doc->Head().LY, std::string("3"));
    doc->Head().LY = "D";
    frame->SyncPooling();
    QVERIFY(!box->isEnabled());  // only the exact marks may change
    QVERIFY(box->isChecked());

    program.CloseWindow(frame);  // the save question answered No
    QVERIFY(program.Windows().empty());
    program.Stop();
  }

  void theWindowHasNoBoxInOtherVariants() {
    const std::string file = YearFile(dir_, "xyz");
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    QVERIFY(program.SelectTab(QStringLiteral("国库")));
    QVERIFY(program.EntryNames().contains(QStringLiteral("记账凭证")));
    QVERIFY(!program.EntryNames().contains(QStringLiteral("计提统筹")));
    CYwChild* frame = NewVoucher(program, QStringLiteral("国库"));
    QVERIFY(frame != nullptr);
    QVERIFY(frame->PoolingBox() == nullptr);
    QVERIFY(frame->findChild<QCheckBox*>(QStringLiteral("1101")) == nullptr);
    QVERIFY(dynamic_cast<CYwView*>(frame->Grid()->View()) != nullptr);
    program.CloseWindow(frame);
    program.Stop();
  }
};

QTEST_MAIN(YwVoucherWindowTest)
#include "yw_voucher_window_test.moc"
