/*
 * Describes the accounting module to the rest of the program, which asks it for window templates,
 * rights, references, page defaults and year-file operations. Most methods only append to lists or
 * fill settings that the caller passes in, so they can be called in any order. The methods that
 * write to a database wrap their statements in a transaction or leave that to the class that
 * saves. Data items are listed by number in ListDataItems and copied by the same numbers in
 * CopyToYearFile, so the two must be changed together.
 */
#include "accounting/zw_data_type.h"

#include <tuple>
#include <utility>

#include "accounting/table_upgrade.h"
#include "accounting/year_carry_over.h"
#include "accounting/voucher_summary_doc.h"
#include "accounting/voucher_view.h"
#include "accounting/zw_subt_prn_doc.h"
#include "formula/caculate.h"
#include "formula/var_table.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/table_copy.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/form_print_settings.h"
#include "shell/log_entry.h"
#include "shell/qv_app.h"

namespace {

// Adds to both lists in step, behind whatever they already hold, so a code and its name keep the
// same index.
void Append(std::vector<std::string>& codes, std::vector<std::string>& names,
            std::initializer_list<std::pair<const char*, const char*>> entries) {
  for (const auto& [code, name] : entries) {
    codes.emplace_back(code);
    names.emplace_back(name);
  }
}

// Copies a table of the source into the target, skipping rows whose keys the target
// has. A table the source does not have (an older file) has nothing to copy; any other
// failure raises, so the item's transaction leaves nothing half copied.
void Copy(CQvDatabase& source, CQvDatabase& target, const std::string& table, const std::vector<std::string>& keys,
          const ProgressCallback* progress) {
  if (!TableExists(&source, table)) return;
  CopyProgress step;
  // The text the copier reports is dropped and only the progress display advances. Without a
  // progress object the copier receives an empty function.
  if (progress != nullptr) step = [progress](const std::string&) { progress->Step(); };
  if (!CopyTable(&source, &target, table, step, keys))
    throw CQvDbException(FormatString("复制数据表“%s”失败！", table.c_str()));
}

// The accounts or currencies a carry-over had to leave behind, told in one message.
void TellSkipped(const qvacc::CarryResult& result, const std::string& what) {
  // Nothing skipped means no message box, so a complete carry-over ends silently.
  if (result.skipped.empty()) return;
  std::string list;
  for (const std::string& s : result.skipped) list += (list.empty() ? "" : "、") + s;
  ShowMessage(what + "\n" + list, MessageIcon::Warning);
}

}  // namespace

std::vector<int> CZwDataType::OwnForms() { return {100, 101, 102, 103, 104, 105, 106, 107, 108, 109}; }

void CZwDataType::RegisterTemplates() {
  moduleId_ = kModuleId;
  iconId_ = kIconId;
  label_ = "复式账";
  // The voucher window (kind 100) and the voucher summary (kind 101).
  qvacc::InstallVoucherClasses();
  // The voucher and summary classes are looked up by name, so the install call above has to stay
  // ahead of these lookups.
  CQvDocTemplate* vouchers = AddDocTemplate(std::make_unique<CQvDocTemplate>(
      kIconId, docframe::DocumentClass("CQvzwpzDoc"), "CQvzwpzChild", docframe::ViewClass("CQvzwpzView"),
      CQvzwpzDoc::kKind, false));
  vouchers->AddEntry(0, "记账凭证", "记账凭证", false, "0114", 636, false);
  CQvDocTemplate* summary = AddDocTemplate(std::make_unique<CQvDocTemplate>(
      kIconId, docframe::DocumentClass("CQvzwpzAllDoc"), "CFormChildFrm", docframe::ViewClass("CQvzwpzAllView"),
      CQvzwpzAllDoc::kKind, true));
  summary->AddEntry(0, "记账凭证汇总表", "记账凭证汇总表", true, "0115", 637, false);
  // The account list (kind 109).
  CQvDocTemplate* accountList = AddDocTemplate(std::make_unique<CQvDocTemplate>(
      kIconId, docframe::MakeDocument<CZwSubtPrnDoc>(), "CFormChildFrm", docframe::MakeView<CZwSubtPrnView>(),
      CZwSubtPrnDoc::kKind, true));
  accountList->AddEntry(0, "账户表", "浏览或打印账户表", true, "0109", 608, false);
  // The books (kinds 102, 106, 107 and 108), when the books library installed their classes.
  struct BookKind {
    int kind;
    const char* document;
    const char* view;
    const char* name;
    const char* title;
    // The module number in two digits followed by a code from ListRights: "0106" is module 01 with
    // right "06".
    const char* right;
    int icon;
    bool copies;
  };
  for (const BookKind& k : {BookKind{102, "CZwSanLDoc", "CZwSanLView", "会计账簿", "会计账簿", "0101", 610, false},
                            BookKind{106, "CZwFaShengEDoc", "CZwFaShengEView", "账户余额及发生额表",
                                     "账户余额及发生额表", "0106", 611, false},
                            BookKind{107, "CMarkyDoc", "CMarkyView", "分类账记录搜索", "搜索分类账记录", "0107", 612,
                                     true},
                            BookKind{108, "CQvxmDoc3", "CQvxmView3", "利息计算表", "浏览或打印利息计算表", "0108", 632,
                                     true}}) {
    // A book whose document class is not registered is passed over, and the remaining ones still
    // get their templates.
    if (!docframe::RequireDocumentClass(k.document)) continue;
    CQvDocTemplate* books = AddDocTemplate(std::make_unique<CQvDocTemplate>(
        kIconId, docframe::DocumentClass(k.document), "CFormChildFrm", docframe::ViewClass(k.view), k.kind, k.copies));
    books->AddEntry(0, k.name, k.title, true, k.right, k.icon, false);
  }
  RegisterTemplate(nullptr);
  CFormDataType::RegisterTemplates();
}

