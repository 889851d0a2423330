// The application services that work on a database through the modules' answers.
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/table_copy.h"
#include "foundation/jetsql/jet_translate.h"
#include "shell/form_print_settings.h"
#include "shell/qv_app.h"
#include "foundation/db/scoped_transaction.h"

namespace {

// A code as it stands in SQL: the number, or the text as a Jet literal.
std::string CodeLiteral(const std::string& text, const std::optional<long>& number) {
  // The number wins when both are given: text "12" with number 12 gives a bare 12, and without the
  // number the text becomes a quoted literal.
  return number ? std::to_string(*number) : jetsql::QuoteLiteral(text);
}

struct ReferenceList {
  std::vector<std::string> tables, fields, conditions;
};

ReferenceList ReferencesOf(CQvDataType& module, const std::string& kind) {
  ReferenceList r;
  module.ListReferences(kind, r.tables, r.fields, r.conditions);
  // The table list sets the length. A missing condition becomes an empty string, which adds
  // nothing to the SQL, and callers can index all three lists with one i.
  r.fields.resize(r.tables.size());
  r.conditions.resize(r.tables.size());
  return r;
}

}  // namespace

// Despite its name this returns no count: true means that no listed table of any module holds the
// value, and one matching row makes that module disagree.
bool CQvApp::CountReferences(CQvDatabase& db, const std::string& kind, const std::string& value,
                             std::optional<long> number) {
  const std::string literal = CodeLiteral(value, number);
  return modules_.AllAgree([&](CQvDataType& m) {
    ReferenceList r = ReferencesOf(m, kind);
    for (std::size_t i = 0; i < r.tables.size(); ++i) {
      // The condition follows the literal directly, so it must bring its own leading space and
      // operator: field F, number 5 and condition " and K=1" give "where F=5 and K=1".
      std::string sql = "SELECT COUNT(*) from " + r.tables[i] + " where " + r.fields[i] + "=" + literal + r.conditions[i];
      if (SqlLong(&db, sql) > 0) return false;
    }
    return true;
  });
}

void CQvApp::RenameReferences(CQvDatabase& db, const std::string& kind, const std::string& oldValue,
                              const std::string& newValue, std::optional<long> oldNumber,
                              std::optional<long> newNumber) {
  const std::string oldLiteral = CodeLiteral(oldValue, oldNumber);
  const std::string newLiteral = CodeLiteral(newValue, newNumber);
  // All references change, or none: a failing table must not leave the others renamed.
  ScopedTransaction trans(db);
  modules_.ForEach([&](CQvDataType& m) {
    ReferenceList r = ReferencesOf(m, kind);
    for (std::size_t i = 0; i < r.tables.size(); ++i)
      db.Execute("update " + r.tables[i] + " set " + r.fields[i] + "=" + newLiteral + " where " + r.fields[i] + "=" +
                     oldLiteral + r.conditions[i],
                 dbFailOnError);
  });
  // An exception from any update skips this line, so the transaction ends uncommitted.
  trans.Commit();
}

bool CQvApp::CopyBaseTables(CQvDatabase& source, CQvDatabase& target) {
  for (const char* table : {"OPR", "PWR", "QVFONT", "QVPAGESET", "FIELDWIDTH", "QvFormList", "QvFormFormula",
                            "QvFormTopWord", "QvFormHeadNote", "SysCsTab", "QVVAR"})
    if (!CopyTable(&source, &target, table)) return false;
  // Modules run only after all shared tables were copied. They report no result here, so true
  // speaks for the shared tables alone.
  modules_.ForEach([&](CQvDataType& m) { m.CopyBaseTables(source, target); });
  return true;
}

void ResetFormPrintSettings(CQvDatabase& db, const std::vector<int>& forms) {
  for (int form : forms) {
    // A fresh object for each form keeps one form's values out of the next.
    CFormPrintSettings settings;
    settings.LoadDefaults(form, "0");
    settings.Save(db, form, "0");
  }
}
