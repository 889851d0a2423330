/*
 * Adds the double-entry module to the application: document kinds, menu, rights, table setup,
 * year-file copying and command states, in many places by extending what CZwDataType does. The
 * lengths of the sub-account levels live in levels_, one set for the whole object, which
 * LoadSubAccountLevels refills from a given database. OpenTables and HaveSameSubAccountLevels,
 * which may read another file, therefore keep a copy and put it back. A length is changed through
 * ChangeLevelLengthStored, which covers the items and the stored length with one transaction.
 * Several smaller operations have neutral bodies that accept, add nothing or return nothing.
 */
#include "doubleentry/ck_type.h"

#include "accounting/accounting_tables.h"
#include "accounting/zw_subt_prn_doc.h"
#include "doubleentry/ast_card_doc.h"
#include "doubleentry/ck_book_doc.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/postings.h"
#include "doubleentry/posting_carry_over.h"
#include "doubleentry/unit_rows.h"
#include "docframe/class_factories.h"
#include "docframe/command_list.h"
#include "docframe/doc_template.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"

CCkType::CCkType() = default;
CCkType::~CCkType() = default;

// Templates are added in the order of this list. The document and view names must equal those
// under which the classes are installed, because RegisterDocumentKinds looks the classes up by
// these texts.
const std::vector<CCkType::DocumentKind>& CCkType::DocumentKinds() {
  static const std::vector<DocumentKind> kinds = {
      {100, "CCkDoc", "CCkpzChild", "CCkView", false, "记账凭证", "记账凭证", false, "0114", 636},
      {101, "CQvzwpzAllDoc", "CFormChildFrm", "CQvzwpzAllView", true, "记账凭证汇总表", "记账凭证汇总表", true, "0115",
       637},
      {102, "CZwSanLDoc", "CFormChildFrm", "CZwSanLView", false, "分类账", "", true, "0101", 633},
      {260, "CCkBookDoc", "CFormChildFrm", "CCkBookView", false, "多维子目明细账", "", true, "0101", 671},
      {107, "CMarkyDoc", "CFormChildFrm", "CMarkyView", true, "分类账记录搜索", "搜索分类账记录", true, "0107", 634},
      {106, "CCkFseDoc", "CFormChildFrm", "CCkFseView", false, "余额及发生额表", "", true, "0106", 630},
      {261, "CCkRptDoc", "CFormChildFrm", "CCkRptView", true, "多维子目明细表", "", true, "0106", 669},
      {108, "CQvxmDoc3", "CFormChildFrm", "CQvxmView3", true, "利息计算表", "浏览或打印利息计算表", true, "0108", 632},
      {109, "CZwSubtPrnDoc", "CFormChildFrm", "CZwSubtPrnView", true, "账户表", "浏览或打印账户表", true, "0109", 608},
      {111, "CAstCardDoc", "CAstCardChildFrm", "CAstCardListView", true, "固定资产卡片", "", true, "0129", 674},
  };
  return kinds;
}

void CCkType::RegisterDocumentKinds(const std::vector<DocumentKind>& kinds) {
  // The fixed-asset cards and the sub-account ledger are this library's own kinds, the
  // account list (109) the accounting base's. The balance table (106) and the detail
  // table (261) are installed by whoever gives them their conditions windows
  // (qvde::InstallSubAccountBalanceClasses, qvde::InstallSubAccountTableClasses).
  qvde::InstallAssetCardClasses();
  qvde::InstallSubAccountBookClasses();
  qvacc::InstallAccountListClasses();
  for (const DocumentKind& k : kinds) {
    // A kind whose document class is not available gets no template, and the remaining kinds are
    // still registered. The install calls therefore have to come before this loop.
    if (!docframe::RequireDocumentClass(k.document)) continue;
    CQvDocTemplate* docTemplate =
        AddDocTemplate(std::make_unique<CQvDocTemplate>(kResourceId, docframe::DocumentClass(k.document), k.frame,
                                                        docframe::ViewClass(k.view), k.kind, k.copiesAllowed));
    docTemplate->AddEntry(0, k.name, k.title, k.openOnly, k.right, k.icon, false);
  }
}

void CCkType::RegisterTemplates() {
  // The module's identity is set before the first template is added.
  moduleId_ = kModuleId;
  iconId_ = kResourceId;
  label_ = "复式账";
  RegisterDocumentKinds(DocumentKinds());
  RegisterTemplate(nullptr);
  // The call goes to CFormDataType by name and not through CZwDataType, which the other methods
  // here extend.
  CFormDataType::RegisterTemplates();
}