void CZwDataType::OpenTables(CQvDatabase& db) { qvacc::OpenAccountingTables(db); }

void CZwDataType::ResetDefaults(CQvDatabase& db, int) {
  // Variables and print settings are reset together, so a failure in the second step also undoes
  // the first.
  ScopedTransaction trans(db);
  CQvVarTable variables(kModuleId, 0);
  // This call is virtual, so a derived descriptor that overrides it resets to its own set of
  // variables.
  AddDefaultVariables(variables);
  variables.Save(&db);
  ResetFormPrintSettings(db, OwnForms());
  trans.Commit();
}

// These codes have two digits; where a right is tested, as in GetCommandState, the module number
// goes in front: "12" here is "0112" there.
void CZwDataType::ListRights(std::vector<std::string>& codes, std::vector<std::string>& names) {
  Append(codes, names,
         {{"09", "会计科目查询、打印"}, {"11", "会计科目设置"},   {"12", "年初会计科目余额"}, {"14", "凭证查询"},
          {"15", "凭证汇总"},           {"16", "凭证制作"},       {"17", "凭证复核登账"},     {"18", "取消凭证复核"},
          {"19", "结账"},               {"20", "凭证分类设置"},   {"21", "凭证分录模板引用"}, {"22", "凭证分录模板设置"},
          {"23", "分录模板变量表"},     {"24", "结转汇兑损益"},   {"01", "会计账簿"},         {"06", "账簿余额及发生额表"},
          {"07", "分类账记录搜索"},     {"08", "利息表计算"},     {"29", "固定资产卡片查询"}, {"30", "固定资产卡片编辑"},
          {"31", "计提固定资产折旧"}});
}

void CZwDataType::ListGlobalRights(std::vector<std::string>& codes, std::vector<std::string>& names) {
  Append(codes, names, {{"0002", "外币账户设置"}});
}

void CZwDataType::ListReferences(const std::string& kind, std::vector<std::string>& tables,
                                 std::vector<std::string>& fields, std::vector<std::string>& conditions) {
  // A kind other than the two below leaves this list empty, and the caller's lists are then
  // unchanged.
  std::vector<std::pair<const char*, const char*>> refs;
  if (kind == "OPR")
    refs = {{"cerdir", "opp"}, {"cerdir", "opn"}, {"P0", "opno"}};
  else if (kind == "SUBT")
    refs = {{"P0", "KNO"}, {"PM", "KNO"}, {"AST", "KNO"}, {"AST", "MO"}, {"AST", "ZO"}, {"WBT", "HO"}};
  for (const auto& [table, field] : refs) {
    tables.emplace_back(table);
    fields.emplace_back(field);
    // The empty condition keeps the three lists equally long, since they are read by a common
    // index.
    conditions.emplace_back();
  }
}

