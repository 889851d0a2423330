/*
 * Runs the module's two dialogs on the open year file and hands other commands on to the window
 * base class.
 */
#include "indicators/gui/zb_data_type_gui.h"

#include "foundation/db/qv_database.h"
#include "indicators/gui/doc_number_word_dlg.h"
#include "indicators/gui/indicator_page_setup_dlg.h"
#include "indicators/gui/yszb_form_view.h"
#include "indicators/indicator_page_setup.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/qv_app.h"

bool CZbDataTypeGui::OnCommand(int id) {
  CQvDatabase* yearDb = GetYearDatabase();
  // This test comes first, so without a year file the commands of the base class are turned down
  // too, not just the two dialogs.
  if (yearDb == nullptr) return false;
  if (id == kDocNumberWordsCommand) {
    CDocNumberWordDlg dlg(*yearDb, GetMainFrame());
    dlg.exec();
    // The open documents' 文号 lists take the words as they are now.
    if (CQvMainFrm* frame = GetMainFrame())
      for (CYsZbFormView* form : frame->findChildren<CYsZbFormView*>()) form->RefillWords();
    return true;
  }
  if (id == qvind::kPageSetupCommand) {
    CIndicatorPageSetupDlg dlg(*yearDb, GetMainFrame());
    dlg.exec();
    return true;
  }
  return CFormDataTypeWindows::OnCommand(id);
}
