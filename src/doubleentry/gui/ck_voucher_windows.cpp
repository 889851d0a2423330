/*
 * Connects the double-entry code to its Qt windows by registering callbacks: a frame factory, an
 * item picker, a beep and a source of template vouchers. The two dialog callbacks run modally
 * under the active window and report false on cancel, with their output argument left untouched.
 */
#include "doubleentry/gui/ck_voucher_windows.h"

#include <QApplication>

#include "accounting/gui/voucher_child_frm.h"
#include "accounting/gui/voucher_list_dlg.h"
#include "books/gui/entry_template_dlg.h"
#include "docframe/gui/form_frame_host.h"
#include "doubleentry/ck_doc.h"
#include "doubleentry/ck_entry_template_runner.h"
#include "doubleentry/ck_voucher_hooks.h"
#include "doubleentry/gui/ck_pz_child.h"
#include "doubleentry/gui/sub_account_table_dlg.h"

void qvde::gui::InstallVoucherWindows() {
  qvacc::gui::InstallVoucherWindows();
  CFormFrameHost::InstallFrameClass("CCkpzChild", [](CQvDoc& document, CForthView* view) -> CFormChildFrm* {
    // A derived module's document without postings keeps the plain voucher window.
    if (dynamic_cast<CCkDoc*>(&document) == nullptr) return new CQvzwpzChild(document, view);
    return new CCkpzChild(document, view);
  });
  qvde::InstallPostingItemPicker([](CQvDatabase& db, bool pick, const std::string& start, std::string& picked) {
    CSubAccountTableDlg dlg(db, pick ? 1 : 0, start, false, false, QApplication::activeWindow());
    // When pick is false the table is only browsed, so even OK returns false.
    if (dlg.exec() != QDialog::Accepted || !pick) return false;
    picked = dlg.PickedCode();
    // A code of one character or none counts as no choice, although picked has already been
    // overwritten by then.
    return picked.size() > 1;
  });
  qvde::InstallPostingBeep([] { QApplication::beep(); });
  qvde::InstallTemplateVoucherSource(
      [](CQvDatabase& db, int number, int year, int month, int day, qvde::TemplateVoucher& out) {
        auto runner = std::make_unique<qvde::CkEntryTemplateRunner>(db, number, year, month, day);
        if (!runner->Open()) return false;
        // The reference is taken before the move because the dialog then owns the runner; the
        // result must be copied out while dlg still exists.
        qvde::CkEntryTemplateRunner& own = *runner;
        CEntryTemplateDlg dlg(std::move(runner), QApplication::activeWindow());
        if (dlg.exec() != QDialog::Accepted) return false;
        out = own.Result();
        return true;
      });
}
