#pragma once
// The print job of a list: the list's rows as a ruled table under a title and head lines,
// with foot lines below, on as many pages as the rows need, in the list's stored print
// settings (CListPrintSettings under the list's print key).
//
// Caller: the list printer (the list's print command). Construct with the list's print
// request and the open database of the list, then CPrintJob::Print. The rows are read
// while the pages are drawn, so the list must live until Print returns.

#include <string>
#include <vector>

#include "foundation/lists/list_print.h"
#include "foundation/lists/list_print_settings.h"
#include "foundation/printing/print_job.h"

class CListPrintJob : public CPrintJob {
 public:
  /// db: the open database of the list (its print settings are read from it).
  CListPrintJob(const qvlist::ListPrintRequest& request, CQvDatabase& db);

  /// Loads the settings (the list's key and title first) and takes the head and foot
  /// lines apart.
  void ReadColumns();

  /// Counts the pages (one at least, so an empty list prints its ruled table) and
  /// prepares the paper with the settings' margins. "纸张长度太小！" when not one body row
  /// fits on the page.
  bool OnPreparePrinting(qvprint::PrintInfo& info) override;
  /// Converts the settings to device units: heights, margins (less the printable area's
  /// offset), font heights, and the column widths stretched to the usable width.
  void OnBeginPrinting(const qvprint::PrintDevice& device) override;
  /// Draws title, head lines, the ruled table with headings and the page's rows, and the
  /// foot lines.
  void OnPrint(qvdraw::Painter& painter, const qvprint::PrintDevice& device, qvprint::PrintInfo& info) override;

  /// The text with "%0" replaced by the page number and "%1" by the page count; a "%"
  /// before any other character is dropped (the character kept), a "%" at the end dropped.
  [[nodiscard]] static std::string ExpandPageText(const std::string& text, int page, int count);

  [[nodiscard]] const CListPrintSettings& Settings() const { return settings_; }
  [[nodiscard]] int RowsPerPage() const { return rowsPerPage_; }
  /// Column widths in device units after OnBeginPrinting.
  [[nodiscard]] const std::vector<int>& DeviceColumnWidths() const { return deviceWidths_; }

 private:
  qvlist::ListPrintRequest request_;
  CQvDatabase& db_;
  CListPrintSettings settings_;
  std::vector<std::string> headLines_;
  std::vector<std::string> footLines_;
  int rowsPerPage_ = 0;
  // Device units, set by OnBeginPrinting.
  std::array<int, CListPrintSettings::LineCount> lines_{};
  std::array<int, CListPrintSettings::SideCount> margins_{};
  int paperWidth_ = 0;
  std::array<QvLogFont, CListPrintSettings::PartCount> fonts_;
  std::vector<int> deviceWidths_;
};

namespace qvlist {

/// The lines of a text separated by "\r\n"; the piece after the last separator always
/// counts, so an empty text is one empty line.
[[nodiscard]] std::vector<std::string> SplitTextLines(const std::string& text);

}  // namespace qvlist
