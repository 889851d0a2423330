/*
 * Sends a batch of pages to a printer, a PDF file, a print dialog or a preview, and reports how it
 * ended. Run sets up a QPrinter from the stored printer name, or for PDF output when there is
 * none, and each target then renders the batch through a page device that owns the painter. The
 * batch asks that device for a layout and then for pages. The stored printer name is shared state:
 * both dialogs can change it, and it decides what later printing does.
 */
#include "ui/qt_print_runner.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <optional>

#include "foundation/interface_services.h"
#include "ui/qt_painter.h"

using namespace qvprint;

namespace qvui {

// Sizes come in tenths of a millimetre: 2100 by 2970 is 210 by 297 mm. Fuzzy matching lets a size
// close to a standard paper be taken as that paper.
QPageSize PageSizeOf(int width, int length, const std::string& name) {
  return QPageSize(QSizeF(width / 10.0, length / 10.0), QPageSize::Millimeter, QString::fromStdString(name),
                   QPageSize::FuzzyMatch);
}

namespace {

// Pages on a QPrinter: the painter starts with the first page and ends with the object.
class QtPageDevice : public PageDevice {
 public:
  explicit QtPageDevice(QPrinter& printer) : printer_(printer) {}
  ~QtPageDevice() override { Finish(); }

  std::optional<PrintDevice> BeginJob(const PreparedPaper& paper) override {
    const PageMetrics& m = paper.page;
    QPageLayout layout(PageSizeOf(paper.width, paper.length, paper.name),
                       paper.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(m.borderLeft / 10.0, m.borderTop / 10.0, m.borderRight / 10.0, m.borderBottom / 10.0),
                       QPageLayout::Millimeter);
    // Applies to the next page when the document has begun.
    if (!printer_.setPageLayout(layout)) {
      // When the printer refuses the whole layout, as it may for the margins, size and orientation
      // are applied separately. The layout is then read back, so the page area below follows what
      // the printer really uses.
      printer_.setPageSize(layout.pageSize());
      printer_.setPageOrientation(layout.orientation());
      layout = printer_.pageLayout();
    }
    PrintDevice device;
    device.dpiX = device.dpiY = printer_.resolution();
    // The area inside the margins, in pixels at the printer's resolution: 190 mm at 600 dpi is
    // about 4488.
    const QRect area = layout.paintRectPixels(printer_.resolution());
    device.pageWidth = area.width();
    device.pageHeight = area.height();
    device.paper = paper;
    return device;
  }

  qvdraw::Painter* NewPage() override {
    // Beginning the painter already opens the first page, so newPage() is called only from the
    // second on. The layout must be set before this for the first page to have it. Null tells the
    // batch that the page could not be started.
    if (!painter_.isActive()) {
      if (!painter_.begin(&printer_)) return nullptr;
      drawer_.emplace(painter_);
    } else if (!printer_.newPage()) {
      return nullptr;
    }
    return &*drawer_;
  }

  void Finish() {
    // The drawer refers to the painter, so it goes first. A second call does nothing, which lets
    // the destructor call this again after an explicit finish.
    drawer_.reset();
    if (painter_.isActive()) painter_.end();
  }