void CCkType::OpenTables(CQvDatabase& db) {
  // Another file (a new year file, an exchange or backup file) is set up with its own
  // levels; the loaded levels stay those of the year file in use.
  CQvDatabase* inUse = GetYearDatabase();
  // When no year file is open, or `db` is the year file itself, the levels loaded below stay in
  // force.
  const bool otherFile = inUse != nullptr && inUse != &db;
  const qvde::SubAccountLevels kept = levels_;
  try {
    if (TableExists(&db, "Subt")) LoadSubAccountLevels(db);
    CZwDataType::OpenTables(db);
    // Loaded a second time because the base call may have created Subt or changed the stored
    // lengths; the first load lets that call run with the file's own levels.
    if (TableExists(&db, "Subt")) LoadSubAccountLevels(db);
  } catch (...) {
    if (otherFile) levels_ = kept;
    throw;
  }
  if (otherFile) levels_ = kept;
}

// These two codes are the ones GetCommandState asks for: "40" for commands 43811 and 43812, "41"
// for 43813 to 43815. Codes and names are parallel lists, so each code needs its name at the same
// index.
void CCkType::ListRights(std::vector<std::string>& codes, std::vector<std::string>& names) {
  CZwDataType::ListRights(codes, names);
  codes.emplace_back("40");
  names.emplace_back("数据转换");
  codes.emplace_back("41");
  names.emplace_back("数据报出载入");
}

void CCkType::ListReferences(const std::string& kind, std::vector<std::string>& tables,
                             std::vector<std::string>& fields, std::vector<std::string>& conditions) {
  CZwDataType::ListReferences(kind, tables, fields, conditions);
  // The three lists are parallel, and adding through one function keeps their indexes in step. A
  // condition starts with " And" because it continues a Where clause; an empty one adds nothing.
  auto add = [&](const char* table, const char* field, const char* condition) {
    tables.emplace_back(table);
    fields.emplace_back(field);
    conditions.emplace_back(condition);
  };
  if (kind == "OPR") add("PM", "OPNO", "");
  else if (kind == "SUBT") add("SysCsTab", "CsNa", " And Cs=9138 And CsN=0");
  else if (kind == "CERDIR_DELETE") add("PM", "TT,Cer", "");
  else if (kind == "CERDIR_UPDATE_MK") add("PM", "TT,Cer,Mk", "");
}

void CCkType::GetDefaultPageSetup(int form, const std::string& formKey, CFormPrintSettings& settings) {
  // Kind 260 borrows the default page setup of the ledger, kind 102. Only the form number is
  // replaced; the form key goes on as given.
  CZwDataType::GetDefaultPageSetup(form == 260 ? 102 : form, formKey, settings);
}

void CCkType::CopyToYearFile(int kind, int item, CQvDatabase& source, CQvDatabase& target,
                             const ProgressCallback* progress) {
  // Only items 0 and 3 of kind 0 have a double-entry step after the accounting copy; everything
  // else is passed straight on.
  if (kind != 0 || (item != 0 && item != 3)) {
    CZwDataType::CopyToYearFile(kind, item, source, target, progress);
    return;
  }
  // The accounting copy and the double-entry step after it arrive together or not at all.
  ScopedTransaction trans(target);
  // Has to be read before the base call, which may fill Subt and so make a chart that was empty
  // look as if it had been there already. Item 3 does not depend on it and skips the count.
  const bool chartWasEmpty = item != 0 || SqlLong(&target, "Select Count(*) From Subt") == 0;
  CZwDataType::CopyToYearFile(kind, item, source, target, progress);
  if (item == 0) {
    // The accounting copy refuses a target that has a chart already (it said so).
    if (chartWasEmpty) (void)qvde::CopyItemsToYearFile(source, target, progress);
  } else {
    (void)qvde::CarryOverPostingBalances(source, target, progress);
  }
  trans.Commit();
}

// GetCommandState has a case for each of these numbers. A command added here without one would get
// its state from CZwDataType.
void CCkType::BuildModuleMenu(docframe::CommandList& menu) const {
  menu.Append(43802, "多维子目 ...");
  menu.Append(43804, "设置子目结构 ...");
  menu.Append(43808, "录入多维子目期初余额 ...");
  menu.Append(43811, "将会计科目的子目多维子目化 ...");
  menu.Append(43812, "撤销多维子目核算模式 ...");
  menu.Append(43813, "报出多维子目数据 ...");
  menu.Append(43814, "载入多维子目数据 ...");
  menu.Append(43815, "多维子目数据管理 ...");
}

