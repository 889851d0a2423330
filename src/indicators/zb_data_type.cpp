/*
 * Describes the budget module to the framework: its document kinds, rights, menus, tables and the
 * checks made before commands and period changes. Kinds() is the table from which
 * RegisterTemplates builds one template per kind with its entries. The data-file extension is the
 * shared switch: BmdVariant() is asked again at each use and narrows templates, rights, menu and
 * command states alike. The checks answer with a bool, while a file whose tables are refused ends
 * in an exception.
 */
#include "indicators/zb_data_type.h"

#include <strings.h>

#include "docframe/class_factories.h"
#include "docframe/command_list.h"
#include "docframe/module_window.h"
#include "formula/var_table.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/interface_services.h"
#include "indicators/bmys_doc.h"
#include "indicators/dept_budget_record.h"
#include "indicators/indicator_page_setup.h"
#include "indicators/indicator_tables.h"
#include "indicators/yszb_doc.h"
#include "indicators/zb_book_doc.h"
#include "shell/qv_app.h"

namespace {

// The rows of Kinds() fill these fields by position, so their order must match the braces there.
// The number is handed to AddEntry, and rows of the department budget table are later counted by
// the selected entry's form.
struct KindEntry {
  int number;
  const char* name;
  bool openOnly;
  const char* right;
  int icon;
};

struct Kind {
  int kind;
  const char* document;
  const char* frame;
  const char* view;
  bool copiesAllowed;
  std::vector<KindEntry> entries;
};

// Built on the first call and kept for the run, so the returned reference stays valid. The order
// of the rows is the order of registration. Kinds 224 and 225 share one document class and are
// told apart by their kind number.
const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {235, "CBmYsDoc", "CFormChildFrm", "CBmYsView", true, {{0, "部门预算表", true, "1270", 629}}},
      {220, "CYsZbDoc0", "CYsZbChildFrm0", "CYsZbView", false, {{0, "收入预算编制", false, "1250", 655}}},
      {221,
       "CYsZbDoc1",
       "CYsZbChildFrm1",
       "CYsZbView",
       false,
       {{0, "上级指标文书", false, "1250", 671}, {1, "本级指标预留", false, "1250", 673}}},
      {222,
       "CYsZbDoc2",
       "CYsZbChildFrm2",
       "CYsZbView",
       false,
       {{0, "支出指标文书（一）", false, "1250", 616}, {2, "支出指标文书（二）", true, "1250", 676}}},
      {223, "CZbBookDoc0", "CFormChildFrm", "CZbBookView", true, {{0, "指标总账", true, "1262", 647}}},
      {224, "CZbBookDoc", "CFormChildFrm", "CZbBookView", true, {{0, "上级指标账", true, "1262", 660}}},
      {225, "CZbBookDoc", "CFormChildFrm", "CZbBookView", true, {{0, "本级待分指标账", true, "1262", 617}}},
      {226, "CZbBookDoc3", "CFormChildFrm", "CZbBookView", true, {{0, "单位指标账", true, "1262", 619}}},
      {229, "CZbTcBookDoc", "CFormChildFrm", "CZbBookView", true, {{0, "三栏式指标账", true, "1262", 608}}},
      {228, "CZbBookDoc5", "CFormChildFrm", "CZbBookView", true, {{0, "上下级指标对账单", true, "1262", 659}}},
      {234, "CZbRptDoc", "CFormChildFrm", "CZbRptView", true, {{0, "预算指标表", true, "1263", 669}}},
  };
  return kinds;
}

bool BmdVariant() { return CZbDataType::IsBmdVariant(GetApp().GetDataFileExtension()); }

}  // namespace

bool CZbDataType::IsBmdVariant(const std::string& extension) { return strcasecmp(extension.c_str(), "BMD") == 0; }

std::vector<int> CZbDataType::OwnForms() { return {120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130}; }

