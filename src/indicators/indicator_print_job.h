#pragma once
// Printing indicator documents as official papers: one print job for any number of
// documents, so the printer is chosen once (the print dialog for the first document,
// the same printer for the rest; Cancel prints none). Each document is laid out with
// the stored print settings (indicator_page_layout.h) in the dots of the prepared
// printer and drawn through the drawing interface.

#include <memory>
#include <string>
#include <vector>

#include "foundation/printing/print_job.h"
#include "indicators/indicator_page_layout.h"
#include "indicators/indicator_print_settings.h"
#include "indicators/indicator_record.h"

class CQvDatabase;

namespace qvdraw {
class TextMeasure;
}

namespace qvind {
/// The measure that lays printed documents out: installed by the windows (the printer's
/// font metrics); without one every GBK byte is half the font height wide. Returns the
/// one installed before. The measure must outlive its installation.
const qvdraw::TextMeasure* InstallPrintMeasure(const qvdraw::TextMeasure* measure);
[[nodiscard]] const qvdraw::TextMeasure& PrintMeasure();

/// The message of a document whose text cannot be laid out.
inline constexpr const char* kCannotPaginate = "无法分页！";
}  // namespace qvind

class CIndicatorPrintJob : public CPrintJob {
 public:
  explicit CIndicatorPrintJob(CQvDatabase& db) : db_(db) {}

  /// Reads the documents of the handling numbers in order (a number without a header or
  /// without rows of its own kind is skipped) and prints them in one run with the print
  /// dialog, or with the request given. Cancelled when there was nothing to print.
  /// Engine errors raise CQvDbException.
  qvprint::PrintOutcome PrintDocuments(const std::vector<std::string>& handlingNumbers);
  qvprint::PrintOutcome PrintDocuments(const std::vector<std::string>& handlingNumbers,
                                       const qvprint::PrintRequest& request);
  /// Adds one document read by its handling number; false when it is skipped.
  bool AddDocument(const std::string& handlingNumber);
  /// Adds a document as a window holds it: the head with its title and texts.
  void AddDocument(const CIndicatorRecord& head);

  /// PreparePages; false (nothing printed) when the settings are unusable, the printer
  /// refuses the paper or no document can be laid out.
  bool OnPreparePrinting(qvprint::PrintInfo& info) override;
  /// Lays the documents out again in the device's dots.
  void OnBeginPrinting(const qvprint::PrintDevice& device) override;
  /// Draws page info.currentPage of the run (the documents' pages one after the other).
  void OnPrint(qvdraw::Painter& painter, const qvprint::PrintDevice& device, qvprint::PrintInfo& info) override;

  /// Loads and validates the settings (the message shown), prepares the printer for the
  /// paper and margins, and lays every document out; a document that cannot be laid out
  /// shows "无法分页！" and is left out. The number of pages (0: nothing to print).
  int PreparePages();

  /// One document to print.
  struct Document {
    CIndicatorRecord head;
    qvind::DocumentPrintInput input;
    qvind::PagePlan plan;  // in the dots of the last layout
  };
  [[nodiscard]] const std::vector<Document>& Documents() const { return documents_; }
  [[nodiscard]] const CIndicatorPrintSettings& Settings() const { return settings_; }

 private:
  void Layout(int dpiX, int dpiY);
  CQvDatabase& db_;
  CIndicatorPrintSettings settings_;
  std::vector<Document> documents_;
  std::vector<int> pages_;  // pages of each document as prepared (0: left out)
  int borderX_ = 0;  // the printer's unprintable borders in device dots
  int borderY_ = 0;
};
