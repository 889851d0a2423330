// libFuzzer harness for the overlay layouts slips are printed with: the input is split
// at NUL bytes into stored layout rows (field text, then the position text), read as
// print fields, given the slip variables and the notice rows of the layout's capacity,
// filled and drawn on a device of 254 dpi; the last texts become the units of a quota
// slip grouped into notices. The capacity stays within 0..100, every line lands in
// exactly one notice of one unit and at most the capacity, and a value holding a
// variable name is printed as it is.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/db/sys_param.h"
#include "foundation/draw/painter.h"
#include "foundation/printing/print_job.h"
#include "treasury/slip_print.h"

namespace {

class NullMetrics : public qvdraw::FontMetrics {
 public:
  qvdraw::Size TextExtent(std::string_view text) const override {
    return {static_cast<int>(text.size() % 100000) * 7, 20};
  }
};

class NullPainter : public qvdraw::Painter {
 public:
  void SetFont(const QvLogFont&) override {}
  const qvdraw::FontMetrics& Metrics() const override { return metrics_; }
  void DrawLine(qvdraw::Point, qvdraw::Point, const qvdraw::Pen&) override {}
  void DrawFrame(const qvdraw::Rect&, const qvdraw::Pen&) override {}
  void FillRect(const qvdraw::Rect&, QvColor) override {}
  void DrawText(const qvdraw::TextRun& run) override { drawn += run.text.size(); }
  void HighlightSelection(const qvdraw::Rect&) override {}
  std::size_t drawn = 0;

 private:
  NullMetrics metrics_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> texts(1);
  for (std::size_t i = 0; i < size && texts.size() < 64; ++i) {
    if (data[i] == 0)
      texts.emplace_back();
    else
      texts.back() += static_cast<char>(data[i]);
  }
  CPrintJob job;
  for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
    CSysParam row;
    row.Set(9609, 1000 + static_cast<int>(i), texts[i], texts[i + 1]);
    CPrintField field;
    field.FromRow(row);
    job.fields.push_back(field);
  }
  const int capacity = qvtreasury::LayoutCapacity(job.fields);
  if (capacity < 0 || capacity > 100) std::abort();

  qvtreasury::SlipVariables variables;
  variables.Add("#dh", "#dd");
  variables.Add("#dd", texts.back());
  for (int row = 0; row < capacity; ++row) {
    const std::string nn = std::to_string(100 + row).substr(1);
    variables.Add("#je" + nn, texts[static_cast<std::size_t>(row) % texts.size()]);
    variables.Add("#zyao" + nn, "#je" + nn);
  }
  qvtreasury::FillLayout(job, variables);
  if (qvtreasury::ReplaceVariables("#dh", variables) != "#dd") std::abort();
  qvprint::PrintDevice device;
  device.dpiX = device.dpiY = 254;
  device.pageWidth = 1900;
  device.pageHeight = 1016;
  NullPainter painter;
  for (const CPrintField& field : job.fields) CPrintJob::DrawField(painter, device, field);

  std::vector<CSlipRecord> lines;
  for (const std::string& text : texts) {
    CSlipRecord line;
    line.KNOs[4] = text.substr(0, 2);
    line.RN = static_cast<int>(lines.size());
    lines.push_back(line);
  }
  const int notices = 1 + static_cast<int>(texts.front().size() % 5);
  std::vector<int> seen(lines.size(), 0);
  for (const auto& notice : qvtreasury::GroupQuotaNotices(lines, notices)) {
    if (notice.empty() || static_cast<int>(notice.size()) > notices) std::abort();
    for (const CSlipRecord& line : notice) {
      if (line.KNOs[4] != notice.front().KNOs[4]) std::abort();
      ++seen[static_cast<std::size_t>(line.RN)];
    }
  }
  for (int count : seen)
    if (count != 1) std::abort();
  return 0;
}