void CZbDataType::RegisterTemplates() {
  moduleId_ = kModuleId;
  iconId_ = kIconId;
  label_ = "预算";
  const bool bmd = BmdVariant();
  // The classes have to be installed before the loop, because it looks up each document and view
  // class by name.
  qvind::InstallDeptBudgetClasses();
  qvind::InstallIndicatorDocClasses();
  qvind::InstallLedgerClasses();
  for (const Kind& k : Kinds()) {
    if (bmd && k.kind != qvind::kDeptBudgetKind) continue;
    // A kind whose document class is not available is left out, and the loop goes on with the next
    // one.
    if (!docframe::RequireDocumentClass(k.document)) continue;
    CQvDocTemplate* docTemplate =
        AddDocTemplate(std::make_unique<CQvDocTemplate>(kIconId, docframe::DocumentClass(k.document), k.frame,
                                                        docframe::ViewClass(k.view), k.kind, k.copiesAllowed));
    for (const KindEntry& e : k.entries) docTemplate->AddEntry(e.number, e.name, "", e.openOnly, e.right, e.icon, false);
  }
  RegisterTemplate(nullptr);
  CFormDataType::RegisterTemplates();
}

void CZbDataType::OpenTables(CQvDatabase& db) {
  if (qvind::OpenIndicatorTables(db, GetApp().GetDataFileExtension()) == qvind::TablesVerdict::Refused)
    throw CQvDbException(qvind::TooOldText(db.GetName()));
}

void CZbDataType::ResetDefaults(CQvDatabase& db, int) {
  // Commit is the last step, so an exception from saving the variables or resetting the print
  // settings leaves the function without it.
  ScopedTransaction trans(db);
  CQvVarTable variables(kModuleId, 0);
  variables.SetDefaults();
  variables.Save(&db);
  ResetFormPrintSettings(db, OwnForms());
  trans.Commit();
}

void CZbDataType::ListRights(std::vector<std::string>& codes, std::vector<std::string>& names) {
  static const std::vector<std::pair<const char*, const char*>> kRights = {
      {"70", "部门预算数据查询"},     {"71", "部门预算数据操作"},    {"01", "注册文号字"},
      {"02", "指标文书打印页面设置"}, {"50", "指标文书查询"},        {"51", "收入预算编制"},
      {"52", "上级指标文书操作"},     {"53", "本级预留指标操作"},    {"54", "支出指标文书操作(一)"},
      {"55", "支出指标文书操作(二)"}, {"60", "指标文书复核"},        {"62", "指标账"},
      {"63", "预算指标表"}};
  // The BMD form takes the first two rows of the list, so "70" and "71" must stay at its head.
  // Otherwise all thirteen are reported.
  const std::size_t count = BmdVariant() ? 2 : kRights.size();
  for (std::size_t i = 0; i < count; ++i) {
    codes.emplace_back(kRights[i].first);
    names.emplace_back(kRights[i].second);
  }
}

// Appends to three parallel lists: the same index in each gives the table, the field and an extra
// condition, which is empty when every row counts. Existing contents are kept, and a kind other
// than "OPR" or "PRG" adds nothing.
void CZbDataType::ListReferences(const std::string& kind, std::vector<std::string>& tables,
                                 std::vector<std::string>& fields, std::vector<std::string>& conditions) {
  auto add = [&](const char* table, const std::string& field, const char* condition) {
    tables.emplace_back(table);
    fields.push_back(field);
    conditions.emplace_back(condition);
  };
  if (kind == "OPR") {
    for (int i = 0; i < 4; ++i) add("YsZBDir", "OPNO" + std::to_string(i), "");
  } else if (kind == "PRG") {
    add("YsZbDir", "KNO0", "");
    add("YsZbDir", "KNO1", "");
    for (int i = 0; i < 5; ++i) add("YsZB", "KNO" + std::to_string(i), "");
    // DM counts as a reference only in rows where LB is '20' and DM is not empty, hence the
    // condition here and on the next table.
    add("YsZbDir", "DM", "LB='20' And DM<>''");
    add("YsZb", "DM", "LB='20' And DM<>''");
    add("BmYs", "DNO", "");
  }
}

