/*
 * Makes the treasury module a variant of the double-entry accounting type: its overrides let
 * CCkType do its work, then add slips, bank accounts and budget reports to the result. What
 * differs between installations hangs on the data-file extension. The static functions (kinds,
 * menu, rights, label) take it as an argument, while the overrides read it from the running
 * application and pass it on. Registration installs the document classes, registers the merged
 * kind list and then hangs extra entries on the slip sheet. For a year file, opening either
 * converts an old extra-budgetary layout or prepares the treasury tables, and the later checks and
 * copies query YsMoney and YsBank directly.
 */
#include "treasury/zys_data_type.h"

#include <algorithm>
#include <strings.h>

#include "docframe/command_list.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/table_copy.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "shell/form_print_settings.h"
#include "shell/qv_app.h"
#include "treasury/bk_doc.h"
#include "treasury/budget_dimensions.h"
#include "treasury/old_year_file.h"
#include "treasury/slip_layouts.h"
#include "treasury/slip_row_source.h"
#include "treasury/treasury_tables.h"
#include "treasury/bk_sheet_doc.h"
#include "treasury/ys_bank_doc.h"
#include "treasury/ys_bk_doc.h"
#include "treasury/zb_rpt_data_doc.h"
#include "treasury/yw_book_doc.h"
#include "treasury/zb_rpt_doc.h"

namespace {

bool IsBmd(const std::string& extension) { return strcasecmp(extension.c_str(), "BMD") == 0; }

// Without an application object the text is empty, which matches neither YWD nor BMD, so callers
// then get the usual form.
std::string CurrentExtension() { return HasApp() ? GetApp().GetDataFileExtension() : std::string(); }

}  // namespace

// ---- variant ------------------------------------------------------------------------------

bool CZysDataType::IsYwdVariant(const std::string& extension) { return strcasecmp(extension.c_str(), "YWD") == 0; }

std::string CZysDataType::LabelFor(const std::string& extension) { return IsYwdVariant(extension) ? "账务" : "国库"; }

// Any extension other than YWD, BMD included, gets 321; the same test picks the label, so the two
// stay in step.
int CZysDataType::MenuIdFor(const std::string& extension) { return IsYwdVariant(extension) ? 315 : 321; }

bool CZysDataType::ExtraBudgetary() { return IsYwdVariant(CurrentExtension()); }

