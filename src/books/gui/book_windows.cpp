/*
 * Connects the books' documents and the voucher window to their dialogs by registering functions
 * for them. The Ask functions and lambdas share one pattern: build a dialog on the caller's data,
 * run it modally, and answer whether the user accepted. InstallBookWindows hands them over, so no
 * dialog opens until a document or the voucher window calls one of the installed functions.
 */
#include "books/gui/book_windows.h"

#include "accounting/account_chart_logic.h"
#include "accounting/gui/account_chart_dlg.h"
#include "accounting/voucher_line_sources.h"
#include "books/fx_carry_over.h"
#include "books/gui/account_range_dlg.h"
#include "books/gui/entry_template_dlg.h"
#include "books/gui/interest_dlgs.h"
#include "books/interest_doc.h"
#include "books/gui/ledger_search_dlg.h"
#include "books/marky_doc.h"
#include "books/zw_fasheng_doc.h"
#include "books/zw_sanl_doc.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "shell/gui/progress_box_hook.h"
#include "shell/gui/qv_main_frm.h"
#include "ui/progress_dlg.h"
#include "shell/qv_app.h"

namespace qvbooks::gui {

namespace {

QWidget* Parent() { return GetMainFrame(); }

bool AskLedger(CQvDatabase& db, LedgerConditions& c) {
  qvacc::AccountChartSettings settings;
  settings.chartFlag = 1;
  settings.kind = 3;
  settings.startCode = c.account;
  settings.query = true;
  settings.optionA = c.optionA;
  settings.ownBook = c.optionB;
  settings.multiColumn = c.multiColumn;
  settings.hideEmptyColumns = c.hideEmptyColumns;
  settings.continuationColumns = c.repeatTextColumns;
  settings.amountColumns = c.amountColumns;
  settings.openSubPages = c.openSubPages;
  AccountChartResult result;
  // The string joins the year and two months: 2024, 01 and 03 give "20240103", which here is a
  // month range and not a day. On cancel the conditions stay untouched, because the results are
  // copied back below this line.
  if (!CAccountChartDlg::Pick(db, settings, true, c.year + c.startMonth + c.endMonth, result, Parent())) return false;
  // An empty month in the result means no new choice, so the earlier condition stands.
  if (!result.startMonth.empty()) c.startMonth = result.startMonth;
  if (!result.endMonth.empty()) c.endMonth = result.endMonth;
  c.accounts = result.selectedCodes;
  // The current code goes before the picked one here, the reverse of the browse buttons in the
  // range and interest dialogs.
  c.account = !result.currentCode.empty() ? result.currentCode : result.pickedCode;
  c.optionA = result.options.optionA;
  c.optionB = result.options.ownBook;
  c.multiColumn = result.options.multiColumn;
  c.hideEmptyColumns = result.options.hideEmptyColumns;
  c.repeatTextColumns = result.options.continuationColumns;
  c.amountColumns = result.options.amountColumns;
  c.openSubPages = result.options.openSubPages;
  return true;
}

bool AskRange(CQvDatabase& db, AccountRangeRequest& request) {
  const char* chart = request.chartFlag != 0 ? "Select Count(*) From Subt" : "Select Count(*) From XM";
  // An empty chart is reported before the dialog is built; the caller gets the same false as for a
  // cancel.
  if (SqlLong(&db, chart) <= 0) {
    ShowMessage("本年度尚未建立会计科目", MessageIcon::Error);
    return false;
  }
  CAccountRangeDlg dlg(db, request, CAccountRangeDlg::kDialogId, Parent());
  return dlg.exec() == QDialog::Accepted;
}

bool AskSearch(CQvDatabase& db, const std::string& year, int chartFlag, LedgerSearchInput& input) {
  CLedgerSearchDlg dlg(db, year, chartFlag, input, Parent());
  return dlg.exec() == QDialog::Accepted;
}

}  // namespace

void InstallBookWindows() {
  InstallLedgerConditionsDialog(AskLedger);
  InstallAccountRangeDialog(AskRange);
  InstallLedgerSearchDialog(AskSearch);
  qvacc::VoucherLineSources& sources = qvacc::InstalledLineSources();
  sources.runTemplate = [](CQvDatabase& db, int number, int year, int month, int day,
                           std::vector<CVoucherLine>& lines) {
    // Each call gets its own runner, owned by the dialog. `lines` is replaced only when the user
    // accepts.
    return CEntryTemplateDlg::Run(std::make_unique<EntryTemplateRunner>(db, number, year, month, day), lines, Parent());
  };
  InstallInterestDialogs(
      [](CQvDatabase& db, bool accounts, InterestConditions& c) {
        CInterestConditionDlg dlg(db, accounts, c, Parent());
        return dlg.exec() == QDialog::Accepted;
      },
      [](CQvDatabase& db, const std::string& proposed, std::string& date, std::string& summary) {
        CInterestPostingDlg dlg(db, proposed, Parent());
        // A cancel returns before GetValues, so the caller's date and summary keep their values.
        if (dlg.exec() != QDialog::Accepted) return false;
        dlg.GetValues(date, summary);
        return true;
      });
  sources.fxCarryOver = [](const std::string& month, CQvDatabase& db, std::string& message) {
    // The box stays alive until the lambda returns, so the callback made from it can be used
    // during the whole build.
    CProgressDlg box;
    const ProgressCallback progress = qvshell::ProgressBoxCallback(box);
    FxCarryOverResult result = BuildFxCarryOverLines(month, db, &progress);
    // The message is set on each run and is empty when no currency lacks its account, which clears
    // a text from an earlier run.
    message = MissingCounterAccountMessage(result.currenciesWithoutAccount);
    return result.lines;
  };
}

}  // namespace qvbooks::gui
