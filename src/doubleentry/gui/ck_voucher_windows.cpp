#include "doubleentry/gui/ck_voucher_windows.h"

#include "accounting/gui/voucher_child_frm.h"
#include "accounting/gui/voucher_list_dlg.h"
#include "docframe/gui/form_frame_host.h"

void qvde::gui::InstallVoucherWindows() {
  qvacc::gui::InstallVoucherWindows();
  CFormFrameHost::InstallFrameClass("CCkpzChild", [](CQvDoc& document, CForthView* view) {
    return new CQvzwpzChild(document, view);
  });
}