// The order of the list is the registration order. Kind 227 exists in both forms but with a
// different document and view class, 232 comes only in the usual form and 238 only under YWD.
std::vector<CCkType::DocumentKind> CZysDataType::DocumentKindsFor(const std::string& extension) {
  const bool ywd = IsYwdVariant(extension);
  // A row registers once its document class is installed: the library that builds the
  // class installs it (docframe::InstallDocumentClass) and nothing here changes.
  std::vector<DocumentKind> kinds = {
      {230, "CYsBankDoc", "CFormChildFrm", "CYsBankView", false, "银行账户", "", true, "0109", 644},
      // The slip card: the list of a month's direct payments beside the bank voucher.
      {237, "CYsBkDoc", "CYsBkChildFrm", "CYsBkListView", false, "拨款单", "", true, "0160", 635},
      // The slip sheet; its further entries are added at registration (AddSlipSheetEntries).
      {231, "CBkDoc", "CBkChildFrm", "CBkView", false, "拨款明细表", "", true, "0160", 668}};
  kinds.push_back({236, "CBkSheetDoc", "CFormChildFrm", "CBkSheetView", true, "财政支付业务清单", "", true, "0101", 632});
  if (!ywd) {
    kinds.push_back({227, "CZbBookDoc4", "CFormChildFrm", "CZbBookView", true, "单位指标支出账", "", true, "0101", 664});
    kinds.push_back({232, "CZbRptDataDoc", "CFormChildFrm", "CZbRptDataView", false, "收入数据", "", true, "0114", 605});
  } else {
    kinds.push_back({227, "CYwBookDoc", "CFormChildFrm", "CYwBookView", true, "支付业务明细账", "", true, "0101", 664});
  }
  // The voucher window carries the pooling mark (shown only in the extra-budgetary form).
  kinds.push_back({100, "CCkDoc", "CYwChild", "CYwView", false, "记账凭证", "记账凭证", false, "0114", 636});
  if (ywd)
    kinds.push_back({238, "CYwTcDoc", "CCkpzChild", "CCkView", false, "计提统筹", "", true, "0114", 656});
  kinds.push_back(
      {101, "CQvzwpzAllDoc", "CFormChildFrm", "CQvzwpzAllView", true, "记账凭证汇总表", "记账凭证汇总表", true, "0115", 637});
  kinds.push_back({102, "CZwSanLDoc", "CFormChildFrm", "CZwSanLView", false, "分类账", "", true, "0101", 633});
  kinds.push_back({260, "CCkBookDoc", "CFormChildFrm", "CCkBookView", false, "明细账", "", true, "0101", 671});
  kinds.push_back({107, "CMarkyDoc", "CFormChildFrm", "CMarkyView", true, "分类账记录搜索", "搜索分类账记录", true, "0107", 634});
  kinds.push_back({106, "CCkFseDoc", "CFormChildFrm", "CCkFseView", false, "余额及发生额表", "", true, "0106", 630});
  kinds.push_back({233, "CZbRptDoc", "CFormChildFrm", "CZbRptView", true, "收支明细表", "", true, "0163", 669});
  // The double-entry kinds the treasury table does not name stay reachable.
  for (const DocumentKind& k : CCkType::DocumentKinds())
    if (std::none_of(kinds.begin(), kinds.end(), [&](const DocumentKind& own) { return own.kind == k.kind; }))
      kinds.push_back(k);
  return kinds;
}

// Static and driven by the extension alone, so a menu can be built for a form that is not running.
// Commands that GetCommandState does not name itself get their state from CCkType.
void CZysDataType::MenuFor(const std::string& extension, docframe::CommandList& menu) {
  const bool ywd = IsYwdVariant(extension);
  menu.Append(kBankAccountsCommand, "设置银行账户 ...");
  menu.AppendSeparator();
  menu.Append(43802, "子目 ...");
  menu.Append(kBudgetGroupsCommand, ywd ? "设置子目结构 ..." : "特定子目结构 ...");
  if (!ywd) menu.Append(43804, "一般子目结构 ...");
  menu.Append(43808, "录入子目期初余额 ...");
  menu.Append(43813, "报出报表 ...");
  menu.Append(43814, "载入报表 ...");
  menu.Append(43815, "数据汇总 ...");
  // Both branches end with one separator, so the account commands below start a new group in
  // either form; only the usual form offers 44416, the command of kLoadIncomeCommand.
  if (ywd) {
    menu.AppendSeparator();
  } else {
    menu.Append(44416, "载入上级提供的收入数据 ...");
    menu.AppendSeparator();
  }
  menu.Append(43502, "会计科目 ...");
  menu.Append(43503, "年初科目余额...");
  menu.Append(43504, "凭证分类设置...");
  menu.AppendSeparator();
  menu.Append(43119, "分录模板变量表...");
  menu.Append(43505, "分录模板...");
  menu.AppendSeparator();
  menu.Append(43506, "结账...");
  // The fixed-asset depreciation of the double-entry books.
  menu.Append(43714, "计提固定资产折旧...");
}

int CZysDataType::GetCommandState(int id, bool documentWindowActive) const {
  if (id == kBankAccountsCommand || id == kBudgetGroupsCommand) return GetYearDatabase() != nullptr ? 1 : 0;
  // Both conditions must hold: an open year file and the right. Either one missing gives state 0.
  if (id == kLoadIncomeCommand) return GetYearDatabase() != nullptr && HasModuleRight(kModuleId, "16") ? 1 : 0;
  return CCkType::GetCommandState(id, documentWindowActive);
}

