// Laying out and drawing indicator documents on the printer.

#include "indicators/indicator_print_job.h"

#include <algorithm>

#include "foundation/draw/painter.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/printing/printer_margins.h"
#include "shell/qv_operator.h"

namespace {

// Every GBK byte half the font height wide; a line as high as the font.
class FixedPitchMeasure : public qvdraw::TextMeasure {
 public:
  qvdraw::Size TextExtent(const QvLogFont& font, std::string_view text) const override {
    // The sign of a font height is dropped, and height 0 counts as 10. Four bytes at height -18
    // measure 4 * 18 / 2 = 36 wide and 18 high.
    const int h = font.height == 0 ? 10 : std::abs(font.height);
    return {static_cast<int>(gbk::Length(text)) * h / 2, h};
  }
};

// Not owned; null makes PrintMeasure use its fixed-pitch fallback.
const qvdraw::TextMeasure* g_measure = nullptr;

}  // namespace

namespace qvind {

// The caller can hand the returned pointer back later to restore the former measure; passing null
// returns to the fallback.
const qvdraw::TextMeasure* InstallPrintMeasure(const qvdraw::TextMeasure* measure) {
  const qvdraw::TextMeasure* old = g_measure;
  g_measure = measure;
  return old;
}

const qvdraw::TextMeasure& PrintMeasure() {
  static const FixedPitchMeasure fallback;
  return g_measure != nullptr ? *g_measure : fallback;
}

}  // namespace qvind

bool CIndicatorPrintJob::AddDocument(const std::string& handlingNumber) {
  CIndicatorRecord head;
  if (!head.LoadDocument(handlingNumber, db_)) return false;
  std::vector<CIndicatorRecord> rows;
  CIndicatorRecord reader;
  // The rows serve only as a test that the document has some; they are dropped afterwards, and the
  // print input comes from the head alone.
  if (reader.QueryDocumentRows(head.LB, handlingNumber, rows, db_) <= 0) return false;
  AddDocument(head);
  return true;
}

// Collects what does not depend on the settings. The document number stays empty here, because its
// form follows the year settings that PreparePages loads later.
void CIndicatorPrintJob::AddDocument(const CIndicatorRecord& head) {
  Document d;
  d.head = head;
  d.input.title = d.head.TP;
  d.input.text = d.head.Text;
  d.input.copyTo = d.head.CopyTo;
  CQvOperator signer;
  // Without an operator number, or when the lookup fails, the signer stays empty and the plan
  // prints the label with blanks instead of a name.
  if (!d.head.OPNO3.empty() && GetOperator(d.head.OPNO3, signer, &db_)) d.input.signer = signer.m_sName;
  documents_.push_back(std::move(d));
}

qvprint::PrintOutcome CIndicatorPrintJob::PrintDocuments(const std::vector<std::string>& handlingNumbers) {
  return PrintDocuments(handlingNumbers, qvprint::PrintRequest{});
}

qvprint::PrintOutcome CIndicatorPrintJob::PrintDocuments(const std::vector<std::string>& handlingNumbers,
                                                         const qvprint::PrintRequest& request) {
  for (const std::string& number : handlingNumbers) AddDocument(number);
  // Documents added beforehand through AddDocument count too, so an empty list of numbers can
  // still print. With no document at all, Print is not called.
  if (documents_.empty()) return qvprint::PrintOutcome::Cancelled;
  return Print(request);
}

// The steps depend on each other: the paper needs valid settings, the layout needs the resolution
// of the prepared printer, and the page counts need the layout. The old counts are cleared first,
// so that an early return leaves none behind.
int CIndicatorPrintJob::PreparePages() {
  pages_.clear();
  settings_.Load(db_);
  if (settings_.Validate() != 0) return 0;
  qvprint::PrinterPageData page;
  page.paperWidth = settings_.paperWidth;
  page.paperLength = settings_.paperLength;
  page.leftMargin = settings_.margins[CIndicatorPrintSettings::kLeft];
  page.topMargin = settings_.margins[CIndicatorPrintSettings::kTop];
  page.rightMargin = settings_.margins[CIndicatorPrintSettings::kRight];
  page.bottomMargin = settings_.margins[CIndicatorPrintSettings::kBottom];
  if (!PreparePaper(page)) return 0;
  // The bracket choice counts only while the year stands outside the number word; otherwise -1 is
  // passed in its place.
  const int kYearKind = settings_.yearInWord != 0 ? -1 : settings_.yearBracket;
  for (Document& d : documents_) d.input.number = d.head.FormatDocumentNumber(kYearKind);
  Layout(Paper().page.dpiX, Paper().page.dpiY);
  int total = 0;
  for (const Document& d : documents_) {
    if (d.plan.pages <= 0) ShowMessage(qvind::kCannotPaginate, MessageIcon::Error);
    // A document that cannot be laid out still gets an entry of 0, which keeps pages_ parallel to
    // documents_, as OnPrint needs. Plans of 2, -1 and 3 pages give 2, 0, 3 and a total of 5.
    pages_.push_back(std::max(0, d.plan.pages));
    total += pages_.back();
  }
  return total;
}

