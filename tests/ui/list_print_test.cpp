// Printing a list: ruled pages in PDF files (looked at through pdftoppm and pdftotext),
// the preview opened by the list's print command, and the list page set-up dialog.
#include <QComboBox>
#include <QPlainTextEdit>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "scripted_qt_services.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/lists/list_commands.h"
#include "foundation/lists/list_print_job.h"
#include "temp_dir.h"
#include "ui/list_page_setup_dlg.h"
#include "ui/qv_dlg.h"
#include "ui/qv_list_ctrl.h"
#include "menu_input.h"
#include "ui/valid_edit.h"
#include "command_output.h"
#include "wait_for.h"
#include "when_shown.h"

namespace fs = std::filesystem;

namespace {

// The program's services with the messages recorded instead of shown.
class OperatorList : public CQvListCtrl {
 public:
  explicit OperatorList(std::string db, QWidget* parent = nullptr) : CQvListCtrl(parent), db_(std::move(db)) {}
  std::string GetDatabaseName() override { return db_; }
  // Only 金额, the third column, gets format 1; the other columns get 0.
  int GetColumnFormat(int column) override { return column == 2 ? 1 : 0; }
  // Builds the print request from the key the list finds through its owner dialog, whose number
  // and caption it carries. The tests hand it to a CListPrintJob directly, without going through
  // the print command.
  qvlist::ListPrintRequest Request() {
    qvlist::ListPrintKey key;
    ResolvePrintKey(key);
    return PrintRequest(key);
  }

 private:
  std::string db_;
};

using qvtest::WhenShown;

std::string Run(const std::string& command) { return qvtest::CommandOutput(command); }

// Reads the page count from pdfinfo's "Pages:" line, or gives -1 when there is none, as when the
// file cannot be read. The 6 skips the label itself, and atoi passes over the blanks before the
// number.
int PdfPages(const std::string& pdf) {
  const std::string info = Run("pdfinfo '" + pdf + "'");
  const auto pos = info.find("Pages:");
  return pos == std::string::npos ? -1 : std::atoi(info.c_str() + pos + 6);
}

std::string PdfText(const std::string& pdf, int page) {
  // The same first and last page limits the output to one page, and the closing dash sends the
  // text to standard output, where Run collects it. The -layout switch keeps the columns side by
  // side.
  return Run("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -");
}

// A picture of a PDF page or a widget for a person to look at, when QV_SHOT_DIR names a folder.
void KeepPicture(const std::string& pdf, const std::string& name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) {
    Run("pdftoppm -r 60 -f 1 -l 1 -png '" + pdf + "' '" + std::string(dir) + "/" + name + "'");
    // Overwriting lets a second run into the same folder replace the files; without it copy_file
    // would throw.
    fs::copy_file(pdf, std::string(dir) + "/" + name + ".pdf", fs::copy_options::overwrite_existing);
  }
}
void KeepPicture(QWidget* w, const std::string& name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

}  // namespace

