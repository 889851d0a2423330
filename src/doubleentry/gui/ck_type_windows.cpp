/*
 * Turns command ids into modal dialogs that work on the open year database. OnCommand answers true
 * once a command has been handled here and passes other ids to the base class.
 * RunSubAccountCommand chooses the dialog by id, several ids sharing one dialog with different
 * arguments, and prepares a file name before an export.
 */
#include "doubleentry/gui/ck_type_windows.h"

#include "doubleentry/data_file_exchange.h"
#include "doubleentry/gui/ck_data_file_dlg.h"
#include "doubleentry/gui/convert_sub_accounts_dlg.h"
#include "doubleentry/gui/depreciation_voucher_dlg.h"
#include "doubleentry/gui/opening_balance_wizard_dlg.h"
#include "doubleentry/gui/sub_account_structure_dlg.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "foundation/dates.h"
#include "foundation/db/qv_database.h"
#include "shell/app_session.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"

bool CCkTypeWindows::OnCommand(int id) {
  CQvDatabase* yearDb = GetYearDatabase();
  // Without a year database nothing is handled, not even the base class's commands.
  if (yearDb == nullptr) return false;
  QWidget* parent = GetMainFrame();
  if (id == CDepreciationVoucherDlg::kCommand) {
    CDepreciationVoucherDlg dlg(*yearDb, parent);
    dlg.exec();
    return true;
  }
  // An id in the range whose state from the module is negative goes on to the base class instead.
  if (id >= 43802 && id <= 43815 && module_.GetCommandState(id, false) >= 0) {
    RunSubAccountCommand(id, *yearDb, parent);
    return true;
  }
  return CZwDataTypeWindows::OnCommand(id);
}

void CCkTypeWindows::RunSubAccountCommand(int id, CQvDatabase& yearDb, QWidget* parent) {
  switch (id) {
    case 43802:
    case 43815: {
      // 43802 opens the table at "0" and 43815 at "9", with the two flags exchanged.
      CSubAccountTableDlg dlg(yearDb, 0, id == 43802 ? "0" : "9", id == 43802, id == 43815, parent);
      dlg.exec();
      break;
    }
    case 43804: {
      CSubAccountStructureDlg dlg(0, std::string(), yearDb, parent);
      dlg.exec();
      break;
    }
    case 43808:
      RunOpeningBalanceWizard(yearDb, parent);
      break;
    case 43811:
    case 43812: {
      CConvertSubAccountsDlg dlg(id == 43812, yearDb, parent);
      dlg.exec();
      break;
    }
    case 43813:
    case 43814: {
      const bool load = id == 43814;
      std::string name;
      if (!load) {
        std::string description, extension;
        module_.GetExportFileKind(description, extension);
        const qvde::ExchangeSender sender = qvde::DataFileExchange::SessionSender();
        // A refusal here ends the command before the export dialog is created.
        if (!qvde::DataFileExchange::ConfirmUnitIdentCode(sender)) break;
        CQvSession* session = GetSession();
        const std::string unit = session != nullptr ? session->Environment().GetUnitName() : std::string();
        // Unit "A" in March with the extension "dat" gives "A_03.dat"; without a session the unit
        // part is empty.
        name = unit + "_" + FormatLocalTime("%m") + "." + extension;
      }
      // For a load the name is still empty, so the chooser starts with no file selected.
      CCkDataFileDlg dlg(load ? qvde::ExchangeMode::Load : qvde::ExchangeMode::Export, yearDb, GetParameterDatabase(),
                         name, parent);
      dlg.exec();
      break;
    }
    default:
      break;
  }
}