void CZwDataType::GetDefaultPageSetup(int form, const std::string& formKey, CFormPrintSettings& s) {
  using P = CFormPrintSettings;
  // The form key matters only for the ledger forms below, where it selects the narrow or the wide
  // layout.
  const int m = TextToInt(formKey, 0);
  auto paper = [&] {
    s.page[P::PageWidth] = 2100;
    s.page[P::PageLength] = 2970;
    s.page[P::PageCopies] = 0;
  };
  switch (form) {
    case 100:
      paper();
      s.page[P::PageLeft] = 600;
      s.page[P::PageTop] = 500;
      s.page[P::PageRight] = 200;
      s.page[P::PageBottom] = 450;
      s.page[P::PageRow] = 22;
      s.fonts[P::Body].height = -14;
      s.SetFieldWidths({30, 40, 12, 12});
      break;
    case 101:
      paper();
      s.SetFieldWidths({20, 40, 12, 12});
      break;
    case 102:
    case 105:
    case 106:
    case 260: {
      paper();
      s.page[P::PageBottom] = 150;
      s.page[P::PageRow] = 22;
      // Forms 105 and 106 are narrow for keys 0 to 3, because the integer division gives 0, and
      // wide from 4 on. Forms 102 and 260 are narrow for key 0 and for keys from 100 whose last
      // two digits are at most 9: 205 is narrow, 110 and 5 are wide.
      const bool narrow = (form == 105 || form == 106) ? m / 4 == 0 : (m == 0 || (m >= 100 && m % 100 <= 9));
      if (narrow) {
        s.fonts[P::Body].height = -14;
        s.SetFieldWidths({3, 3, 4, 40, 12, 12, 2, 12});
      } else {
        s.fonts[P::Head].height = -12;
        s.fonts[P::Body].height = -10;
        s.fonts[P::Tail].height = -12;
        // Fourteen columns instead of eight, which is why this layout takes smaller fonts than the
        // narrow one.
        s.SetFieldWidths({3, 3, 4, 36, 12, 12, 12, 12, 12, 12, 2, 12, 12, 12});
      }
      break;
    }
    case 107:
      // Only the column widths are set here; page size, margins and fonts stay as the caller
      // passed them in.
      s.SetFieldWidths({3, 3, 4, 30, 35, 2, 12});
      break;
    case 109:
      s.SetFieldWidths({14, 42, 4, 4, 8, 10});
      break;
    default:
      break;
  }
}

void CZwDataType::ListDataItems(std::vector<int>& numbers, std::vector<std::string>& captions,
                                std::vector<std::string>& tables) {
  // The number is kind times 100 plus item, as CopyToYearFile computes it. Currencies stand before
  // their rates and accounts before their balances; the carry routines skip codes the target
  // lacks, so copying in another order would leave rates and balances behind.
  const std::initializer_list<std::tuple<int, const char*, const char*>> items = {
      {100, "外币科目", "Wbt"},     {101, "外币汇率", "Wbr"},           {0, "会计科目", "Subt"},
      {1, "会计凭证类别", "CerCls"}, {2, "会计分录模板", "AutDir AutCer"}, {3, "会计账余额", "P0"},
      {4, "固定资产", "Ast"}};
  for (const auto& [number, caption, table] : items) {
    numbers.push_back(number);
    captions.emplace_back(caption);
    tables.emplace_back(table);
  }
}

void CZwDataType::CopyToYearFile(int kind, int item, CQvDatabase& source, CQvDatabase& target,
                                 const ProgressCallback* progress) {
  ScopedTransaction trans(target);
  // Kind 1 with item 1 gives 101, the exchange rates; kind 0 leaves the item number as it is.
  switch (kind * 100 + item) {
    case 0:
      // The chart is copied only into a target without a single account, so two charts are never
      // mixed.
      if (SqlLong(&target, "Select Count(*) From Subt") != 0) {
        // Rolling back before the message keeps the transaction from staying open while the person
        // reads it.
        trans.Rollback();
        ShowMessage("目标账套已有会计科目，不能复制！", MessageIcon::Error);
        return;
      }
      Copy(source, target, "SUBT", {"KNo"}, progress);
      break;
    case 1:
      Copy(source, target, "CerCls", {"CNo"}, progress);
      break;
    case 2:
      Copy(source, target, "AUTDIR", {"N"}, progress);
      // The lines of a template are keyed by template and row number, and share the transaction
      // with their headings, so neither arrives without the other.
      Copy(source, target, "AUTCER", {"N", "RN"}, progress);
      break;
    case 3: {
      qvacc::CarryResult r = qvacc::CarryLedgerBalances(qvacc::LedgerKind::Accounts, source, target, progress);
      // CarryLedgerBalances has already committed its own inner transaction; this commit makes the
      // result final before the message box waits for the person.
      trans.Commit();
      TellSkipped(r, "下列会计科目在目标账套中不存在或有下级科目，其余额没有结转：");
      return;
    }
    case 4:
      Copy(source, target, "Ast", {"KNO"}, progress);
      break;
    case 100:
      Copy(source, target, "Wbt", {"WNo"}, progress);
      break;
    case 101: {
      qvacc::CarryResult r = qvacc::CarryExchangeRates(source, target, progress);
      trans.Commit();
      TellSkipped(r, "下列外币在目标账套中不存在，其汇率没有结转：");
      return;
    }
    default:
      // An unknown number copies nothing and ends with an empty transaction.
      break;
  }
  trans.Commit();
}

