// The demo document opened from its template into a window of the document area,
// offscreen: the window holds the grid and the status panes, closing it closes the
// document, and a document kept at the save question keeps its window.

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QtTest>
#include <cstdlib>

#include "demo_module.h"
#include "demo_world.h"
#include "docframe/class_factories.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/form_frame_host.h"
#include "docframe/gui/grid_widget.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "shell/year_schema.h"
#include "scoped_globals.h"
#include "scoped_frame_host.h"
#include "scripted_qt_services.h"
#include "temp_dir.h"
#include "wait_for.h"

namespace {

int FormFrames(QMdiArea& area) {
  int n = 0;
  for (QMdiSubWindow* w : area.subWindowList())
    if (qobject_cast<CFormChildFrm*>(w) != nullptr && w->isVisible()) ++n;
  return n;
}

}  // namespace

class FormChildFrmTest : public QObject {
  Q_OBJECT

 private slots:
  void theDemoDocumentOpensInItsWindowAndClosesWithIt() {
    TempDir dir;
    ThreeWayServices services;
    qvtest::DemoWorld<> world(dir, 12);
    QVERIFY(world.ok);
    auto* demo = world.module;
    CQvDocTemplate* demoTemplate = demo->FindTemplateByKind(kDemoKind);
    QVERIFY(demoTemplate != nullptr);

    QMdiArea area;
    area.resize(900, 600);
    area.show();
    QVERIFY(qvtest::WaitExposed(&area));
    CFormFrameHost host([&area] { return &area; });
    ScopedFrameHost installed(&host);

    CQvDoc* doc = demoTemplate->OpenFormDocument(demoTemplate->Entries().front(), true, true, false);
    QVERIFY(doc != nullptr);
    QCOMPARE(FormFrames(area), 1);
    CFormChildFrm* frame = host.FrameOf(*doc);
    QVERIFY(frame != nullptr);
    QCOMPARE(frame->Grid()->View(), doc->GetFirstView());
    QCOMPARE(area.activeSubWindow(), frame);
    QVERIFY(frame->isMaximized());
    QCOMPARE(frame->windowTitle(), QString::fromStdString(doc->GetTitle()));
    QVERIFY(frame->OperatorPane()->text().startsWith(QStringLiteral("操作：")));
    QVERIFY(frame->StatusBar()->isVisible());
    // The view was given its first update inside the window: it knows its rows per page.
    qvtest::SettleEvents();
    QVERIFY(doc->GetFirstView()->GetRowsPerPage(false) > 0);
    if (const char* shots = std::getenv("QV_SHOT_DIR")) area.grab().save(QString(shots) + "/form-frame.png");
    if (const char* hold = std::getenv("QV_SHOT_HOLD")) QTest::qWait(std::atoi(hold) * 1000);

    // A changed document kept at the save question keeps its window.
    doc->GetFirstView()->SetModified(true);
    frame->close();
    QCOMPARE(services.texts.back(), std::string("当前文档已发生了变化，存盘吗？"));
    QCOMPARE(demoTemplate->CountOpenDocuments(), 1);
    QCOMPARE(host.FrameOf(*doc), frame);
    QVERIFY(frame->isVisible());

    // Answered No, the document closes and its window goes with it.
    services.threeWay.push_back(Answer::No);
    QPointer<CFormChildFrm> watched(frame);
    frame->close();
    QCOMPARE(demoTemplate->CountOpenDocuments(), 0);
    QCOMPARE(FormFrames(area), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(watched.isNull());
    QVERIFY(area.subWindowList().isEmpty());

    // Ctrl+F4 in a second document's window closes it the same way.
    CQvDoc* second = demoTemplate->OpenFormDocument(demoTemplate->Entries().front(), true, true, false);
    QVERIFY(second != nullptr);
    CFormChildFrm* secondFrame = host.FrameOf(*second);
    QVERIFY(secondFrame != nullptr);
    secondFrame->Grid()->setFocus();
    QTest::keyClick(secondFrame->Grid(), Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(demoTemplate->CountOpenDocuments(), 0);
    QCOMPARE(FormFrames(area), 0);
  }
};

QTEST_MAIN(FormChildFrmTest)
#include "form_child_frm_test.moc"
