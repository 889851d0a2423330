#pragma once
// The books' dialogs installed for their documents: the query-mode chart of accounts for
// the ledger (102), dialog 870 for the balances table (106) and dialog 871 for the ledger
// search (107).

namespace qvbooks::gui {

/// Installs the three condition dialogs; the program calls it once before it opens a book.
void InstallBookWindows();

}  // namespace qvbooks::gui
