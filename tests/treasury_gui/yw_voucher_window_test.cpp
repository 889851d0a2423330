// The treasury voucher window (template 100) offscreen: under "ywd" the tool-bar box
// "统筹" (1101) marks the voucher for pooling and the screen shows the yellow box (never
// the printout); a voucher of another source shows the box disabled; under "xyz" the
// window has no box. With QV_SHOT_DIR set the marked voucher is saved as a picture.

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtTest>

#include "accounting/voucher_class.h"
#include "docframe/class_factories.h"
#include "docframe/doc_template.h"
#include "docframe/draw_context.h"
#include "docframe/gui/form_frame_host.h"
#include "docframe/gui/grid_widget.h"
#include "doubleentry/ck_doc.h"
#include "doubleentry/ck_voucher_classes.h"
#include "doubleentry/ck_voucher_hooks.h"
#include "doubleentry/gui/ck_voucher_windows.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "indicators/zb_data_type.h"
#include "recording_painter.h"
#include "scripted_qt_services.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"
#include "temp_dir.h"
#include "module_program.h"
#include "window_bench.h"
#include "treasury/gui/extra_budget_windows.h"
#include "treasury/gui/yw_child.h"
#include "treasury/yw_view.h"
#include "treasury/zys_data_type.h"

namespace {

void Shot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(dir) + "/" + name + ".png");
}

// The indicator and treasury modules signed in on a fresh year file of the variant, with
// the voucher windows.
struct Program : qvtest::ModuleProgram {
  Program(const std::string& extension, const TempDir& dir)
      : ModuleProgram([](CQvApp& app) {
          docframe::InstallFrameworkClasses();
          qvde::InstallVoucherClasses();
          app.CreateModule(std::make_unique<CZbDataType>());
          app.CreateModule(std::make_unique<CZysDataType>());
        }) {
    qvtest::YearFileRows rows;
    rows.extension = extension;
    rows.operatorNo = "101";
    rows.rights = "0101 0114 0116 0117 0118";
    rows.fill = [](CQvDatabase& db) { return qvacc::AddVoucherClass({"1", "转账"}, db); };
    opened = Start(dir.Path().string(), rows);
    qvde::gui::InstallVoucherWindows();
    qvtreasury::gui::InstallExtraBudgetWindows();
  }
  ~Program() {
    CFormFrameHost::InstallFrameClass("CYwChild", nullptr);
    CFormFrameHost::InstallFrameClass("CCkpzChild", nullptr);
    CFormFrameHost::InstallFrameClass("CQvzwpzChild", nullptr);
    qvde::InstallPostingItemPicker(nullptr);
    qvde::InstallPostingBeep(nullptr);
  }
  bool opened = false;
};

// The main window of 1000 by 700 the voucher windows open in.
struct Window : qvtest::WindowBench {
  Window() : WindowBench(QSize(1000, 700)) {}
  CFormFrameHost& host = Host();
};

}  // namespace

class YwVoucherWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void thePoolingBoxMarksTheVoucherUnderYwd() {
    TempDir dir;
    ScriptedQtServices ui;
    Program program("ywd", dir);
    QVERIFY(program.opened);
    Window window;
    CQvDocTemplate* t = program.Template(CQvzwpzDoc::kKind);
    QVERIFY(t != nullptr);
    auto* doc = dynamic_cast<CCkDoc*>(t->OpenFormDocument(t->Entries().front(), false, true, false));
    QVERIFY(doc != nullptr);
    auto* frame = qobject_cast<CYwChild*>(window.host.FrameOf(*doc));
    QVERIFY(frame != nullptr);
    frame->showMaximized();
    QCoreApplication::processEvents();
    QVERIFY(dynamic_cast<CYwKjView*>(frame->AttachedView()) != nullptr);
    auto* view = dynamic_cast<CYwView*>(doc->GetFirstView());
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
    QVERIFY(box->isEnabled());
    QVERIFY(!box->isChecked());

    // Ticked: LY "d", the voucher changed; ticked again: "0".
    view->SetModified(false);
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

    // A voucher of another source cannot be marked: the greyed box takes no click, and the
    // command passed on by the attached table is refused too.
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

    view->SetModified(false);
    doc->Head().LY = "0";
    doc->OnCloseDocument();
    QCoreApplication::processEvents();
  }

  void theWindowHasNoBoxInOtherVariants() {
    TempDir dir;
    ScriptedQtServices ui;
    Program program("xyz", dir);
    QVERIFY(program.opened);
    Window window;
    CQvDocTemplate* t = program.Template(CQvzwpzDoc::kKind);
    QVERIFY(t != nullptr);
    auto* doc = dynamic_cast<CCkDoc*>(t->OpenFormDocument(t->Entries().front(), false, true, false));
    QVERIFY(doc != nullptr);
    auto* frame = qobject_cast<CYwChild*>(window.host.FrameOf(*doc));
    QVERIFY(frame != nullptr);
    QVERIFY(frame->PoolingBox() == nullptr);
    QVERIFY(frame->findChild<QCheckBox*>(QStringLiteral("1101")) == nullptr);
    QVERIFY(dynamic_cast<CYwView*>(doc->GetFirstView()) != nullptr);
    QVERIFY(program.Template(238) == nullptr);
    doc->OnCloseDocument();
    QCoreApplication::processEvents();
  }
};

QTEST_MAIN(YwVoucherWindowTest)
#include "yw_voucher_window_test.moc"