// Prints lists to PDF and drives the print dialogs. The tests share one database file and one set
// of scripted services. Qt runs the slots in the order written, and
// pageSetupStoresWhatTheUserChose leaves a message in services->texts, so the tests that expect no
// messages stand before it.
class ListPrintTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir;
  std::string dbPath;
  std::unique_ptr<ScriptedQtServices> services;

  // Sets up three columns and numbered rows: row 7 reads 007, 操作员7, 1,234.50. With 0 rows the list
  // has only its headings.
  void Fill(OperatorList& list, int rows) {
    list.Init();
    list.InsertColumns({60, 100, 90}, {"代码", "姓  名", "金额"});
    for (int i = 1; i <= rows; ++i)
      list.AppendRow({QString::asprintf("%03d", i).toStdString(), "操作员" + std::to_string(i), "1,234.50"});
  }

 private slots:
  void initTestCase() {
    // The passwords are set before the file is created and stay in force for the tests that open
    // it later.
    SetDbPasswords({"pw", "", ""});
    dbPath = dir.File("2026.bmd");
    CQvDatabase db;
    QVERIFY(CreateDatabase(&db, dbPath));
    db.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    services = std::make_unique<ScriptedQtServices>();
  }

  void emptyListPrintsOneRuledPageWithHeadingsAndFoot() {
    // The owner's number is the key of the list's print settings. Only the page set-up test uses
    // 811, so what it stores does not change the pages printed by the others.
    CQvDlg owner(810);
    owner.setWindowTitle("操作员及其操作权限表");
    OperatorList list(dbPath, &owner);
    Fill(list, 0);
    CQvDatabase db;
    QVERIFY(OpenDatabase(&db, dbPath));
    CListPrintJob job(list.Request(), db);
    const std::string pdf = dir.File("empty.pdf");
    QCOMPARE(job.Print({qvprint::PrintTarget::Pdf, pdf}), qvprint::PrintOutcome::Printed);
    // No file with the ending .part may be left beside the finished PDF.
    QVERIFY(!fs::exists(pdf + ".part"));
    QCOMPARE(PdfPages(pdf), 1);
    const std::string text = PdfText(pdf, 1);
    KeepPicture(pdf, "list-empty");
    for (const char* expected : {"操作员及其操作权限表", "代码", "姓", "名", "金额", "第 1/1 页"})
      QVERIFY2(text.find(expected) != std::string::npos, expected);
    // The page is mostly white with the ruled table drawn in black.
    const std::string png = dir.File("empty-page");
    // pdftoppm adds the page number to the name it is given, hence "-1.png" when the picture is
    // loaded.
    Run("pdftoppm -r 30 -gray -f 1 -l 1 -png '" + pdf + "' '" + png + "'");
    QImage page(QString::fromStdString(png + "-1.png"));
    QVERIFY(!page.isNull());
    // 210 mm is about 8.27 inches, which at 30 dots an inch makes 248.
    QCOMPARE(page.width(), 248);  // A4 at 30 dpi
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
    // The picture is about 248 x 351, some 87,000 dots, so between 1,000 and about 10,900 of them
    // may be dark. Too few would mean the ruling is missing, too many that something is filled in
    // black.
    QVERIFY2(dark > 1000 && dark < page.width() * page.height() / 8, qPrintable(QString::number(dark)));
    QVERIFY(services->texts.empty());
  }

  void twoHundredRowsPrintEightPagesWithHeadingsOnEach() {
    CQvDlg owner(810);
    owner.setWindowTitle("操作员");
    OperatorList list(dbPath, &owner);
    Fill(list, 200);
    CQvDatabase db;
    QVERIFY(OpenDatabase(&db, dbPath));
    CListPrintJob job(list.Request(), db);
    const std::string pdf = dir.File("long.pdf");
    QCOMPARE(job.Print({qvprint::PrintTarget::Pdf, pdf}), qvprint::PrintOutcome::Printed);
    // Eight pages for 200 rows means 25 to 28 rows a page if each holds the same number. A change
    // to row height, margins or the usual paper can move this count.
    QCOMPARE(PdfPages(pdf), 8);
    for (int p = 1; p <= 8; ++p) {
      const std::string text = PdfText(pdf, p);
      QVERIFY2(text.find("代码") != std::string::npos, qPrintable(QString::number(p)));
      QVERIFY(text.find("第 " + std::to_string(p) + "/8 页") != std::string::npos);
    }
    // The last row must be on the last page, so no rows were lost at the page breaks.
    QVERIFY(PdfText(pdf, 8).find("操作员200") != std::string::npos);
    QVERIFY(PdfText(pdf, 1).find("1,234.50") != std::string::npos);
    KeepPicture(pdf, "list-long");
  }

  // The text layer of a printed page gives the characters typed in every printing face
  // (no CJK radicals where a font shares their glyphs with the ideographs: "部⻔" for
  // "部门"), and the file is named after the window that printed it.
  void printedTextReadsAsTypedAndNamesTheDocument() {
    CQvDlg owner(812);
    owner.setWindowTitle("部门科目金额表");
    OperatorList list(dbPath, &owner);
    list.Init();
    list.InsertColumns({90, 90, 90}, {"部门", "科目", "金额"});
    list.AppendRow({"门诊部", "科目一", "金额合计"});
    owner.show();
    owner.activateWindow();
    QVERIFY(qvtest::WaitActive(&owner));
    CQvDatabase db;
    QVERIFY(OpenDatabase(&db, dbPath));
    CListPrintJob job(list.Request(), db);
    const std::string pdf = dir.File("faces.pdf");
    QCOMPARE(job.Print({qvprint::PrintTarget::Pdf, pdf}), qvprint::PrintOutcome::Printed);
    const std::string text = PdfText(pdf, 1);
    // Title (黑体), headings and rows (宋体), foot (楷体_GB2312).
    for (const char* typed : {"部门科目金额表", "部门", "科目", "金额", "门诊部", "科目一", "金额合计", "第 1/1 页"})
      QVERIFY2(text.find(typed) != std::string::npos, (std::string(typed) + " in\n" + text).c_str());
    const QString read = QString::fromStdString(text);
    // These are the Unicode blocks of CJK and Kangxi radicals. ⻔ is U+2ED4 and falls inside, while
    // the ideograph 门 is U+95E8 and does not.
    for (QChar c : read) QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF, qPrintable(read));
    const std::string info = Run("pdfinfo '" + pdf + "'");
    const std::size_t title = info.find("Title:");
    // Both searches start at "Title:". The name must end exactly where that line ends, so it has
    // to stand on the title line with nothing after it.
    QVERIFY2(title != std::string::npos && info.find("部门科目金额表\n", title) == info.find('\n', title) - std::string("部门科目金额表").size(),
             info.c_str());

    // The print dialog proposes a PDF file of the document's name.
    QString proposed;
    // The handler is set up before Print because Print does not return until the dialog is closed.
    // Rejecting the dialog is what makes the outcome Cancelled.
    WhenShown<QPrintDialog>([&](QPrintDialog* dlg) {
      proposed = dlg->printer()->outputFileName();
      dlg->reject();
    });
    QCOMPARE(job.Print({qvprint::PrintTarget::Dialog, {}}), qvprint::PrintOutcome::Cancelled);
    QVERIFY2(proposed.endsWith(QStringLiteral("/部门科目金额表.pdf")), qPrintable(proposed));
  }

  // The printer set-up chooses a printer and prints nothing: its button says "确定".
  void printerSetupOffersNoPrintButton() {
    QString title, ok;
    WhenShown<QPrintDialog>([&](QPrintDialog* dlg) {
      // Lets waiting events run first, so that the caption and button are read in their final
      // state.
      qvtest::SettleEvents();
      title = dlg->windowTitle();
      // Without a button box ok stays empty, and the comparison below fails instead of the handler
      // using a null pointer.
      if (auto* box = dlg->findChild<QDialogButtonBox*>()) ok = box->button(QDialogButtonBox::Ok)->text();
      dlg->reject();
    });
    QVERIFY(!services->PrintRunner().PrinterSetup());
    QCOMPARE(title, QStringLiteral("打印机设置"));
    QCOMPARE(ok, QStringLiteral("确定"));
  }

  void printCommandOpensThePreview() {
    CQvDlg owner(810);
    owner.setWindowTitle("操作员");
    OperatorList list(dbPath, &owner);
    Fill(list, 3);
    owner.show();
    // Stays -1 if the preview has no page widget, which tells that case from a preview of 0 pages.
    int pages = -1;
    bool shown = false;
    WhenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
      shown = true;
      if (auto* widget = preview->findChild<QPrintPreviewWidget*>()) pages = widget->pageCount();
      KeepPicture(preview, "list-preview");
      preview->reject();
    });
    QVERIFY(list.IsCommandEnabled(qvlist::kCmdPrint));
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(shown);
    QCOMPARE(pages, 1);
    QVERIFY(services->texts.empty());
  }

  void pageSetupStoresWhatTheUserChose() {
    CQvDlg owner(811);
    owner.setWindowTitle("操作员");
    OperatorList list(dbPath, &owner);
    Fill(list, 1);
    owner.show();
    QVERIFY(qvtest::WaitExposed(&owner));
    // A failed QCOMPARE inside the handler leaves only the handler, not the test. done is set
    // after its last step, so the check of it below also shows that the handler ran to its end.
    bool done = false;
    WhenShown<CListPageSetupDlg>([&](CListPageSetupDlg* dlg) {
      QCOMPARE(dlg->TitleEdit()->text(), QString("操作员"));
      QCOMPARE(dlg->PaperBox()->currentText(), QString("2100 x 2970 A4纸"));
      KeepPicture(dlg, "list-page-setup");
      // Sizes are in tenths of a millimetre, so 210 x 297 means 21 by 29.7 mm. The dialog refuses
      // it with a message and stays open for another try.
      dlg->PaperBox()->setEditText("210 x 297");
      dlg->accept();
      QCOMPARE(services->texts.back(), std::string("纸张术小！"));
      QVERIFY(dlg->isVisible());
      dlg->PaperBox()->setCurrentIndex(6);  // "1840 x 2600 16开"
      dlg->TitleEdit()->setText("全体人员");
      dlg->FootEdit()->setPlainText("共%1页\n第%0页");
      dlg->LandscapeButton()->setChecked(true);
      dlg->accept();
      done = !dlg->isVisible();
    });
    // 打印页面设置 from the list's right-click menu.
    QVERIFY(qvtest::ClickContextCommandOnSelection(&list, qvlist::kCmdPageSetup));
    QVERIFY(done);

    CQvDatabase db;
    QVERIFY(OpenDatabase(&db, dbPath));
    CListPrintSettings stored;
    stored.key = 811;
    stored.Load(db);
    QCOMPARE(stored.title, std::string("全体人员"));
    // The edit box gives \n between lines and the database keeps \r\n; opened again, the dialog
    // shows \n once more.
    QCOMPARE(stored.foot, std::string("共%1页\r\n第%0页"));
    QVERIFY(stored.landscape);
    // Width and length are stored swapped for landscape: 1840 x 2600 becomes 2600 x 1840. The
    // dialog has to swap them back when it opens, or the paper would no longer match its entry in
    // the list.
    QCOMPARE(stored.paperWidth, 2600);  // the printed page is turned
    QCOMPARE(stored.paperLength, 1840);

    // Opened again, the dialog shows the paper upright.
    WhenShown<CListPageSetupDlg>([&](CListPageSetupDlg* dlg) {
      QCOMPARE(dlg->PaperBox()->currentText(), QString("1840 x 2600 16开"));
      QVERIFY(dlg->LandscapeButton()->isChecked());
      QCOMPARE(dlg->FootEdit()->toPlainText(), QString("共%1页\n第%0页"));
      dlg->reject();
    });
    QVERIFY(qvtest::ClickContextCommandOnSelection(&list, qvlist::kCmdPageSetup));
  }

  void cleanupTestCase() { services.reset(); }
};

QTEST_MAIN(ListPrintTest)
#include "list_print_test.moc"
