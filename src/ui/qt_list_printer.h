#pragma once
// The list printer of the program: every list with a print key prints as a ruled table
// in its stored settings (through the print preview) and edits those settings in the
// list page set-up dialog. Installed with the Qt interface services.

#include "foundation/lists/list_print.h"

namespace qvui {

class QtListPrinter : public qvlist::ListPrinter {
 public:
  /// Opens the print preview of the list (printing and PDF output are offered there).
  void Print(const qvlist::ListPrintRequest& request) override;
  void PageSetup(const qvlist::ListPrintRequest& request) override;
  void PrintSetup() override;
};

}  // namespace qvui
