/*
 * Keeps the state behind one slip card and turns it into drawable cells. ReadParameters starts the
 * slip from the remembered texts; LoadSlip and NewSlip then replace both the working slip and the
 * loaded copy and end in LoadRows. LoadRows looks up the names and accounts the slip refers to and
 * passes them to BuildCardCells. Form values and saving come in through hooks that the window must
 * set. The line count and the loaded flag decide, with the maker and the voucher month, whether
 * the slip may be edited.
 */
#include "treasury/ys_bk_doc.h"

#include <cstdio>
#include <ctime>

#include "docframe/class_factories.h"
#include "doubleentry/ck_km.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "indicators/budget_account_item.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "shell/qv_operator.h"
#include "treasury/bk_doc.h"
#include "treasury/zys_data_type.h"

// The positions are fixed: 1 item, 2 payer, 3 date, 6 unit filter, 7 print-on-save. Year 2024 with
// "0305" gives the date "20240305".
std::vector<std::string> qvtreasury::SlipCardDefaults(int year, const std::string& monthDay) {
  return {"01", "501", "0001", std::to_string(year) + monthDay, "0", "", "", "0"};
}

namespace {
// tm_mon counts from 0, hence the + 1; both parts are padded to two digits, so 5 March gives
// "0305".
std::string TodayMonthDay() {
  const std::time_t now = Services().Now();
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d%02d", local.tm_mon + 1, local.tm_mday);
  return text;
}
int FileYear() { return GetSession() != nullptr ? GetSession()->Environment().GetYear() : 0; }
}  // namespace

void CYsBkDoc::ReadParameters() {
  // Room below the card for the entry controls that have no cell, and the list filters.
  m_cardPage.screenLeft = 10;
  m_cardPage.screenTop = 20;
  m_cardPage.screenRight = 10;
  m_cardPage.screenBottom = 200;
  std::vector<std::string>& p = RememberedConditions();
  // Any count other than eight replaces the whole set, so the fixed indexes below are in range.
  if (p.size() != 8) p = qvtreasury::SlipCardDefaults(FileYear(), TodayMonthDay());
  slip_.Clear();
  slip_.KNO = p[1];
  slip_.MNO[0] = p[2];
  slip_.T = p[3];
  slip_.OPNO[0] = qvtreasury::SlipOperator();
  unitFilter_ = p[6];
  printOnSave_ = TextToInt(p[7]) != 0;
  slipLoaded_ = true;
  lines_ = 1;
}

void CYsBkDoc::OnCloseDocument() {
  std::vector<std::string>& p = RememberedConditions();
  // Guarantees the indexes below; positions 0, 4 and 5 keep what they held.
  p.resize(8);
  p[1] = slip_.KNO;
  p[2] = slip_.MNO[0];
  p[3] = slip_.T;
  p[6] = unitFilter_;
  p[7] = printOnSave_ ? "1" : "0";
  CQvCardDoc::OnCloseDocument();
}

bool CYsBkDoc::IsReadOnly() {
  if (!HasModuleRight(CZysDataType::kModuleId, qvtreasury::kSlipEditRight)) return true;
  if (slip_.OPNO[0] != qvtreasury::SlipOperator()) return true;
  if (!slip_.KTT.empty() || !slipLoaded_) return true;
  // A slip of several lines would be saved back as one: it is only shown.
  return lines_ > 1;
}

bool CYsBkDoc::AskConditions(bool /*open*/) {
  if (m_pDatabase == nullptr) return false;
  if (!qvind::CheckExpenditureStructure(*m_pDatabase)) {
    ShowMessage("未定义收支项目与会计科目的关系，即“子目结构”！", MessageIcon::Error);
    return false;
  }
  // Reached only when the structure check passed; a refused opening leaves the flag as it was.
  categories_ = qvind::ExpenditureStructureHasK2(*m_pDatabase);
  return true;
}

void CYsBkDoc::LoadRows() {
  // Start from empty sources, so a code that is blank or not found shows nothing instead of the
  // previous slip's name or account.
  sources_ = {};
  if (m_pDatabase != nullptr) {
    CQvDatabase& db = *m_pDatabase;
    CQvOperator maker;
    // Only the number and name are kept: the card has no use for the password.
    if (!slip_.OPNO[0].empty() && GetOperator(slip_.OPNO[0], maker, &db)) sources_.makerName = maker.m_sName;
    if (!slip_.MNO[0].empty() && !sources_.payer.LoadByCode(slip_.MNO[0], db)) sources_.payer.Clear();
    if (!slip_.MNO[1].empty() && !sources_.payee.LoadByCode(slip_.MNO[1], db)) sources_.payee.Clear();
    if (!slip_.KNOs[0].empty()) {
      CCkKm item;
      item.KNO = slip_.KNOs[0];
      if (item.Select(db, 0) > 0) sources_.budgetName = item.NA;
    }
  }
  BuildCardCells(false);
}