bool CZbDataType::CheckPeriodChange(int row, const std::string& newDate, const std::string& oldDate) {
  // The dates are compared as text. An unchanged date does not pass here and goes on to the slip
  // count.
  if (row == 13 && oldDate < newDate) return true;
  CQvDatabase* db = GetYearDatabase();
  if (db == nullptr || !db->IsOpen()) return true;
  long slips = 0;
  try {
    // The query holds two ranges because the date may move either way. Moving from day 25 to day
    // 28, the first asks for slips from 28 up to 25 and finds none, while the second takes 25 to
    // 28. Moving back, the first range does the work. Without the table the count stays 0 and the
    // change is allowed.
    if (TableExists(db, "YsMoney"))
      slips = SqlLong(db, "Select Count(*) From YsMoney Where (T>=? And T<=?) Or (T>=? And T<=?)",
                      {newDate, oldDate, oldDate, newDate});
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("数据库出错，操作没有完成：", e);
    // A failed count leaves it unknown whether slips exist, so the change is refused.
    return false;
  }
  if (slips > 0) {
    ShowMessage("在修改的范围内已有拨款单，修改失败!", MessageIcon::Warning);
    return false;
  }
  return true;
}

void CZbDataType::BuildModuleMenu(docframe::CommandList& menu) const {
  menu.Append(kSubAccountChartCommand, "科目 ...");
  if (BmdVariant()) {
    menu.Append(kCopyYearFileCommand, "拷贝当前数据文件 ...");
    return;
  }
  menu.AppendSeparator();
  menu.Append(kDocNumberWordsCommand, "注册文号字 ...");
  menu.Append(qvind::kPageSetupCommand, "指标文书打印页面设置 ...");
  menu.AppendSeparator();
  menu.Append(43813, "报出报表 ...");
  menu.Append(43814, "载入报表 ...");
  menu.Append(43815, "数据汇总 ...");
}

int CZbDataType::GetCommandState(int id, bool documentWindowActive) const {
  if (id == kDocNumberWordsCommand) return GetYearDatabase() != nullptr ? 1 : 0;
  if (id == qvind::kPageSetupCommand) return GetYearDatabase() != nullptr && !BmdVariant() ? 1 : 0;
  return CFormDataType::GetCommandState(id, documentWindowActive);
}

bool CZbDataType::IsCommandAllowed(int command, int kind, int entryNumber, int selectedCount, bool bmdVariant,
                                   CQvDatabase* db) {
  // The order of the tests matters: the BMD refusal comes before the database is touched, and
  // add-copy, which needs no row count, leaves two steps later. What remains is delete, load and
  // paste, each needing an open database.
  if (kind != qvind::kDeptBudgetKind) return true;
  const bool structural = command == kDeleteCommand || command == kAddCopyCommand ||
                          command == kLoadStructuresCommand || command == kPasteCommand;
  if (structural && bmdVariant) return false;
  if (command != kDeleteCommand && command != kLoadStructuresCommand && command != kPasteCommand) return true;
  if (command == kDeleteCommand && selectedCount != 1) return false;
  if (db == nullptr || !db->IsOpen()) return false;
  try {
    // Delete counts only the rows of its own entry's form. Load and paste pass -1 so that the
    // count covers the whole kind; a single row found refuses the command.
    const int form = command == kDeleteCommand ? entryNumber : -1;
    return CDeptBudgetRecord::CountRows(qvind::kDeptBudgetKind, form, "", *db) == 0;
  } catch (const CQvDbException&) {
    return false;
  }
}

// Refuses only when an entry is really found: without a window, a selection or an entry for the
// row, the answer is true. Just the first selected row is looked at, but the number of selected
// rows is passed on because delete depends on it.
bool CZbDataType::IsCommandEnabled(int command) {
  docframe::ModuleWindow* window = GetModuleWindow();
  if (window == nullptr) return true;
  const int row = window->FirstSelected();
  if (row < 0) return true;
  int kind = 0;
  CFormTemplateEntry entry;
  if (GetEntryByListIndex(row, kind, entry) == nullptr) return true;
  return IsCommandAllowed(command, kind, entry.nForm, window->SelectedCount(), BmdVariant(), GetYearDatabase());
}