 private:
  QPrinter& printer_;
  QPainter painter_;
  std::optional<QtPainter> drawer_;
};

// A window's title as the name of what it shows: without the modified mark and the
// read-only note.
QString DocumentTitle(const QWidget* w) {
  QString title = w->windowTitle();
  title.remove(QStringLiteral("[*]"));
  title.remove(QStringLiteral(" [只读]"));
  return title.trimmed();
}

// The name of what is printed: the active document window's title, else that of the
// dialog that prints, else the main window's.
QString PrintedDocumentName(QWidget* mainWindow) {
  // A modal dialog comes before the active window, as it is what the user is printing from.
  QWidget* w = QApplication::activeModalWidget();
  if (w == nullptr) w = QApplication::activeWindow();
  if (w == nullptr) w = mainWindow;
  if (w == nullptr) return {};
  if (auto* area = w->findChild<QMdiArea*>()) {
    QMdiSubWindow* sub = area->activeSubWindow();
    // There may be no active subwindow while the area's window is not the active one; the current
    // one still names the document.
    if (sub == nullptr) sub = area->currentSubWindow();
    if (sub != nullptr) return DocumentTitle(sub);
  }
  return DocumentTitle(w);
}

// The PDF file proposed for a document: its name in the home folder, with the characters
// a file name cannot hold replaced.
QString ProposedPdfPath(const QString& name) {
  QString file = name.isEmpty() ? QStringLiteral("打印") : name;
  // A document titled "a/b:c" is proposed as "a_b_c.pdf" in the home folder.
  for (QChar c : QStringLiteral("/\\:*?\"<>|")) file.replace(c, QLatin1Char('_'));
  return QDir::homePath() + QLatin1Char('/') + file + QStringLiteral(".pdf");
}

// From and to both 0 stand for no chosen range, as the dialog target passes them when the user
// picks none. Finishing ends the print document before the outcome is used.
PrintOutcome Render(PrintBatch& batch, QPrinter& printer, int from = 0, int to = 0) {
  QtPageDevice device(printer);
  PrintOutcome outcome = batch.Render(device, from, to);
  device.Finish();
  return outcome;
}

}  // namespace

QWidget* QtPrintRunner::Parent() const {
  if (mainWindow_) return mainWindow_;
  QWidget* active = QApplication::activeWindow();
  return active ? active->window() : nullptr;
}

PrintOutcome QtPrintRunner::Run(PrintBatch& batch, const PrintRequest& request) {
  QPrinter printer(QPrinter::HighResolution);
  const std::string current = printers_.CurrentPrinter();
  if (current.empty())
    printer.setOutputFormat(QPrinter::PdfFormat);
  else
    printer.setPrinterName(QString::fromStdString(current));
  QWidget* parent = Parent();
  // Taken before any print dialog opens, since that dialog would itself become the active modal
  // widget and give its own title.
  const QString documentName = PrintedDocumentName(mainWindow_ ? mainWindow_.data() : parent);
  printer.setDocName(documentName);

  PrintTarget target = request.target;
  // Without a printer, printing at once shows the preview instead.
  if (target == PrintTarget::Direct && current.empty()) target = PrintTarget::Preview;

  PrintOutcome outcome = PrintOutcome::Printed;
  switch (target) {
    case PrintTarget::Pdf: {
      // Written beside the file and put in place only when complete.
      const QString path = QString::fromStdString(request.pdfPath);
      const QString part = path + QStringLiteral(".part");
      // Qt can infer PDF output from a .pdf suffix, which the .part name lacks, so the format is
      // set explicitly; it also overrides a named printer.
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(part);
      outcome = Render(batch, printer);
      // The order matters: an existing file is removed only after a complete rendering, and it
      // must be gone first because QFile::rename does not overwrite. If any step fails, the
      // partial file is deleted.
      if (outcome == PrintOutcome::Printed && (!QFile::exists(path) || QFile::remove(path)) && QFile::rename(part, path))
        return outcome;
      QFile::remove(part);
      outcome = PrintOutcome::Failed;
      break;
    }
    case PrintTarget::Direct: outcome = Render(batch, printer); break;
    case PrintTarget::Dialog: {
      if (printer.outputFormat() == QPrinter::PdfFormat) printer.setOutputFileName(ProposedPdfPath(documentName));
      QPrintDialog dialog(&printer, parent);
      dialog.setMinMax(1, batch.PageCount());
      dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
      if (dialog.exec() != QDialog::Accepted) return PrintOutcome::Cancelled;
      // Only a real printer is remembered; choosing PDF output here leaves the stored name as it
      // was.
      if (printer.outputFormat() == QPrinter::NativeFormat) printers_.SetCurrentPrinter(printer.printerName().toStdString());
      const bool range = printer.printRange() == QPrinter::PageRange;
      outcome = Render(batch, printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
      break;
    }
    case PrintTarget::Preview: {
      QPrintPreviewDialog preview(&printer, parent);
      preview.setWindowTitle(QStringLiteral("打印预览"));
      // The dialog asks for painting when it opens and again when its settings change, and each
      // request renders the whole batch anew. The outcome kept is that of the last rendering.
      QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                       [&batch, &outcome](QPrinter* p) { outcome = Render(batch, *p); });
      if (parent) preview.resize(parent->window()->size());
      const bool printed = preview.exec() == QDialog::Accepted;
      // Pages drawn for the preview alone count as cancelled; a failed rendering keeps its outcome
      // and reaches the message below.
      if (outcome == PrintOutcome::Printed && !printed) return PrintOutcome::Cancelled;
      break;
    }
  }
  if (outcome == PrintOutcome::Failed) ShowMessage(kCannotStartPrinting, MessageIcon::Error);
  return outcome;
}

bool QtPrintRunner::PrinterSetup() {
  QPrinter printer(QPrinter::HighResolution);
  const std::string current = printers_.CurrentPrinter();
  if (current.empty())
    printer.setOutputFormat(QPrinter::PdfFormat);
  else
    printer.setPrinterName(QString::fromStdString(current));
  QPrintDialog dialog(&printer, Parent());
  dialog.setWindowTitle(QStringLiteral("打印机设置"));
  // Choosing the printer prints nothing: the dialog's button says it takes the choice.
  QTimer::singleShot(0, &dialog, [&dialog] {
    if (auto* box = dialog.findChild<QDialogButtonBox*>())
      if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("确定"));
  });
  if (dialog.exec() != QDialog::Accepted) return false;
  // Unlike the dialog in Run, choosing PDF output here clears the stored name, so later direct
  // printing opens the preview.
  printers_.SetCurrentPrinter(printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName().toStdString()
                                                                              : std::string());
  return true;
}

}  // namespace qvui
