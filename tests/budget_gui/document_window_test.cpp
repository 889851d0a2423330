// A table document from start to print, through the main window as a person uses it: the
// program with the sample module in place of the indicator module, a new account set,
// operator 101 signed in; the sample kind's entry clicked and 文件 → 新建 chosen, a row
// typed in and saved with Ctrl+S, the window closed with Ctrl+F4, the document opened
// again from the entry with its values and computed amount, printed to a PDF file whose
// page shows the form.

#include <QComboBox>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "command_output.h"
#include "budget/gui/budget_app_gui.h"
#include "demo_module.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/form_data_type_windows.h"
#include "docframe/gui/form_frame_host.h"
#include "docframe/gui/grid_widget.h"
#include "docframe/grid_print_job.h"
#include "docframe/module_api.h"
#include "first_start_script.h"
#include "journey_steps.h"
#include "scratch_home_test_case.h"
#include "scripted_qt_services.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_data_type_windows.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "program_fixture.h"
#include "temp_dir.h"
#include "wait_for.h"

namespace {

struct DemoGui : CDemoDataType, CFormDataTypeWindows {
  DemoGui() : CFormDataTypeWindows(static_cast<CFormDataType&>(*this)) {}
  void BuildModuleMenu(docframe::CommandList& menu) const override { menu.Append(44500, "单位 ..."); }
};

// The program with the sample module in the indicator module's place.
class DemoBudgetApp : public CBudgetAppGui {
 public:
  using CBudgetAppGui::CBudgetAppGui;

 protected:
  std::unique_ptr<CQvDataType> NewIndicatorModule() override { return std::make_unique<DemoGui>(); }
};

QStringList VisibleMenus(QMenuBar* bar) {
  QStringList titles;
  for (QAction* a : bar->actions())
    if (a->isVisible()) titles << a->text();
  return titles;
}

CFormChildFrm* OnlyFrame(CQvMainFrm* frame) {
  const auto windows = frame->MdiClient()->subWindowList();
  return windows.size() == 1 ? qobject_cast<CFormChildFrm*>(windows.front()) : nullptr;
}

std::string Output(const std::string& command) { return qvtest::CommandOutput(command); }

const QString kTab = QStringLiteral("演示");
const QString kEntry = QStringLiteral("演示单据");

}  // namespace

class DocumentWindowTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void aDocumentFromTheTemplateListToPaper() {
    // The program's print runner, questions scripted.
    progtest::BasicProgramFixture<ScriptedQtServices, DemoBudgetApp> program(*home_, "bmd");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/演示单位"));
    DemoBudgetApp& app = program.App();
    CQvMainFrm* frame = program.Frame();
    const QStringList mainMenus = VisibleMenus(frame->menuBar());

    // The sample module's tab clicked, its entry clicked, 文件 → 新建.
    DemoGui* demo = nullptr;
    for (int i = 0; i < 16 && demo == nullptr; ++i) demo = dynamic_cast<DemoGui*>(GetCurrentDataType(app.Modules(), i));
    QVERIFY(demo != nullptr);
    QVERIFY(program.ClickEntry(kTab, kEntry));
    QVERIFY(program.ClickMenuEntry(QStringLiteral("文件(&F)"), kFileNewCommand));
    CFormChildFrm* window = OnlyFrame(frame);
    QVERIFY(window != nullptr);
    CQvDoc* doc = window->Document();
    QVERIFY(doc != nullptr);
    qvtest::SettleEvents();
    QCOMPARE(VisibleMenus(frame->menuBar()),
             (QStringList{"文件(&F)", "编辑(&E)", "设置(&S)", "查看(&V)", "窗口(&W)", "帮助(&H)"}));
    QVERIFY(!frame->ToolBar()->isVisible());
    QVERIFY(!frame->statusBar()->isVisible());
    CForthView* view = window->Grid()->View();
    QVERIFY(!view->IsModified());

    // A row typed into the grid, Ctrl+S, the window closed with its key.
    journey::TypeCell(window->Grid(), 0, 0, QStringLiteral("钢笔"));
    journey::TypeCell(window->Grid(), 0, 1, QStringLiteral("3"));
    journey::TypeCell(window->Grid(), 0, 2, QStringLiteral("2.5"));
    QVERIFY(view->IsModified());
    QTest::keyClick(window->Grid(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!view->IsModified());
    program.CloseWindow(window);
    QVERIFY(frame->MdiClient()->subWindowList().isEmpty());
    QCOMPARE(VisibleMenus(frame->menuBar()), mainMenus);
    QVERIFY(frame->ToolBar()->isVisible());
    QVERIFY(frame->statusBar()->isVisible());
    QVERIFY(frame->TemplateBox()->isVisible());
    QCOMPARE(demo->GetModuleWindow()->FirstSelected(), 0);  // the entry stays selected

    // Opened again from the entry (Enter): the values are there and the amount computed.
    window = qobject_cast<CFormChildFrm*>(program.OpenEntry(kTab, kEntry));
    QVERIFY(window != nullptr);
    QCOMPARE(OnlyFrame(frame), window);
    doc = window->Document();
    QCOMPARE(doc->CellText(0, 0), std::string("钢笔"));
    QCOMPARE(doc->CellText(0, 1), std::string("3"));
    QCOMPARE(doc->CellText(0, 4), std::string("7.5"));

    // Printed to a PDF file: the page shows the title, the heads, the row and the totals.
    const std::string pdf = dir_.File("演示.pdf");
    qvprint::PrintRequest request;
    request.target = qvprint::PrintTarget::Pdf;
    request.pdfPath = pdf;
    QCOMPARE(docframe::PrintView(*window->Grid()->View(), request), qvprint::PrintOutcome::Printed);
    QVERIFY(std::filesystem::exists(pdf));
    if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
      const std::string text = Output("pdftotext -layout '" + pdf + "' -");
      // The figures; the Chinese texts are checked on the rendered page (QV_SHOT_DIR).
      for (const char* part : {"3", "2.50", "7.50"})
        QVERIFY2(text.find(part) != std::string::npos, (std::string(part) + "\n" + text).c_str());
    }
    if (const char* shots = std::getenv("QV_SHOT_DIR")) {
      (void)std::system(("pdftoppm -r 60 -png -f 1 -l 1 '" + pdf + "' '" + shots + "/document-page'").c_str());
      (void)std::system(("pdftotext -layout '" + pdf + "' '" + shots + "/document-page.txt'").c_str());
      frame->grab().save(QString(shots) + "/document-window.png");
    }

    program.CloseWindow(window);
    QVERIFY(frame->MdiClient()->subWindowList().isEmpty());
    program.Stop();
  }
};

QTEST_MAIN(DocumentWindowTest)
#include "document_window_test.moc"