void CIndicatorPrintJob::Layout(int dpiX, int dpiY) {
  const CIndicatorPrintSettings dots = qvind::ToPrinterDots(settings_, dpiX, dpiY);
  for (Document& d : documents_) d.plan = qvind::PlanDocument(dots, d.input, qvind::PrintMeasure());
}

bool CIndicatorPrintJob::OnPreparePrinting(qvprint::PrintInfo& info) {
  const int pages = PreparePages();
  if (pages <= 0) return false;
  info.minPage = 1;
  info.maxPage = pages;
  return true;
}

void CIndicatorPrintJob::OnBeginPrinting(const qvprint::PrintDevice& device) {
  // The device's resolution may differ from the one used in PreparePages, so the plans are made
  // anew. pages_ is left alone, because the run's page range was already fixed from it.
  Layout(device.dpiX, device.dpiY);
  // There are 254 tenths of a millimetre to the inch: a border of 42 at 600 dpi gives 25200 / 254
  // = 99 dots. The product is formed in long long so that it cannot overflow an int.
  borderX_ = static_cast<int>(static_cast<long long>(Paper().page.borderLeft) * device.dpiX / 254);
  borderY_ = static_cast<int>(static_cast<long long>(Paper().page.borderTop) * device.dpiY / 254);
}

void CIndicatorPrintJob::OnPrint(qvdraw::Painter& painter, const qvprint::PrintDevice& device,
                                 qvprint::PrintInfo& info) {
  // Turned from a page of the run into a page of one document by subtracting the counts of the
  // documents before it. With counts 2, 0, 3, run page 4 becomes 2, passes the empty document and
  // is page 2 of the third.
  int page = info.currentPage;
  const Document* doc = nullptr;
  for (std::size_t i = 0; i < documents_.size() && i < pages_.size(); ++i) {
    if (page <= pages_[i]) {
      doc = &documents_[i];
      break;
    }
    page -= pages_[i];
  }
  // Nothing is drawn for a page the document no longer has in the device's dots.
  if (doc == nullptr || doc->plan.pages <= 0) return;
  // Must be the same conversion as in Layout, since a planned text holds only a font index and its
  // positions were computed with these font heights.
  const CIndicatorPrintSettings dots = qvind::ToPrinterDots(settings_, device.dpiX, device.dpiY);
  for (const qvind::PlannedText& t : doc->plan.texts) {
    if (t.page != page || t.text.empty()) continue;
    QvLogFont font = dots.fonts[static_cast<std::size_t>(t.font)];
    // Has to come before the right-aligned case below, which measures the text through the painter
    // without naming a font.
    painter.SetFont(font);
    const int h = std::abs(font.height);
    qvdraw::TextRun run;
    run.text = t.text;
    // The plan counts from the paper's corner, while drawing starts at the corner of the printable
    // area, so the border is taken off every position.
    run.y = t.top - borderY_;
    run.align = t.align;
    run.color = static_cast<QvColor>(dots.colors[static_cast<std::size_t>(t.font)]);
    qvdraw::Rect box{t.left - borderX_, run.y, t.right - borderX_, run.y + h};
    switch (t.align) {
      case qvdraw::Align::Left: run.x = box.left; break;
      case qvdraw::Align::Centre: run.x = (box.left + box.right) / 2; break;
      case qvdraw::Align::Right:
        run.x = box.right;
        // The box of a right-aligned text starts at the text's left end, so that it does
        // not cover a text on the same line.
        box.left = std::max(box.left, box.right - painter.Metrics().TextExtent(t.text).width);
        break;
    }
    run.clip = box;
    run.opaque = true;
    painter.DrawText(run);
  }
  const int quarter = qvprint::DotsPerQuarterMm(device.dpiX, device.printing);
  for (const qvind::PlannedRule& r : doc->plan.rules) {
    if (r.page != page) continue;
    // The planned width is a multiple of a quarter millimetre: width 3 with 6 dots to the quarter
    // gives a pen of 18 dots.
    const qvdraw::Pen pen{r.width * quarter, qvdraw::LineStyle::Solid, static_cast<QvColor>(r.color)};
    painter.DrawLine({r.left - borderX_, r.y - borderY_}, {r.right - borderX_, r.y - borderY_}, pen);
  }
}
