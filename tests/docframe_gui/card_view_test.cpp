// The demo card in its windows, offscreen: the print-layout view in a table-document
// frame (the card keeps its size, the grid's editing keys and commands do nothing, page
// setup redraws it, it prints as one page), a card without cells, and the entry form with
// an editor over a cell, overlay-printed to a PDF file (pictures and PDF files kept in
// QV_SHOT_DIR when it names a folder).

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QScrollBar>
#include <QtTest>
#include <cstdlib>

#include "demo_card.h"
#include "demo_module.h"
#include "docframe/class_factories.h"
#include "docframe/gui/card_form_widget.h"
#include "docframe/gui/card_page_setup_dlg.h"
#include "docframe/gui/card_view_widget.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/form_frame_host.h"
#include "docframe/grid_print_job.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "scoped_globals.h"
#include "scoped_frame_host.h"
#include "scripted_qt_services.h"
#include "temp_dir.h"
#include "menu_input.h"
#include "wait_for.h"
#include "when_shown.h"
#include "command_output.h"

namespace {

std::string Run(const std::string& command) { return qvtest::CommandOutput(command); }

// Finds the "Pages:" label in what pdfinfo prints and reads the number after its 6 characters;
// atoi skips the padding spaces, so "Pages:   1" gives 1. Without the label the result is -1, so a
// PDF that was never written cannot pass for a one-page one.
int PdfPages(const std::string& pdf) {
  const std::string info = Run("pdfinfo '" + pdf + "'");
  const auto pos = info.find("Pages:");
  return pos == std::string::npos ? -1 : std::atoi(info.c_str() + pos + 6);
}

// The closing "-" makes pdftotext write to standard output instead of a file beside the PDF, which
// is how the text reaches the caller.
std::string PdfText(const std::string& pdf) { return Run("pdftotext -layout '" + pdf + "' -"); }

// Does nothing unless QV_SHOT_DIR is set. The name is given without an extension: pdftoppm appends
// the page number and ".png" itself, and the copy gets ".pdf" here.
void SavePdfPicture(const std::string& pdf, const char* name) {
  if (const char* shots = std::getenv("QV_SHOT_DIR")) {
    Run("pdftoppm -r 60 -f 1 -l 1 -png '" + pdf + "' '" + std::string(shots) + "/" + name + "'");
    Run("cp '" + pdf + "' '" + std::string(shots) + "/" + name + ".pdf'");
  }
}

// A year file, a parameter database and an application with the card module.
struct CardWorld {
  // The year file has to exist before the environment opens it, and && skips the opening when
  // making it fails. The rest of the setup runs even then, so a test checks ok before it uses the
  // world.
  CardWorld() : passwords(DbPasswordList{"cur-pw", "old-pw", "legacy-pw"}) {
    const std::string year = dir.File("2026.bmd");
    ok = CDemoDoc::MakeYearFile(year, 0) && env.Open(year, "101", false, "bmd");
    params.Create(dir.File("qvbm.pst"));
    // The page setup test inserts a font setting into this table, so it must exist even though it
    // starts empty.
    params.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    app.SetYearDatabase(env.GetDatabase());
    app.SetParameterDatabase(&params);
    app.SetRightsText("0001 ");
    docframe::InstallFrameworkClasses();
    // The application takes ownership of the module through the unique_ptr; the pointer kept here
    // is for access only and is valid no longer than app.
    module = static_cast<CFormDataType*>(app.CreateModule(std::make_unique<CDemoCardDataType>()));
  }
  // Neither the template nor its entry list is checked, so kind must be one the module registers
  // with at least one entry.
  CQvDoc* Open(int kind) {
    CQvDocTemplate* cards = module->FindTemplateByKind(kind);
    return cards->OpenFormDocument(cards->Entries().front(), true, true, false);
  }

  // Members are destroyed in reverse order, so this order matters: app goes before the databases
  // it was given pointers to, and the folder holding their files goes last. The passwords are
  // likewise in place before the constructor body opens a database.
  TempDir dir;
  ScriptedQtServices services;
  ScopedDbPasswords passwords;
  CQvEnvironment env;
  CQvDatabase params;
  CQvApp app;
  CFormDataType* module = nullptr;
  bool ok = false;
};

// A module's entry form: one editor over the value cell.
class DemoCardForm : public CQvCardFrmWidget {
 public:
  explicit DemoCardForm(CQvCardDoc* document) : CQvCardFrmWidget(document) {
    // Being a child of Form(), the editor is deleted with it and its geometry is in the form's
    // coordinates.
    edit = new QLineEdit(Form());
    edit->resize(50, 22);
  }
  // The base class updates first, then the editor is fitted to cell 1 with 4 pixels free at each
  // side. Its width of 50 gives way to the cell's, while its height of 22 is kept.
  void OnUpdate() override {
    CQvCardFrmWidget::OnUpdate();
    AlignControlToCell(edit, 1, 4, true);
  }
  QLineEdit* edit;
};

}  // namespace

