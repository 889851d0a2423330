/*
 * Registers callbacks through which the frame host and two document classes open their windows
 * without knowing the window classes. The dialogs run modally over the active window, and their
 * results reach the caller through reference parameters only after an accept.
 */
#include "treasury/gui/extra_budget_windows.h"

#include <QApplication>

#include "accounting/gui/voucher_child_frm.h"
#include "docframe/gui/form_frame_host.h"
#include "doubleentry/ck_doc.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "treasury/gui/pooling_voucher_dlg.h"
#include "treasury/gui/yw_child.h"
#include "treasury/yw_book_doc.h"
#include "treasury/yw_tc_doc.h"

void qvtreasury::gui::InstallExtraBudgetWindows() {
  CFormFrameHost::InstallFrameClass("CYwChild", [](CQvDoc& document, CForthView* view) -> CFormChildFrm* {
    // The document's type decides the frame: anything that is not a CCkDoc gets the plain voucher
    // window.
    if (dynamic_cast<CCkDoc*>(&document) == nullptr) return new CQvzwpzChild(document, view);
    return new CYwChild(document, view);
  });
  CYwTcDoc::InstallDialog([](CQvDatabase& db, const std::string& month, std::string& voucherMonth,
                             std::string& number) {
    CPoolingVoucherDlg dlg(db, month, QApplication::activeWindow());
    // A cancel returns before the month and number are written, so the caller's values stay as
    // they were.
    if (dlg.exec() != QDialog::Accepted) return false;
    voucherMonth = dlg.Head().TT;
    number = dlg.Head().CER;
    return true;
  });
  CYwBookDoc::InstallPicker([](CQvDatabase& db, const std::string& startUnit, const std::vector<std::string>& accounts,
                               const std::string& selected, std::string& unit, std::string& account) {
    CSubAccountTableDlg dlg(db, 1, startUnit, false, false, QApplication::activeWindow());
    // The choice list has to be in place before exec(), and the chosen entry is read back from the
    // same state afterwards.
    dlg.state.choiceList = true;
    dlg.state.choiceEntries = accounts;
    dlg.state.chosenChoice = selected;
    if (dlg.exec() != QDialog::Accepted) return false;
    unit = dlg.PickedCode();
    account = dlg.state.chosenChoice;
    return true;  // what is missing is told by the ledger
  });
}
