/*
 * Takes a print job from the request to the runner, and draws its fields in device units. Both
 * ways of starting a single job end in PrintJobs, which prepares the whole batch before the runner
 * is reached. The paper found during preparation is kept in the job, while drawing scales the
 * unchanged field values by the resolution of the device it is given. The paper size is stored
 * beside the fields, in a row of the same layout code.
 */
#include "foundation/printing/print_job.h"

#include <algorithm>
#include <cstdio>

#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/gbk.h"
#include "foundation/printing/print_batch.h"
#include "foundation/printing/printer_setup.h"
#include "foundation/qv_tool.h"
#include "foundation/text_helpers.h"

using namespace qvprint;

namespace {

// CPrintField::LoadAll skips this row number, so the paper size never turns up as a field.
constexpr int kPaperRow = 0;
// Tenths of a millimetre in a field's height unit (a hundredth of an inch).
constexpr double kFieldHeightUnit = 2.5394735772853;

// A stored layout's figures turned into device units; a figure no page could hold (the
// layout is configuration and may be anything) is held at the limit instead of
// overflowing.
constexpr double kMaxFontHeight = 1e5;
constexpr double kMaxPosition = 1e7;
// Clamping comes before the cast because converting a double outside the range of int is
// undefined.
int DeviceUnits(double value, double limit) { return static_cast<int>(std::clamp(value, -limit, limit)); }

}  // namespace

PrintOutcome CPrintJob::Print(const PrintRequest& request) {
  CPrintJob* self = this;
  return PrintJobs(std::span<CPrintJob* const>(&self, 1), request);
}

PrintOutcome CPrintJob::Print(int commandId) {
  PrintRequest request;
  // Any id other than kPrintDirectCommand opens the dialog.
  request.target = commandId == kPrintDirectCommand ? PrintTarget::Direct : PrintTarget::Dialog;
  return Print(request);
}

bool CPrintJob::OnPreparePrinting(PrintInfo& info) {
  PrinterPageData page;
  page.paperWidth = pageWidth;
  page.paperLength = pageLength;
  if (!PreparePaper(page)) return false;
  info.minPage = info.maxPage = 1;
  return true;
}

void CPrintJob::OnPrint(qvdraw::Painter& painter, const PrintDevice& device, PrintInfo&) {
  for (const CPrintField& field : fields) DrawField(painter, device, field);
}

bool CPrintJob::PreparePaper(PrinterPageData& page) {
  if (!PreparePrinter(page)) return false;
  // Copied at once, so that preparing another job's paper cannot change this job's.
  paper_ = LastPreparedPaper();
  paperPrepared_ = true;
  return true;
}

void CPrintJob::LoadPaperSize(int layoutCode, CQvDatabase* db) {
  CSysParam row;
  if (CSysParam().Load(layoutCode, kPaperRow, &row, db) != 1) return;
  int width = pageWidth;
  int length = pageLength;
  // sscanf fills the numbers in order, so "2100 x" changes only the width, and an empty text
  // changes neither.
  const int read = std::sscanf(row.m_strCsVal.c_str(), "%d%d", &width, &length);
  if (read >= 1) pageWidth = width;
  if (read >= 2) pageLength = length;
}

void CPrintJob::SavePaperSize(int layoutCode, CQvDatabase* db) const {
  if (db == nullptr) return;
  ScopedTransaction trans(*db);
  // Deleting first keeps a second paper-size row from building up; Commit is reached only once the
  // insert has gone through.
  CSysParam().Delete(layoutCode, kPaperRow, db);
  CSysParam row;
  row.Set(layoutCode, kPaperRow, "纸张尺寸", FormatString("%d %d", pageWidth, pageLength));
  CSysParam().Insert(row, db, dbFailOnError);
  trans.Commit();
}

void CPrintJob::DrawField(qvdraw::Painter& painter, const PrintDevice& device, const CPrintField& field) {
  const double xs = device.dpiX / 254.0;  // device units per 0.1 mm
  const double ys = device.dpiY / 254.0;
  QvLogFont font;
  CQvTool().GetDefaultFont(font);
  // At 600 dpi a height of 14 gives 14 * 600 / 254 * 2.539 = 83.98, cut to 83.
  font.height = DeviceUnits(field.height * ys * kFieldHeightUnit, kMaxFontHeight);
  font.weight = field.weight;
  font.italic = field.italic != 0;
  font.underline = field.underline != 0;
  font.faceName = field.face;
  painter.SetFont(font);
  // Measured after SetFont, since the line height depends on the field's font.
  const int lineHeight = painter.Metrics().TextExtent("A").height;
  std::vector<std::string> lines;
  const int n = field.SplitLines(lines);
  const int left = DeviceUnits(field.x * xs, kMaxPosition);
  // Three lines of height 40 around y = 1000 start at 960 and follow at 1000 and 1040; a single
  // line stays at y.
  long long top = DeviceUnits(field.y * ys, kMaxPosition) - (static_cast<long long>(n - 1) * lineHeight) / 2;
  for (const std::string& line : lines) {
    qvdraw::TextRun run;
    run.text = line;
    run.x = left;
    run.y = DeviceUnits(static_cast<double>(top), kMaxPosition);
    painter.DrawText(run);
    top += lineHeight;
  }
}

namespace qvprint {

PrintOutcome PrintJobs(std::span<CPrintJob* const> jobs, const PrintRequest& request) {
  PrintBatch batch;
  // A refusal for whatever reason is reported as Cancelled, and the runner is not called.
  if (!batch.Prepare(jobs)) return PrintOutcome::Cancelled;
  return Runner().Run(batch, request);
}

std::string DocumentName(const std::string& caption) { return gbk::Cut(caption, 31); }

}  // namespace qvprint
