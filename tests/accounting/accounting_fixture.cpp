/*
 * Builds year files for the accounting tests and turns their contents into text that can be
 * compared with ==. SetUp registers the modules and then creates the 2026 file, so that the file
 * gets the tables of the accounting module and of OtherModule. OtherModule also reports which of
 * its columns hold vouchers and accounts, which lets tests see changes reach a foreign table. The
 * inspection helpers read the schema with native SQLite queries and take the resulting text apart
 * at ";" and "|", while Rows takes queries in the Jet dialect.
 */
#include "accounting_fixture.h"

#include <algorithm>

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "row_text.h"

namespace acctest {

using qvtest::NativeRows;

namespace {

// Empty text gives no parts at all, so a query without rows leads to no loop pass. Otherwise empty
// parts are kept: "a;;b" gives "a", "" and "b". For the last part the length is far too large, and
// substr cuts it at the end of the text.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  std::size_t pos = 0;
  for (;;) {
    std::size_t next = text.find(sep, pos);
    out.push_back(text.substr(pos, next - pos));
    if (next == std::string::npos) return out;
    pos = next + 1;
  }
}

}  // namespace

// The three lists run in parallel: entry i of each belongs to the same reference, so every push to
// one needs a push to the others. FKR is listed twice for vouchers because it holds two pairs of
// voucher columns, the second valid only where Kind='b'.
void OtherModule::ListReferences(const std::string& kind, std::vector<std::string>& tables,
                                 std::vector<std::string>& fields, std::vector<std::string>& conditions) {
  if (kind == "CERDIR_UPDATE_CER") {
    tables.push_back("FKR");
    fields.push_back("TT,CER");
    conditions.push_back("");
    tables.push_back("FKR");
    fields.push_back("TT2, CER2");
    conditions.push_back("Kind='b'");
  } else if (kind == "SUBT") {
    tables.push_back("FKR");
    fields.push_back("KNO");
    conditions.push_back("");
  }
  // An entry must have four strings, as they are read by index without a check. Entries of other
  // kinds are passed over.
  for (const auto& e : extra) {
    if (e[0] != kind) continue;
    tables.push_back(e[1]);
    fields.push_back(e[2]);
    conditions.push_back(e[3]);
  }
}

void OtherModule::OpenTables(CQvDatabase& db) {
  if (!TableExists(&db, "FKR"))
    db.Execute("Create Table FKR(Kind Char(1),TT Char(2),CER Char(4),TT2 Char(2),CER2 Char(4),KNO Char(25))");
}

void AccountingApp::CreateModules() {
  CreateModule(std::make_unique<CZwDataType>());
  CreateModule(std::make_unique<OtherModule>());
}

void MakeYearFile(CQvApp& app, CQvDatabase& db, const std::string& path, int year) {
  // A failed ASSERT leaves only this helper; the calling test goes on unless it checks for the
  // failure.
  ASSERT_TRUE(CreateDatabase(&db, path));
  app.CreateNewYearFile(db, year);
}

std::string Snapshot(CQvDatabase& db) {
  // The fixed orders, by type and name here and by rowid for the rows below, make two snapshots of
  // an unchanged file equal character for character.
  std::string out = NativeRows(db, "Select type,name,tbl_name,sql From sqlite_master Order By type,name");
  // The file's key table is read by the database layer's key code only; its definition
  // above stands for it.
  for (const std::string& row :
       Split(NativeRows(db, "Select name From sqlite_master Where type='table' And name<>'QvDbKey' Order By name"), ';'))
    out += "\n" + row + ":" + NativeRows(db, "Select * From \"" + row + "\" Order By rowid");
  return out;
}

std::string TableInfo(CQvDatabase& db, const std::string& table) {
  std::string out;
  for (const std::string& row : Split(NativeRows(db, "Select name,type From pragma_table_info('" + table + "')"), ';')) {
    std::vector<std::string> v = Split(row, '|');
    out += (out.empty() ? "" : ",") + v[0] + " " + v[1];
  }
  return out;
}

std::string IndexInfo(CQvDatabase& db, const std::string& table) {
  std::vector<std::string> indexes;
  for (const std::string& name : Split(NativeRows(db, "Select name From pragma_index_list('" + table + "')"), ';')) {
    std::string cols;
    for (const std::string& c : Split(NativeRows(db, "Select name From pragma_index_info('" + name + "')"), ';'))
      cols += (cols.empty() ? "" : ",") + c;
    indexes.push_back(name + "(" + cols + ")");
  }
  // Sorting the indexes makes the text independent of the order SQLite reports them in; the
  // columns inside each index keep their own order.
  std::sort(indexes.begin(), indexes.end());
  std::string out;
  for (const std::string& i : indexes) out += (out.empty() ? "" : " ") + i;
  return out;
}

std::string Rows(CQvDatabase& db, const std::string& jetSelect, const qvdb::SqlParams& params) {
  return qvtest::QueryRows(db, jetSelect, params);
}

void AccountingTest::SetUp() {
  passwords_.emplace(DbPasswordList{"test-current", "test-older", "test-legacy"});
  app_ = std::make_unique<AccountingApp>();
  // The modules must exist before the year file is made, since creating it asks them for their
  // tables.
  app_->CreateModules();
  MakeYearFile(*app_, db_, Path("2026.bmd"), 2026);
  app_->SetYearDatabase(&db_);
  // Messages from the setup are dropped, so OnlyMessage in a test counts just its own.
  ui_.Clear();
}

}  // namespace acctest