void CZysDataType::FilterRights(const std::string& extension, std::vector<std::string>& codes,
                                std::vector<std::string>& names) {
  // Codes and names are input and output at once, so the full lists are built in copies before the
  // parameters are cleared. The module's own rights pass through the same filter as CCkType's.
  std::vector<std::string> allCodes = {"60", "61", "62"};
  std::vector<std::string> allNames = {"支出单据查询", "支出单据操作", "支出单据复核"};
  allCodes.insert(allCodes.end(), codes.begin(), codes.end());
  allNames.insert(allNames.end(), names.begin(), names.end());
  allCodes.emplace_back("63");
  allNames.emplace_back("收支明细表");
  codes.clear();
  names.clear();
  const bool bmd = IsBmd(extension);
  // Outside "bmd" the module's tab offers the interest table (right 08), the voucher
  // classes (20), the fixed-asset cards (29, 30) and the depreciation voucher (31): their
  // rights stay so that they can be granted. Exchange gains (24) and the conversions (40)
  // are on none of its menus.
  for (std::size_t i = 0; i < allCodes.size(); ++i) {
    const int n = TextToInt(allCodes[i]);
    // Codes are compared as numbers, so "09" counts as 9. Under BMD only that one stays and 60 to
    // 63 fall away too; otherwise "24" and "40" are dropped and, for example, "08" is kept.
    const bool keep = bmd ? n == 9 : (n != 24 && n != 40);
    if (!keep) continue;
    codes.push_back(allCodes[i]);
    names.push_back(i < allNames.size() ? allNames[i] : std::string());
  }
}

// ---- module operations ------------------------------------------------------------------

void CZysDataType::RegisterTemplates() {
  moduleId_ = kModuleId;
  iconId_ = kIconId;
  const std::string extension = CurrentExtension();
  label_ = LabelFor(extension);
  // The bank account table is this library's own kind.
  qvtreasury::InstallBankTableClasses();
  // The indicator ledgers read slips as this module stores them.
  qvtreasury::InstallSlipRecordSource();
  qvtreasury::InstallIncomeDataClasses();
  qvtreasury::InstallExtraBudgetClasses();
  qvtreasury::InstallPaymentListClasses();
  qvtreasury::InstallBudgetReportClasses();
  qvtreasury::InstallSlipSheetClasses();
  qvtreasury::InstallSlipCardClasses();
  // Must follow the Install calls above, since a kind is registered only if its document class is
  // already installed.
  RegisterDocumentKinds(DocumentKindsFor(extension));
  // The lookup works only after the kinds are registered. When the slip sheet has no template the
  // result is null and its four further entries are skipped.
  if (CQvDocTemplate* sheet = FindTemplateByKind(qvtreasury::kSlipSheetKind)) {
    sheet->AddEntry(1, "拨款通知单", "", true, "0160", 662, false);
    sheet->AddEntry(8, "支付额度单", "", true, "0160", 674, false);
    sheet->AddEntry(18, "额度单明细表", "", true, "0160", 642, false);
    sheet->AddEntry(9, "额度支付清算单", "", true, "0160", 622, false);
  }
  RegisterTemplate(nullptr);
  // Names CFormDataType directly and so passes over CCkType's step; the double-entry kinds arrive
  // through the merged list of DocumentKindsFor instead.
  CFormDataType::RegisterTemplates();
}

void CZysDataType::OpenTables(CQvDatabase& db) {
  CCkType::OpenTables(db);
  // The old-layout test runs only in the extra-budgetary form; a file of the usual form is never
  // converted. An exception from the conversion leaves OpenTables as well.
  if (ExtraBudgetary() && qvtreasury::COldYearFile::IsOldFile(db)) {
    ConvertOldData(db);
    return;
  }
  (void)qvtreasury::OpenTreasuryTables(db, ExtraBudgetary());
}

