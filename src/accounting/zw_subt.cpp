/*
 * Ties an account or item record to the rest of the program's data: its column layout, its input
 * rules and the places that refer to its code. Before a deletion, GetReferenceQueries builds one
 * query per referring column; after a code change, UpdateReferences rewrites the same columns.
 * Both get them by asking every registered module and both cover the code together with all codes
 * below it. PrepareCopy and AdjustBatchMask keep quantity accounting away from accounts that have
 * sub-accounts.
 */
#include "accounting/zw_subt.h"

#include <cctype>

#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "foundation/numbers.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/text_helpers.h"
#include "shell/qv_app.h"


namespace {

struct Reference {
  std::string table, field, condition;
};

// Every module's references of the kind, in registration order.
std::vector<Reference> ModuleReferences(const std::string& kind) {
  std::vector<Reference> out;
  // Without a running application there are no modules to ask, so a record is then checked and
  // renamed without references.
  if (!HasApp()) return out;
  GetApp().Modules().ForEach([&](CQvDataType& m) {
    std::vector<std::string> tables, fields, conditions;
    m.ListReferences(kind, tables, fields, conditions);
    for (std::size_t i = 0; i < tables.size(); ++i)
      out.push_back({tables[i], i < fields.size() ? fields[i] : std::string(),
                     i < conditions.size() ? conditions[i] : std::string()});
  });
  return out;
}

}  // namespace

CZwSubt::CZwSubt(int tableFlag) : tableFlag_(tableFlag) {
  // The sizes are set here because a virtual call from the base constructor would not reach this
  // class's version. Clear follows, once the arrays have their length.
  InitFieldCounts();
  Clear();
}

CZwSubt& CZwSubt::operator=(const CZwSubt& other) {
  if (this != &other) {
    CQvData::operator=(other);
    tableFlag_ = other.tableFlag_;
    InitFieldCounts();
  }
  return *this;
}

void CZwSubt::GetTableInfo(std::string& table, std::vector<std::string>& names) {
  table = TableName();
  names = {"|CLAS", "DLF", "DLW", "#-#KNO", "?NA", "OP", "FZ", "FZN", "DL", "K0", "K1", "K2", "K3", "K4"};
}

void CZwSubt::InitFieldCounts() {
  // Three numbers and eleven texts match the fourteen names in GetTableInfo, in the same order;
  // the accessors index these arrays directly.
  m_arLong.resize(3);
  m_arDouble.clear();
  m_arText.resize(11);
}

void CZwSubt::GetReferenceQueries(std::vector<std::string>& queries) {
  const std::string code = jetsql::QuoteLiteral(KNO());
  // The hyphen in the pattern confines it to real descendants: "1002-*" finds "1002-01" but not
  // "10021".
  const std::string below = jetsql::QuoteLiteral(jetsql::LikeLiteral(KNO()) + "-*");
  queries.push_back(TableName() + " Where OP<>'0' And (KNO=" + code + " Or KNO Like " + below + ")");
  for (const Reference& r : ModuleReferences(ReferenceKind())) {
    std::string q = r.table + " where (" + r.field + "=" + code + " Or " + r.field + " Like " + below + ")";
    queries.push_back(qvacc::AppendCondition(q, r.condition));
  }
}

void CZwSubt::UpdateReferences(CQvDatabase* db, const CQvData& old) {
  const std::string& oldCode = old.m_arText.at(0);
  const std::string& newCode = KNO();
  // Mid counts from 1, so this is the first position after the old code. Renaming "1002" to "1003"
  // gives 5: "1002-01" keeps "-01" and becomes "1003-01", and "1002" itself keeps nothing and
  // becomes "1003".
  const long rest = static_cast<long>(gbk::Length(oldCode)) + 1;
  for (const Reference& r : ModuleReferences(ReferenceKind())) {
    std::string sql = "Update " + r.table + " Set " + r.field + "=?+Mid(" + r.field + ",?) Where (" + r.field +
                      "=? Or " + r.field + " Like ?)";
    db->Execute(qvacc::AppendCondition(sql, r.condition),
                {newCode, rest, oldCode, jetsql::LikeLiteral(oldCode) + "-*"}, dbFailOnError);
  }
}

void CZwSubt::GetFieldRules(std::vector<CQvFieldRule>& rules) {
  // The rules go by index in the column order of GetTableInfo, so the vector must already hold at
  // least five entries.
  rules[0].Set("级次", "NUMBER 1 13", 2, 0, 1);
  rules[1].Set("多栏式子目栏方向", "NUMBER -1 1", 1, 0, 1);
  rules[2].Set("多栏式子目栏的栏宽", "NUMBER 0 99", 2, 0, 1);
  rules[3].Set("账户代码", "CLASSNOSTRING", 13, 25, 0);
  // Names reach every statement as bound values, so a quote copied in from an older
  // file does no harm and the account can still be renamed; the edit masks keep
  // refusing it when typed.
  rules[4].Set("账户名称", "STRING NOT |[]", 30, 0, 0);
}

bool CZwSubt::CheckFieldRule(CQvFieldRule& rule) {
  if (rule.m_strField == "CLAS") return TextToInt(rule.m_strValue) >= 1;
  return true;
}

void CZwSubt::PrepareCopy(CQvDatabase* db, CZwSubt& target, const CZwSubt& source) {
  if (target.FZ() != "1" || source.FZ() == "0") return;
  CZwSubt probe(*this);
  // The count includes the account itself, so more than one means there are sub-accounts. The load
  // runs on a copy to leave this record's values alone.
  if (probe.Load(db, 1, false) > 1) target.FZ().assign(1, '0');
}

void CZwSubt::AdjustBatchMask(CQvDatabase* db, CQvData& mask, const CQvData& values) {
  constexpr std::size_t kFz = 3;
  // A "1" in the mask marks a field the batch will change; if FZ is not among them there is
  // nothing to adjust.
  if (mask.m_arText.size() <= kFz || mask.m_arText[kFz] != "1") return;
  CZwSubt target(*this);
  target.FZ() = values.m_arText.at(kFz);
  CZwSubt source(tableFlag_);
  source.CopyValues(values);
  PrepareCopy(db, target, source);
  if (target.FZ() != values.m_arText.at(kFz)) {
    // The new value does not apply to this account: it keeps the adjusted one.
    mask.m_arText[kFz].clear();
    FZ() = target.FZ();
  }
}

void CZwSubt::MakeRecordsForCodes(const std::vector<std::string>& codes, std::vector<CZwSubt>& records) const {
  records.assign(codes.size(), *this);
  // Each record starts as a full copy of this one, so only the code differs; an empty list of
  // codes empties the records.
  for (std::size_t i = 0; i < codes.size(); ++i) records[i].KNO() = codes[i];
}