std::string CYsBkDoc::GetCardTitle(int /*variant*/) { return qvtreasury::SlipCardTitle(sources_.payee.Fs); }

// The title depends on the payee's payment method, so sources_ must be filled before this runs.
void CYsBkDoc::BuildCardCells(bool printing) {
  m_cardPage.title.SetTitle(GetTitleHeight(0), GetCardTitle(0));
  m_cardPage.cells = qvtreasury::BuildSlipCardCells(slip_, sources_, printing);
}

bool CYsBkDoc::LoadSlip(const std::string& dh) {
  slip_.Clear();
  loaded_.Clear();
  lines_ = 0;
  slipLoaded_ = false;
  if (m_pDatabase == nullptr || dh.empty()) return false;
  CSlipRecord reader;
  // The result is the number of stored lines: 0 means no such slip, 1 can be edited, and 3 loads
  // but makes IsReadOnly return true.
  lines_ = reader.LoadTotal(dh, nullptr, *m_pDatabase);
  if (lines_ == 0) return false;
  slip_ = reader;
  loaded_ = reader;
  slipLoaded_ = true;
  LoadRows();
  return true;
}

void CYsBkDoc::NewSlip() {
  std::vector<std::string>& p = RememberedConditions();
  if (p.size() != 8) p = qvtreasury::SlipCardDefaults(FileYear(), TodayMonthDay());
  // Values of the current slip win over the remembered ones: with payer "0002" on the card and
  // "0001" in p[2], the new slip gets "0002". They are copied out first because Clear wipes them.
  const std::string item = slip_.KNO.empty() ? p[1] : slip_.KNO;
  const std::string payer = slip_.MNO[0].empty() ? p[2] : slip_.MNO[0];
  const std::string date = slip_.T.empty() ? p[3] : slip_.T;
  slip_.Clear();
  slip_.KNO = item;
  slip_.MNO[0] = payer;
  slip_.T = date;
  slip_.OPNO[0] = qvtreasury::SlipOperator();
  if (m_pDatabase != nullptr) slip_.DH = CSlipRecord::NextNumber(0, *m_pDatabase);
  // Copied after the number is set, so an untouched new slip does not count as changed.
  loaded_ = slip_;
  lines_ = 1;
  slipLoaded_ = true;
  LoadRows();
}

bool CYsBkDoc::SaveToDatabase(int /*flag*/) { return onSave ? onSave() : false; }

bool CYsBkDoc::HasChangesToSave(std::string& question) {
  question.clear();
  if (UpdateReadOnly()) return false;
  // Brings the form's values into slip_ before comparing; without it, edits still in the controls
  // would go unnoticed. A read-only card returns earlier and skips the exchange.
  if (onExchange) onExchange();
  return !slip_.IsSame(loaded_) && slip_.PR == loaded_.PR;
}

void CYsBkDoc::ClearSlip() {
  slip_.Clear();
  loaded_.Clear();
  slipLoaded_ = false;
  lines_ = 0;
  // With every code now empty, this redraws the card without names or accounts.
  LoadRows();
}

void CYsBkDoc::ShowListContextMenu(docframe::CommandList& /*menu*/, int x, int y) {
  if (onListMenu) onListMenu(x, y);
}

int CYsBkDoc::GetCommandState(int id) {
  if (id == 57604) return 0;
  return CQvCardDoc::GetCommandState(id);
}

bool CYsBkDoc::OnCommand(int id) {
  if (id == qvtreasury::kCmdPrintOnSave) {
    TogglePrintOnSave();
    return true;
  }
  return CQvCardDoc::OnCommand(id);
}

void CYsBkCardView::OnInitialUpdate() {
  // The base's update runs first, so the window fills its panes only after the view is set up.
  CQvCardView::OnInitialUpdate();
  if (auto* document = dynamic_cast<CYsBkDoc*>(GetCardDocument()))
    if (document->onViewsReady) document->onViewsReady();
}

void qvtreasury::InstallSlipCardClasses() {
  docframe::InstallDocumentClass("CYsBkDoc", docframe::MakeDocument<CYsBkDoc>());
  docframe::InstallViewClass("CYsBkListView", docframe::MakeView<CYsBkCardView>());
}