void CZysDataType::ConvertOldData(CQvDatabase& db) {
  // The file is locked for writing before it is read, so that what was checked is what
  // is converted.
  ScopedTransaction trans(db, true);
  qvtreasury::COldYearFile old;
  const std::string refusal = old.Read(db);
  // Thrown before the message and before Convert, so a refused file has had nothing written to it
  // and the transaction is never committed.
  if (!refusal.empty()) throw CQvDbException(refusal);
  ShowMessage(qvtreasury::kOldFileUpgradeText, MessageIcon::Information);
  old.Convert(db);
  trans.Commit();
  // The file's tables are the engine's at once; only the level table is read again.
  CQvDatabase* inUse = GetYearDatabase();
  // No year file in use is accepted too, as can be the case while this one is still being opened.
  // If another file is in use, the levels in memory belong to that one and must not be replaced.
  if (inUse == nullptr || inUse == &db) LoadSubAccountLevels(db);
}

void CZysDataType::ResetDefaults(CQvDatabase& db, int year) {
  CCkType::ResetDefaults(db, year);
  qvtreasury::SetupBudgetDimensions(db, ExtraBudgetary());
}

void CZysDataType::ListRights(std::vector<std::string>& codes, std::vector<std::string>& names) {
  // Collected in local lists because FilterRights clears what it is given; entries the caller
  // already had in codes and names would otherwise be lost.
  std::vector<std::string> baseCodes;
  std::vector<std::string> baseNames;
  CCkType::ListRights(baseCodes, baseNames);
  FilterRights(CurrentExtension(), baseCodes, baseNames);
  codes.insert(codes.end(), baseCodes.begin(), baseCodes.end());
  names.insert(names.end(), baseNames.begin(), baseNames.end());
}

void CZysDataType::ListReferences(const std::string& kind, std::vector<std::string>& tables,
                                  std::vector<std::string>& fields, std::vector<std::string>& conditions) {
  CCkType::ListReferences(kind, tables, fields, conditions);
  // The three lists are parallel: entry i of each describes one use. Adding through this helper
  // keeps them equally long, with an empty condition still taking its place.
  auto add = [&](const char* table, const std::string& field, const char* condition) {
    tables.emplace_back(table);
    fields.push_back(field);
    conditions.emplace_back(condition);
  };
  if (kind == "OPR") {
    add("YsMoney", "OPNO0", "");
    add("YsMoney", "OPNO1", "");
  } else if (kind == "PRG") {
    // Produces KNO0 to KNO4, five entries on the same table, because an item can stand in any of
    // the slip's five columns.
    for (int i = 0; i < 5; ++i) add("YsMoney", "KNO" + std::to_string(i), "");
    add("YsBank", "DNO", "");
    add("SysCsTab", "CsVal", "Cs=9140 And CsN=1");
  } else if (kind == "SUBT") {
    add("YsBank", "KKO", "");
    add("SysCsTab", "CsVal", "Cs=9136");
    add("YsMoney", "KNO", "");
  } else if (kind == "CERDIR_DELETE") {
    // One entry may name two columns, separated by a comma. The parentheses keep the Or together
    // if the condition is joined to another with And.
    add("SysCsTab", "CsNa,CsVal", "(Cs=9137 Or Cs=9141)");
  } else if (kind == "CERDIR_UPDATE_CER") {
    add("YsMoney", "KTT,Cer", "");
    add("SysCsTab", "CsNa,CsVal", "(Cs=9137 Or Cs=9141)");
  }
}

void CZysDataType::GetDefaultPageSetup(int form, const std::string& formKey, CFormPrintSettings& settings) {
  CCkType::GetDefaultPageSetup(form, formKey, settings);
  const bool large = form == 220 || form == 221 || form == 233 || form == 234;
  const bool small = (form >= 222 && form <= 228) || form == 230 || form == 231 || form == 235 || form == 236;
  // Forms in neither group keep CCkType's settings untouched. Form 233, for example, is large and
  // gets body height -14, while 227 is small and gets -12.
  if (!large && !small) return;
  using P = CFormPrintSettings;
  settings.page[P::PageCopies] = 0;
  settings.fonts[P::Head].height = -14;
  settings.fonts[P::Body].height = large ? -14 : -12;
  settings.fonts[P::Tail].height = -14;
}