bool CZwDataType::CheckPeriodChangeIn(CQvDatabase& db, int row, const std::string& newDate,
                                      const std::string& oldDate) {
  // Moving row 13 to a later date passes without looking at the vouchers.
  if (oldDate < newDate && row == 13) return true;
  // The two ranges cover a move in either direction, both ends included: from 20250201 to
  // 20250205, the second range counts vouchers dated the 1st to the 5th, while the first is empty.
  // The comparison works on text, so both dates need the same year-month-day form as T.
  const long vouchers = SqlLong(&db, "Select Count(*) From CerDir Where (T>=? And T<=?) Or (T>=? And T<=?)",
                                {newDate, oldDate, oldDate, newDate});
  if (vouchers > 0) {
    ShowMessage("在修改的范围内已有会计记录，修改失败!", MessageIcon::None);
    return false;
  }
  return true;
}

void CZwDataType::ApplyPeriodChangeIn(CQvDatabase& db, int row, const std::string& newDate) {
  // Opening lines carry the start date of month 1, so a change to another row leaves them alone.
  if (row != 1) return;
  ScopedTransaction trans(db);
  // An empty voucher number marks the opening lines. P0 and PM are redated in one transaction so
  // their opening dates cannot drift apart.
  db.Execute("Update P0 Set T=? Where Cer=''", {newDate});
  db.Execute("Update PM Set T=? Where Cer=''", {newDate});
  trans.Commit();
}

bool CZwDataType::CheckPeriodChange(int row, const std::string& newDate, const std::string& oldDate) {
  CQvDatabase* db = GetYearDatabase();
  // Without an open year file there are no vouchers to protect, so the change is allowed.
  return db == nullptr || CheckPeriodChangeIn(*db, row, newDate, oldDate);
}

void CZwDataType::ApplyPeriodChange(int row, const std::string& newDate, const std::string&) {
  if (CQvDatabase* db = GetYearDatabase()) ApplyPeriodChangeIn(*db, row, newDate);
}

void CZwDataType::AddDefaultVariables(CQvVarTable& variables) {
  variables.Add(CQvVariable("#z", "zw()", kTypeText, "当前账务数据文件名"));
  variables.Add(CQvVariable("#n", "pzt(0)", kTypeNumber, "凭证年"));
  variables.Add(CQvVariable("#y", "pzt(1)", kTypeNumber, "凭证月"));
}

void CZwDataType::AddSystemOperations(std::vector<int>& codes, std::vector<std::string>& names) {
  codes.push_back(20);
  names.emplace_back("外币账户设置");
  codes.push_back(21);
  names.emplace_back("变量表");
}

void CZwDataType::ListModuleOperations(std::vector<int>& codes, std::vector<std::string>& names) {
  const char* const operations[] = {"会计科目设置", "会计科目年初余额", "凭证分类设置", "分录模板",
                                    "结账",         "记账凭证操作",     "结转汇兑损益", "分录模板变量表"};
  // Module 1 gets codes 100 to 107. The id comes from the member that RegisterTemplates sets, so
  // registration must come first. The bound must match the length of the array above.
  for (int i = 0; i < 8; ++i) {
    codes.push_back(moduleId_ * 100 + i);
    names.emplace_back(operations[i]);
  }
}

void CZwDataType::CopyVoucherExtras(const std::string&, const std::string&, const std::string&, const std::string&,
                                    const std::string&, CQvDatabase&, CQvDatabase&) {}

int CZwDataType::GetCommandState(int id, bool documentWindowActive) const {
  // Each command with the right it needs ("" for none).
  static constexpr std::pair<int, const char*> kCommands[] = {{43502, ""},     {43503, "0112"}, {43504, "0120"},
                                                              {43505, "0121"}, {43506, "0119"}, {43119, "0123"}};
  // The conditional applies to the whole test: the year file must be open, and the right is asked
  // for only when the text is not empty. Commands outside the table fall through to the base
  // class.
  for (const auto& [command, right] : kCommands)
    if (id == command) return GetYearDatabase() != nullptr && (*right == '\0' || HasRight(right)) ? 1 : 0;
  return CFormDataType::GetCommandState(id, documentWindowActive);
}

CQvVarTable CZwDataType::LoadEntryVariables() {
  CQvVarTable table(kModuleId, 0);
  table.Load(GetYearDatabase());
  return table;
}

void CZwDataType::SaveEntryVariables(const CQvVarTable& edited) {
  CQvVarTable stored = edited;
  // The edited table may carry another key. Forcing module 1, set 0 on the copy makes the save
  // land where LoadEntryVariables reads.
  stored.SetKey(kModuleId, 0);
  stored.Save(GetYearDatabase());
  // Logging follows the save, so a save that raises leaves no entry claiming a change.
  CQvLogEntry(kModuleId, 7, "修改分录模板变量表");
}
