#pragma once
// The books' dialogs installed for their documents: the query-mode chart of accounts for
// the ledger (102), dialog 870 for the balances table (106) and dialog 871 for the ledger
// search (107), dialogs 866 and 867 of the interest table (108); and the voucher
// window's entry-template dialog (877) and exchange carry-over
// (qvacc::InstalledLineSources).

namespace qvbooks::gui {

/// Installs the three condition dialogs and the voucher line sources; the program calls it once before it opens a book.
void InstallBookWindows();

}  // namespace qvbooks::gui
