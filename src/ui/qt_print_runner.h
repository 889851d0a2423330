#pragma once
// Prints the batches of the print engine with Qt: the print dialog, the current printer,
// the print preview (from which the user prints or saves a PDF file) and PDF files.
// Without an installed printer the PDF writer stands in for it.

#include <QPageSize>
#include <QPointer>
#include <QWidget>
#include <string>

#include "foundation/printing/print_batch.h"
#include "foundation/printing/printer_info.h"

namespace qvui {

class QtPrintRunner : public qvprint::PrintRunner {
 public:
  explicit QtPrintRunner(qvprint::PrinterInfo& printers) : printers_(printers) {}

  /// The window the dialogs belong to, whose caption names the printed document.
  void SetMainWindow(QWidget* window) { mainWindow_ = window; }

  qvprint::PrintOutcome Run(qvprint::PrintBatch& batch, const qvprint::PrintRequest& request) override;
  bool PrinterSetup() override;

 private:
  QWidget* Parent() const;
  qvprint::PrinterInfo& printers_;
  QPointer<QWidget> mainWindow_;
};

/// The Qt page size of a paper (a standard size when the size is one, else a custom
/// size under the paper's name), in tenths of a millimetre upright.
[[nodiscard]] QPageSize PageSizeOf(int width, int length, const std::string& name);

}  // namespace qvui
