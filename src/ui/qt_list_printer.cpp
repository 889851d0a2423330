/*
 * Opens the database that a list request names and runs the list's preview or page set-up on it.
 * Each of these calls has its own database object, which lives until the call returns, and a
 * failed opening ends the call after a message. Printer set-up needs no database and goes straight
 * to the shared print runner.
 */
#include "ui/qt_list_printer.h"

#include <QApplication>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/interface_services.h"
#include "foundation/lists/list_print_job.h"
#include "foundation/printing/print_batch.h"
#include "ui/list_page_setup_dlg.h"

namespace qvui {

namespace {

// The list's database, opened for its print settings; false after a message.
bool OpenListDatabase(CQvDatabase& db, const std::string& name) {
  if (OpenDatabase(&db, name)) return true;
  ShowMessage("打开数据库：" + name + " 失败！", MessageIcon::Error);
  return false;
}

}  // namespace

void QtListPrinter::Print(const qvlist::ListPrintRequest& request) {
  CQvDatabase db;
  if (!OpenListDatabase(db, request.databaseName)) return;
  try {
    CListPrintJob job(request, db);
    (void)job.Print(qvprint::PrintRequest{qvprint::PrintTarget::Preview, {}});
  } catch (const CQvDbException& e) {
    // Database errors raised while the job is built or printed end here as a message; other
    // exceptions pass on to the caller.
    qvdb::ShowFailure("", e);
  }
}

void QtListPrinter::PageSetup(const qvlist::ListPrintRequest& request) {
  CQvDatabase db;
  if (!OpenListDatabase(db, request.databaseName)) return;
  CListPageSetupDlg dlg(db, request.printKey, QApplication::activeWindow());
  dlg.exec();
}

void QtListPrinter::PrintSetup() { qvprint::Runner().PrinterSetup(); }

}  // namespace qvui
