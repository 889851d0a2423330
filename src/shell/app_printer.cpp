// The application's printer preparation.
#include "foundation/printing/printer_setup.h"
#include "shell/qv_app.h"

// Both calls hand over to qvprint and keep nothing in the application object.
bool CQvApp::PreparePrinter(qvprint::PrinterPageData& page) { return qvprint::PreparePrinter(page); }

qvprint::PrinterMargins CQvApp::PrinterMargins() const { return qvprint::LastPrinterMargins(); }