// The text is a number, a blank and the rest: "12 A 01" gives 12 and "A 01", since only the first
// blank separates. Other kinds of notice, a text without a blank or starting with one, and a
// notice without an open year file are ignored.
void CCkType::OnNotify(int kind, const std::string& text) {
  if (kind != 1) return;
  const std::size_t blank = text.find(' ');
  if (blank == std::string::npos || blank == 0) return;
  CQvDatabase* db = GetYearDatabase();
  if (db == nullptr) return;
  try {
    CCkKm::InsertUnitSubReports(*db, TextToInt(text.substr(0, blank), 0), text.substr(blank + 1), "9");
  } catch (const CQvDbException& e) {
    // A notice has no one to answer to: the person is told here.
    qvdb::ShowFailure("", e);
  }
}

// Copies the postings of the source voucher under the new date, month and number. The operator
// becomes the one of the current session, or empty without a session, and Mk starts again at 0;
// the other fields are carried over as read.
void CCkType::CopyVoucherExtras(const std::string& sourceMonth, const std::string& sourceNumber,
                                const std::string& newDate, const std::string& newMonth, const std::string& newNumber,
                                CQvDatabase& source, CQvDatabase& yearDb) {
  CPostingRecordArray postings;
  qvde::SelectVoucherPostings(sourceMonth, sourceNumber, postings, source);
  std::string operatorNo;
  if (CQvSession* session = GetSession()) operatorNo = session->Environment().GetOperatorNo();
  for (CPostingRecord& p : postings) {
    p.T = newDate;
    p.TT = newMonth;
    p.Cer = newNumber;
    p.Opno = operatorNo;
    p.Mk = 0;
  }
  (void)qvde::InsertPostings(0, postings, yearDb);
}

// ---- the operations introduced here ---------------------------------------------------

void CCkType::SetDefaultSubAccountLevels() { levels_.SetDefaults(); }

// Accepts the edit without looking at its arguments. The operations below that return true, return
// an empty text or have an empty body are neutral in the same way.
bool CCkType::CheckItemEdit(ItemEdit, const std::string&, CQvDatabase&) { return true; }

std::string CCkType::GetPostingFilter(CQvDatabase*, const std::string&) { return {}; }

void CCkType::DeleteLoadedUnitData(CQvDatabase& db, const std::string& month, const std::vector<std::string>& units) {
  qvde::DeleteLoadedUnitRows(db, month, units);
}

void CCkType::ImportUnitExtras(const std::string&, CQvDatabase&, CQvDatabase&) {}

void CCkType::MarkLoadedUnitExtras(CQvDatabase&, const std::string&, const std::vector<CCkKm>&, std::vector<bool>&) {}

// Both arguments keep what the caller put into them, so they must be initialised before the call.
void CCkType::GetDimensionOrder(bool&, std::string&) {}

bool CCkType::ConfirmItemChoice(qvde::ItemTableState&) { return true; }

void CCkType::AddItemMenuCommands(qvde::ItemTableState&, docframe::CommandList&) {}

bool CCkType::IsItemCommandAllowed(qvde::ItemTableState&, int) { return true; }

bool CCkType::OnItemCommand(qvde::ItemTableState&, int) { return true; }

// On false the name and the editor are left untouched.
bool CCkType::GetItemExtraColumns(int, const std::string&, std::string*, qvde::ItemFieldEditor*) { return false; }

// The extension is given without a dot.
void CCkType::GetExportFileKind(std::string& description, std::string& extension) {
  description = "多维子目汇总数据";
  extension = "ckbb";
}

std::string CCkType::GetExchangeCaption(bool load) { return load ? "载入多维子目数据" : "报出多维子目数据"; }

// Creates PRG and PM where the file lacks them and leaves existing ones as they are. One
// transaction covers both, so a failing statement does not leave just one of them behind.
void CCkType::AddExportTables(CQvDatabase& db) {
  ScopedTransaction trans(db);
  for (const char* name : {"PRG", "PM"}) {
    const qvacc::TableSpec* spec = qvacc::FindAccountingTable(name);
    if (spec == nullptr || TableExists(&db, name)) continue;
    for (const std::string& statement : spec->statements) db.Execute(statement);
  }
  trans.Commit();
}

// 16 to 21, the export and load of sub-account data files: ck_type_exchange.cpp.

// ---- the level table ---------------------------------------------------------------------

