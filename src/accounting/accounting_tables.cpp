/*
 * Turns SQL creation statements into the table layouts of the accounting module. The statement
 * text is the only source of the column lists: Table parses them out of the first statement, so a
 * column added to the SQL appears in the layout too. BuildTables runs once, at the first call of
 * AccountingTables, and the result lives in a static vector that FindAccountingTable searches and
 * points into. The two kind tests at the end are independent of these tables and sort stored
 * column kinds into texts and numbers.
 */
#include "accounting/accounting_tables.h"

#include <strings.h>

#include <cctype>

namespace qvacc {

namespace {

// The columns of a creation statement: the names and types between its parentheses.
std::vector<ColumnSpec> ColumnsOf(const std::string& create) {
  std::vector<ColumnSpec> out;
  const std::size_t open = create.find('(');
  // The last character is dropped as the closing parenthesis, so nothing may follow it, not even a
  // blank: "T(A LONG)" has size 9 and open 1, which leaves 6 characters, "A LONG".
  std::string list = create.substr(open + 1, create.size() - open - 2);
  std::size_t pos = 0;
  while (pos < list.size()) {
    // A comma inside CHAR(n) does not occur, so every comma ends a column.
    std::size_t comma = list.find(',', pos);
    if (comma == std::string::npos) comma = list.size();
    std::string item = list.substr(pos, comma - pos);
    pos = comma + 1;
    // Some statements have tabs after a comma, which would otherwise become part of the column
    // name. An empty item would make substr throw, so a list must not have two commas in a row.
    const std::size_t b = item.find_first_not_of(" \t");
    item = item.substr(b);
    const std::size_t blank = item.find(' ');
    std::string type = item.substr(blank + 1);
    // The statements mix "Char(25)" and "CHAR(25)", while ColumnSpec::IsText compares with upper
    // case only.
    for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    out.push_back({item.substr(0, blank), type});
  }
  return out;
}

TableSpec Table(const char* name, std::vector<std::string> statements) {
  // The CREATE TABLE statement must come first, and it has to be parsed before the statements are
  // moved away in the return.
  std::vector<ColumnSpec> columns = ColumnsOf(statements.front());
  return {name, std::move(statements), std::move(columns)};
}

std::vector<TableSpec> BuildTables() {
  std::vector<TableSpec> t;
  t.push_back(Table("AST",
               {"CREATE TABLE AST(KNO Char(25),ggtz Char(60),cfdd Char(60),\t\tsybm Char(30),uy Double,nu Double,"
                "dw Char(10),mmy Double,Amy Double,zy Double,\t\tMO Char(25),ZO Char(25),BT Char(6),K Char(1),"
                "gb Char(10),bz Char(250),zt Double,my Double)",
                "CREATE INDEX AST ON AST(KNO)"}));
  t.push_back(Table("SUBT", AccountTableStatements("SUBT")));
  t.push_back(Table("P0",
               {"CREATE TABLE P0(T CHAR(8),CER CHAR(4),RN LONG,DZ CHAR(4),MRY CHAR(40),\t\tKNO CHAR(25),F LONG,"
                "MY DOUBLE,NU DOUBLE,MK CHAR(1),\t\tTT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz Char(1))",
                "CREATE INDEX P0 ON P0(TT,CER)", "CREATE INDEX P01 ON P0(KNO,T)", "CREATE INDEX P02 ON P0(KNO,TT)"}));
  t.push_back(Table("PRG",
               {"CREATE TABLE PRG(KNO CHAR(16),Na CHAR(60),UN CHAR(10),Path CHAR(255))",
                "CREATE INDEX PRG ON PRG(KNO)"}));
  t.push_back(Table("PM",
               {"CREATE TABLE PM(T CHAR(8),CER CHAR(4),RN LONG,MRY CHAR(40),\t\tKNO CHAR(25),KNO0 CHAR(16),"
                "KNO1 CHAR(16),KNO2 CHAR(16),KNO3 CHAR(16),KNO4 CHAR(16),\t\tF LONG,MY DOUBLE,NU DOUBLE,MK CHAR(1),"
                "TT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz CHAR(1),JC CHAR(1))",
                "CREATE INDEX PM ON PM(TT,CER)", "CREATE INDEX PM0 ON PM(KNO)", "CREATE INDEX PM1 ON PM(KNO0)",
                "CREATE INDEX PM2 ON PM(KNO1)", "CREATE INDEX PM3 ON PM(KNO2)", "CREATE INDEX PM4 ON PM(KNO3)",
                "CREATE INDEX PM5 ON PM(KNO4)"}));
  t.push_back(Table("CERCLS", {"CREATE TABLE CERCLS(CNO CHAR(2),NA CHAR(20))"}));
  t.push_back(Table("AUTDIR", {"CREATE TABLE AUTDIR(N LONG,NA CHAR(40),bz CHAR(1))"}));
  t.push_back(Table("AUTCER",
               {"CREATE TABLE AUTCER(N LONG,RN LONG,\t\tMRY CHAR(40),KNO CHAR(200),F LONG,FML CHAR(250),"
                "FMLNU CHAR(250),USINGSUB CHAR(5))"}));
  t.push_back(Table("CERDIR",
               {"CREATE TABLE CERDIR(T CHAR(8),CER CHAR(4),OPP CHAR(3),\t\tOPN CHAR(3),PN LONG,LY CHAR(1),MK CHAR(1),"
                "TT CHAR(2),bz Char(1))",
                "CREATE INDEX CERDIR ON CERDIR(T,CER)", "CREATE INDEX CERDIR1 ON CERDIR(TT,CER)"}));
  t.push_back(Table("WBT", {"CREATE TABLE WBT(WNO CHAR(4),NA CHAR(10),HO CHAR(25))"}));
  t.push_back(Table("WBR",
               {"CREATE TABLE WBR(WNO CHAR(4),T CHAR(8),MY1 DOUBLE,MY2 DOUBLE)", "CREATE INDEX WBR ON WBR(WNO,T)"}));
  return t;
}

}  // namespace

// For "SUBT" the indexes are SUBT on KNO and SUBT1 on CLAS and KNO. The name is joined into the
// SQL as it stands, so it must be a plain identifier.
std::vector<std::string> AccountTableStatements(const std::string& table) {
  return {"CREATE TABLE " + table +
              "(KNO CHAR(25),NA CHAR(30),CLAS LONG,\t\t\tOP CHAR(1),FZ CHAR(1),FZN CHAR(10),DL CHAR(1),DLF LONG,"
              "DLW LONG,\t\t\tK0 CHAR(1),K1 CHAR(1),K2 CHAR(1),K3 CHAR(1),K4 CHAR(1))",
          "CREATE INDEX " + table + " ON " + table + "(KNO)", "CREATE INDEX " + table + "1 ON " + table + "(CLAS,KNO)"};
}

const std::vector<TableSpec>& AccountingTables() {
  // Built once and not changed afterwards, so pointers from FindAccountingTable stay valid until
  // the program ends.
  static const std::vector<TableSpec> tables = BuildTables();
  return tables;
}

const TableSpec* FindAccountingTable(const std::string& name) {
  for (const TableSpec& t : AccountingTables())
    if (strcasecmp(t.name.c_str(), name.c_str()) == 0) return &t;
  return nullptr;
}

bool IsTextKind(jetsql::ColumnKind kind) {
  return kind == jetsql::ColumnKind::Text || kind == jetsql::ColumnKind::Memo;
}

bool IsNumberKind(jetsql::ColumnKind kind) {
  using K = jetsql::ColumnKind;
  // Kinds not listed give false, so a kind can be neither text nor number; callers should not take
  // one test as the opposite of the other.
  switch (kind) {
    case K::Long:
    case K::Short:
    case K::Byte:
    case K::Double:
    case K::Single:
    case K::Currency:
    case K::Counter:
      return true;
    default:
      return false;
  }
}

}  // namespace qvacc