void CZysDataType::CopyBaseTables(CQvDatabase& source, CQvDatabase& target) {
  CCkType::CopyBaseTables(source, target);
  // This transaction covers only the delete; CCkType's copy has already finished. The delete has
  // to come after it, or the copied rows would remain in the target.
  ScopedTransaction trans(target);
  target.Execute("Delete From SysCsTab Where Cs=9137 Or Cs=9141", dbFailOnError);
  trans.Commit();
}

void CZysDataType::CopyToYearFile(int kind, int item, CQvDatabase& source, CQvDatabase& target,
                                  const ProgressCallback* progress) {
  // Only kind 0 with item 0 goes on to the bank accounts; kind 0 item 1 gives 1 and kind 1 item 0
  // gives 100, and both are left to CCkType alone.
  if (kind * 100 + item != 0) {
    CCkType::CopyToYearFile(kind, item, source, target, progress);
    return;
  }
  ScopedTransaction trans(target, true);
  CCkType::CopyToYearFile(kind, item, source, target, progress);
  // A source or target without YsBank is no error and the copy is skipped. A failed copy throws
  // before Commit, so the accounts copied just before are not committed either.
  if (TableExists(&source, "YsBank") && TableExists(&target, "YsBank") &&
      !CopyTable(&source, &target, "YsBank", {}, {"KNO"}))
    throw CQvDbException("银行账户没有拷贝到新的数据文件中！");
  trans.Commit();
}

bool CZysDataType::CheckPeriodChange(int row, const std::string& newDate, const std::string& oldDate) {
  if (!CCkType::CheckPeriodChange(row, newDate, oldDate)) return false;
  // Returns before the slips are counted, since a later year end only widens the period and leaves
  // no slip outside it.
  if (row == 13 && oldDate < newDate) return true;
  CQvDatabase* db = GetYearDatabase();
  if (db == nullptr || !db->IsOpen() || !TableExists(db, "YsMoney")) return true;
  long slips = 0;
  try {
    // Two ranges are asked because either date may be the earlier one: the one written in the
    // right order spans the change, and the other is empty unless the dates are equal. Both ends
    // count, so a slip dated exactly on the old or new date also refuses.
    slips = SqlLong(db, "Select Count(*) From YsMoney Where (T>=? And T<=?) Or (T>=? And T<=?)",
                    {newDate, oldDate, oldDate, newDate});
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("数据库出错，操作没有完成：", e);
    // A count that failed is treated as a refusal, so the period is not changed while it is
    // unknown whether slips lie in the range.
    return false;
  }
  if (slips > 0) {
    ShowMessage("在修改的范围内已有拨款单，修改失败!", MessageIcon::Error);
    return false;
  }
  return true;
}

// CCkType's fields come first and the slip forms are then listed into the same two vectors, with
// the form of the module passed along.
void CZysDataType::GetOverlayPrintFields(bool allDefaults, int formCode, std::vector<int>& codes,
                                         std::vector<std::string>& names, CQvDatabase& db) {
  CCkType::GetOverlayPrintFields(allDefaults, formCode, codes, names, db);
  qvtreasury::ListSlipForms(allDefaults, formCode, codes, names, db, ExtraBudgetary());
}

void CZysDataType::BuildModuleMenu(docframe::CommandList& menu) const { MenuFor(CurrentExtension(), menu); }

CZysDataType* GetAccountsDataType() {
  if (!HasApp()) return nullptr;
  // The cast gives null both when module 1 is not registered and when it is of another class, so
  // callers must test the result.
  return dynamic_cast<CZysDataType*>(GetApp().FindDataType(CZysDataType::kModuleId));
}