void CCkType::LoadSubAccountLevels(CQvDatabase& db) {
  // The defaults must come first: a length equal to its default has no stored row, so without this
  // step the length of a previously loaded file would remain in its place.
  SetDefaultSubAccountLevels();
  std::vector<CSysParam> stored;
  CSysParam(&db).LoadCode(qvde::kLevelLengthCode, stored);
  levels_.Apply(stored);
}

// LoadSubAccountLevels can only load into levels_, so the two files are read one after the other
// and the first result is copied aside. The levels in use are put back on success and on failure
// alike.
bool CCkType::HaveSameSubAccountLevels(CQvDatabase& first, CQvDatabase& second) {
  const qvde::SubAccountLevels open = levels_;
  bool same = false;
  try {
    LoadSubAccountLevels(first);
    const qvde::SubAccountLevels a = levels_;
    LoadSubAccountLevels(second);
    same = a.SameFirstRows(levels_);
  } catch (...) {
    levels_ = open;
    throw;
  }
  levels_ = open;
  return same;
}

bool CCkType::CheckLevelsUnchanged(const qvde::SubAccountLevels* kept) {
  // Copied before the reload below overwrites levels_, which would otherwise be compared with
  // itself. The reloaded lengths stay in levels_ even when the answer is false, so a second call
  // without `kept` compares with the new ones.
  const qvde::SubAccountLevels before = kept != nullptr ? *kept : levels_;
  CQvDatabase* db = GetYearDatabase();
  if (db != nullptr) LoadSubAccountLevels(*db);
  if (db == nullptr || !before.SameFirstRows(levels_)) {
    ShowMessage("多维子目的级长发生了变化，操作无效！", MessageIcon::Error);
    return false;
  }
  return true;
}

// Returns true only after the commit. Database errors are shown here, so the caller just learns
// that nothing was changed.
bool CCkType::ChangeLevelLengthStored(CQvDatabase& db, int group, int level, int newLength) {
  if (group < 0 || group >= qvde::kGroupCount || level < 0 || level >= qvde::kLevelCount) return false;
  bool done = false;
  try {
    // The write lock first, then the lengths as stored now: another operator's change
    // made meanwhile is what this change starts from.
    ScopedTransaction trans(db);
    LoadSubAccountLevels(db);
    const int oldLength = levels_.Length(group, level);
    if (CCkKm::ChangeLevelLength(db, group, level, oldLength, newLength, "")) {
      // The row is kept only for a length other than the level's default.
      CSysParam writer(&db);
      // Numbers the levels group by group: level 1 of group 2 has the key 2 * kLevelCount + 1. The
      // range check at the top keeps two levels from sharing a key.
      const int key = group * qvde::kLevelCount + level;
      writer.Delete(qvde::kLevelLengthCode, key);
      // Puts the default into levels_ so that the next line can compare the new length with it.
      // The old row is already deleted, so going back to the default simply leaves no row.
      SetDefaultSubAccountLevels();
      if (newLength != levels_.Length(group, level)) {
        CSysParam row;
        row.Set(qvde::kLevelLengthCode, key, "", std::to_string(newLength));
        writer.Insert(row);
      }
      trans.Commit();
      done = true;
    }
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("", e);
  }
  try {
    // levels_ may hold bare defaults or lengths that were never committed, so it is read again
    // whatever the outcome. The separate try keeps a failure here from changing the result.
    LoadSubAccountLevels(db);
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("", e);
  }
  return done;
}

// 1 means available and 0 not. The commands handled here also need an open year file, and the
// three for data files (43813 to 43815) are closed while a document window is active.
int CCkType::GetCommandState(int id, bool documentWindowActive) const {
  bool allowed = false;
  switch (id) {
    case 43802:
    case 43804:
      allowed = true;
      break;
    case 43808:
      allowed = HasModuleRight(kModuleId, "12");
      break;
    case 43811:
    case 43812:
      allowed = HasModuleRight(kModuleId, "40");
      break;
    case 43813:
    case 43814:
    case 43815:
      allowed = HasModuleRight(kModuleId, "41") && !documentWindowActive;
      break;
    case 43714:  // 计提固定资产折旧
      allowed = HasModuleRight(kModuleId, "31");
      break;
    default:
      return CZwDataType::GetCommandState(id, documentWindowActive);
  }
  return allowed && GetYearDatabase() != nullptr ? 1 : 0;
}

// Null before the application exists, and also when the module is not registered or is of another
// type; callers have to test for it.
CCkType* GetDoubleEntryDataType() {
  if (!HasApp()) return nullptr;
  return dynamic_cast<CCkType*>(GetApp().FindDataType(CCkType::kModuleId));
}
