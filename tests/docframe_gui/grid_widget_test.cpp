// The demo document in the grid widget, offscreen: what the window shows and scrolls,
// and the document printed to a PDF file (looked at through pdfinfo, pdftotext and,
// when QV_SHOT_DIR names a folder, pdftoppm).

#include <QApplication>
#include <QScrollBar>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "demo_module.h"
#include "demo_world.h"
#include "docframe/class_factories.h"
#include "docframe/gui/grid_widget.h"
#include "docframe/grid_print_job.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "shell/year_schema.h"
#include "scoped_globals.h"
#include "scripted_qt_services.h"
#include "temp_dir.h"
#include "command_output.h"
#include "wait_for.h"

namespace {

std::string Run(const std::string& command) { return qvtest::CommandOutput(command); }

int PdfPages(const std::string& pdf) {
  const std::string info = Run("pdfinfo '" + pdf + "'");
  const auto pos = info.find("Pages:");
  return pos == std::string::npos ? -1 : std::atoi(info.c_str() + pos + 6);
}

std::string PdfText(const std::string& pdf, int page) {
  return Run("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -");
}

}  // namespace

class GridWidgetTest : public QObject {
  Q_OBJECT

 private slots:
  void theDemoDocumentShowsScrollsAndPrintsTwoPages() {
    TempDir dir;
    ScriptedQtServices services;
    qvtest::DemoWorld<> world(dir, 60);
    QVERIFY(world.ok);
    auto* demo = world.module;
    CQvDocTemplate* demoTemplate = demo->FindTemplateByKind(kDemoKind);
    QVERIFY(demoTemplate != nullptr);
    CQvDoc* doc = demoTemplate->OpenFormDocument(demoTemplate->Entries().front(), true, true, false);
    QVERIFY(doc != nullptr);
    QCOMPARE(doc->RowCount(), 60);
    // A page number below the table.
    doc->Definition().notes.push_back(CFormHeadNote(1, 0, 85, 0, 0, "页码", ""));
    CForthView* view = doc->GetFirstView();
    QVERIFY(view != nullptr);

    {
      CGridWidget widget(view);
      widget.resize(900, 600);
      widget.show();
      QVERIFY(qvtest::WaitExposed(&widget));
      view->OnInitialUpdate();
      const int rows = view->GetRowsPerPage(false);
      QVERIFY(rows > 5 && rows < 60);
      QCOMPARE(widget.verticalScrollBar()->maximum(), 60 - rows);
      if (const char* shots = std::getenv("QV_SHOT_DIR")) widget.grab().save(QString(shots) + "/grid-demo.png");
      // Run on a real display, the window stays up this many seconds for a screenshot.
      if (const char* hold = std::getenv("QV_SHOT_HOLD")) QTest::qWait(std::atoi(hold) * 1000);
      // Scrolling by the bar shows later rows; the bar stops at the last screenful.
      widget.verticalScrollBar()->setValue(1000);
      QCOMPARE(view->GetScrollTop(nullptr), 60 - rows);
      // A click on a body cell makes it current.
      const qvdraw::Rect cell = view->GetCellRect(view->GetScrollTop(nullptr) + 2, 1, docframe::RegionName::TEXT, nullptr);
      QTest::mouseClick(widget.viewport(), Qt::LeftButton, {}, QPoint(cell.left + 5, cell.top + 5));
      QCOMPARE(view->CurrentRow(), 60 - rows + 2);
      QCOMPARE(view->CurrentCol(), 1);
      if (const char* shots = std::getenv("QV_SHOT_DIR")) widget.grab().save(QString(shots) + "/grid-demo-end.png");

      // A narrow window scrolls the table sideways in pixels.
      widget.resize(420, 600);
      qvtest::SettleEvents();
      QScrollBar* across = widget.horizontalScrollBar();
      QVERIFY(across->maximum() > 0);
      QCOMPARE(across->maximum(), view->GetPageSize(false).width - widget.viewport()->width());
      across->setValue(across->maximum());
      if (const char* shots = std::getenv("QV_SHOT_DIR")) widget.grab().save(QString(shots) + "/grid-demo-narrow.png");

      const std::string pdf = dir.File("demo.pdf");
      QCOMPARE(docframe::PrintView(*view, {qvprint::PrintTarget::Pdf, pdf}), qvprint::PrintOutcome::Printed);
      QVERIFY(services.texts.empty());
      QCOMPARE(PdfPages(pdf), 2);
      for (int page = 1; page <= 2; ++page) {
        const std::string text = PdfText(pdf, page);
        // The title (pdftotext reads 示 of this face as the radical ⽰).
        QVERIFY2(text.find("单据") != std::string::npos, text.c_str());
        QVERIFY2(text.find("品名") != std::string::npos, text.c_str());
        QVERIFY2(text.find("运杂费") != std::string::npos, text.c_str());
        QVERIFY2(text.find("第 " + std::to_string(page) + " 页") != std::string::npos, text.c_str());
      }
      QVERIFY(PdfText(pdf, 1).find("货品1 ") != std::string::npos);
      QVERIFY(PdfText(pdf, 2).find("货品60") != std::string::npos);
      if (const char* shots = std::getenv("QV_SHOT_DIR")) {
        Run("pdftoppm -r 70 -f 1 -l 1 -png '" + pdf + "' '" + std::string(shots) + "/grid-demo-page'");
        std::filesystem::copy_file(pdf, std::string(shots) + "/grid-demo.pdf",
                                   std::filesystem::copy_options::overwrite_existing);
      }
    }
    doc->OnCloseDocument();
  }
};

QTEST_MAIN(GridWidgetTest)
#include "grid_widget_test.moc"