// Qt Test runs each private slot as a test of its own, and each builds a fresh CardWorld, so no
// changes to the card carry over between them.
class CardViewTest : public QObject {
  Q_OBJECT

 private slots:
  void theCardViewKeepsItsSizeIgnoresEditingAndRedrawsAfterPageSetup() {
    CardWorld world;
    QVERIFY(world.ok);
    QMdiArea area;
    area.resize(700, 400);
    area.show();
    QVERIFY(qvtest::WaitExposed(&area));
    // The bar that shows the card window's menus, where a person chooses its commands.
    QMenuBar bar;
    bar.resize(700, 24);
    bar.show();
    // The host gets functions that return the area and the bar by reference, so both must be
    // declared before it and outlive it.
    CFormFrameHost host([&area] { return &area; }, [&bar] { return &bar; });
    ScopedFrameHost installed(&host);

    CQvDoc* doc = world.Open(kDemoCardKind);
    QVERIFY(doc != nullptr);
    CFormChildFrm* frame = host.FrameOf(*doc);
    QVERIFY(frame != nullptr);
    auto* widget = qobject_cast<CCardViewWidget*>(frame->Grid());
    QVERIFY(widget != nullptr);
    CQvCardView* view = widget->CardView();
    QVERIFY(view != nullptr);
    qvtest::SettleEvents();
    // Kept as a reference on purpose: the checks after page setup read the new title, font and
    // scale through it.
    CCardPage& page = view->GetCardPage(*view->GetCardDocument());
    QCOMPARE(page.title.text, std::string("演示卡片"));
    if (const char* shots = std::getenv("QV_SHOT_DIR")) area.grab().save(QString(shots) + "/card-view.png");

    // The card keeps its screen size whatever the window: the window scrolls over it.
    for (QSize size : {QSize(500, 300), QSize(1200, 800)}) {
      area.resize(size);
      qvtest::SettleEvents();
      QCOMPARE(view->GetCardSize(), (qvdraw::Size{790, 470}));
      QCOMPARE(page.scaleX, 7.7);
      // The scroll range is the part of the card that does not fit, never below 0: a viewport 480
      // wide leaves 790 - 480 = 310, one 1000 wide leaves 0.
      QCOMPARE(widget->horizontalScrollBar()->maximum(), std::max(0, 790 - widget->viewport()->width()));
      QCOMPARE(widget->verticalScrollBar()->maximum(), std::max(0, 470 - widget->viewport()->height()));
    }

    // Ctrl+C, Delete and Ctrl+Z do nothing, and their menu items are disabled.
    QApplication::clipboard()->setText(QStringLiteral("不变"));
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Delete);
    QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("不变"));
    QCOMPARE(page.GetCell(1).text, std::string("办公桌"));
    for (int id : {57634, 43007, 57643, 57637, 43409, 43412, 43413}) QVERIFY2(!frame->IsCommandEnabled(id), std::to_string(id).c_str());
    QVERIFY(frame->OnCommand(57634));  // answered, nothing done
    // One command that stays enabled shows that the window does not simply refuse them all.
    QVERIFY(frame->IsCommandEnabled(57607));

    // Page setup with OK: new screen size, title and (stored) body font at once.
    world.params.Execute("Insert Into SysCsTab(Cs,CsN,CsNA,CsVal) Values(9003,9020,'200','20')");
    // The handler is set up before the menu click because the dialog holds the click until it is
    // closed; the handler fills it in and accepts it meanwhile.
    qvtest::WhenShown<CCardPageSetupDlg>([](CCardPageSetupDlg* dlg) {
      QCOMPARE(dlg->PaperBox()->currentText(), QStringLiteral("2100 x 2970 A4纸"));
      QCOMPARE(dlg->ScreenWidthEdit()->text(), QStringLiteral("790"));
      dlg->TitleEdit()->setText(QStringLiteral("固定资产卡片"));
      dlg->ScreenWidthEdit()->setText(QStringLiteral("900"));
      dlg->accept();
    });
    QVERIFY(qvtest::ClickMenuCommand(&bar, 57605));  // 文件 > 页面设置
    QCOMPARE(view->GetCardSize(), (qvdraw::Size{900, 470}));
    QCOMPARE(page.title.text, std::string("固定资产卡片"));
    QCOMPARE(page.bodyFont.height, 20);
    QCOMPARE(page.scaleX, 8.8);
    QCOMPARE(widget->horizontalScrollBar()->maximum(), std::max(0, 900 - widget->viewport()->width()));
    if (const char* shots = std::getenv("QV_SHOT_DIR")) area.grab().save(QString(shots) + "/card-view-setup.png");

    // A refused paper keeps the dialog open with its message; Cancel changes nothing.
    qvtest::WhenShown<CCardPageSetupDlg>([&world](CCardPageSetupDlg* dlg) {
      dlg->PaperBox()->setEditText(QStringLiteral("abc"));
      dlg->accept();
      QVERIFY(dlg->isVisible());
      QCOMPARE(world.services.texts.back(), std::string("未录入有效的纸张宽度！"));
      dlg->reject();
    });
    QVERIFY(qvtest::ClickMenuCommand(&bar, 57605));
    QCOMPARE(view->GetCardSize(), (qvdraw::Size{900, 470}));

    // Printed: one page with labels and data.
    const std::string pdf = world.dir.File("card.pdf");
    QCOMPARE(docframe::PrintView(*view, {qvprint::PrintTarget::Pdf, pdf}), qvprint::PrintOutcome::Printed);
    // The card is 900 wide on screen by now, yet it must still fit a single sheet.
    QCOMPARE(PdfPages(pdf), 1);
    const std::string text = PdfText(pdf);
    QVERIFY2(text.find("办公桌") != std::string::npos, text.c_str());
    QVERIFY2(text.find("名称") != std::string::npos, text.c_str());
    SavePdfPicture(pdf, "card-print");
  }

  // With no cells there is nothing to lay out, but printing must still succeed and give one page
  // rather than none.
  void aCardWithoutCellsOpensAndPrintsAnEmptyPage() {
    CardWorld world;
    QVERIFY(world.ok);
    QMdiArea area;
    area.resize(700, 400);
    area.show();
    QVERIFY(qvtest::WaitExposed(&area));
    CFormFrameHost host([&area] { return &area; });
    ScopedFrameHost installed(&host);
    CQvDoc* doc = world.Open(kEmptyCardKind);
    QVERIFY(doc != nullptr);
    auto* widget = qobject_cast<CCardViewWidget*>(host.FrameOf(*doc)->Grid());
    QVERIFY(widget != nullptr);
    qvtest::SettleEvents();
    const std::string pdf = world.dir.File("empty.pdf");
    QCOMPARE(docframe::PrintView(*widget->CardView(), {qvprint::PrintTarget::Pdf, pdf}), qvprint::PrintOutcome::Printed);
    QCOMPARE(PdfPages(pdf), 1);
  }

  // No frame host is installed here: the form is a top-level widget built straight on the
  // document.
  void theEntryFormPlacesItsEditorAndOverlayPrintsOnlyTheData() {
    CardWorld world;
    QVERIFY(world.ok);
    CQvDoc* doc = world.Open(kDemoCardKind);
    QVERIFY(doc != nullptr);
    DemoCardForm form(dynamic_cast<CQvCardDoc*>(doc));
    form.resize(820, 500);
    form.show();
    QVERIFY(qvtest::WaitExposed(&form));
    form.OnInitialUpdate();
    QCOMPARE(form.Form()->size(), QSize(790, 470));
    const qvdraw::Rect cell = form.GetCardPage(*form.GetCardDocument()).GetCellRect(1, false);
    // A cell 100 wide and 30 high would put the editor 4 right and 4 down from its corner, at 92
    // by 22.
    QCOMPARE(form.edit->geometry(),
             QRect(cell.left + 4, cell.top + (cell.Height() - 22) / 2, cell.Width() - 8, 22));
    if (const char* shots = std::getenv("QV_SHOT_DIR")) form.grab().save(QString(shots) + "/card-form.png");

    const std::string pdf = world.dir.File("overlay.pdf");
    QCOMPARE(form.Print({qvprint::PrintTarget::Pdf, pdf}, true), qvprint::PrintOutcome::Printed);
    // Overlay printing is a state of the form only while Print runs; left set, it would drop the
    // labels from later output too.
    QVERIFY(!form.m_bOverlayPrint);
    QCOMPARE(PdfPages(pdf), 1);
    const std::string text = PdfText(pdf);
    QVERIFY2(text.find("办公桌") != std::string::npos, text.c_str());
    QVERIFY2(text.find("1,234.50") != std::string::npos, text.c_str());
    // The label and the title are expected on the preprinted paper, so they must be absent while
    // the cell values are present.
    QVERIFY2(text.find("金额") == std::string::npos, text.c_str());
    QVERIFY2(text.find("演示卡片") == std::string::npos, text.c_str());
    SavePdfPicture(pdf, "card-overlay");
  }
};

// Supplies main() with a QApplication and runs the slots. The moc file is included after it
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(CardViewTest)
#include "card_view_test.moc"
