#include "accounting/table_upgrade.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "accounting/accounting_tables.h"
#include "accounting/voucher_store.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/text_helpers.h"

namespace qvacc {

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Column kinds as the layer reads them from a declared type.
jetsql::ColumnKind KindOfType(const std::string& type) {
  const std::string t = Upper(type);
  if (t.starts_with("CHAR") || t.starts_with("TEXT")) return jetsql::ColumnKind::Text;
  if (t.starts_with("DOUBLE")) return jetsql::ColumnKind::Double;
  return jetsql::ColumnKind::Long;
}

// The tables and columns of the file as the plan will have left them: read from the
// file first, then changed by every planned step.
class SchemaModel {
 public:
  struct Column {
    std::string name;
    jetsql::ColumnKind kind;
  };

  explicit SchemaModel(CQvDatabase& db) {
    for (const std::string& table : db.TableNames()) {
      const std::vector<jetsql::ColumnInfo>* cols = db.Columns(table);
      std::vector<Column>& mine = tables_[Upper(table)];
      if (cols != nullptr)
        for (const jetsql::ColumnInfo& c : *cols) mine.push_back({c.name, c.kind});
      stored_.push_back(Upper(table));
    }
  }

  bool HasTable(const std::string& table) const { return tables_.count(Upper(table)) > 0; }
  // Whether the table is in the file as it was read (not one the plan makes).
  bool Stored(const std::string& table) const {
    return std::find(stored_.begin(), stored_.end(), Upper(table)) != stored_.end() && HasTable(table);
  }
  bool HasField(const std::string& table, const std::string& field) const {
    auto it = tables_.find(Upper(table));
    if (it == tables_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [&](const Column& c) { return SameName(c.name, field); });
  }
  std::optional<jetsql::ColumnKind> KindOf(const std::string& table, const std::string& field) const {
    auto it = tables_.find(Upper(table));
    if (it != tables_.end())
      for (const Column& c : it->second)
        if (SameName(c.name, field)) return c.kind;
    return std::nullopt;
  }
  void AddTable(const TableSpec& spec) {
    std::vector<Column>& cols = tables_[Upper(spec.name)];
    cols.clear();
    for (const ColumnSpec& c : spec.columns) cols.push_back({c.name, KindOfType(c.type)});
  }
  void DropTable(const std::string& table) {
    tables_.erase(Upper(table));
    stored_.erase(std::remove(stored_.begin(), stored_.end(), Upper(table)), stored_.end());
  }
  void AddField(const std::string& table, const std::string& field, const std::string& type) {
    tables_[Upper(table)].push_back({field, KindOfType(type)});
  }
  void DropField(const std::string& table, const std::string& field) {
    std::vector<Column>& cols = tables_[Upper(table)];
    cols.erase(std::remove_if(cols.begin(), cols.end(), [&](const Column& c) { return SameName(c.name, field); }),
               cols.end());
  }

 private:
  std::map<std::string, std::vector<Column>> tables_;
  std::vector<std::string> stored_;
};

// A column added by an upgrade and the value its rows get.
struct NewColumn {
  std::string name;
  std::string type;
  std::string value;  // Jet literal
};

class Planner {
 public:
  explicit Planner(CQvDatabase& db) : db_(db), m_(db) {}

  TablePlan Make() {
    RefuseWrongKinds();
    if (m_.HasTable("PzMakerKno")) {
      Sql("Drop TABLE PzMakerKno");
      m_.DropTable("PzMakerKno");
    }
    CreateIfMissing("AST");
    if (!m_.HasTable("P0")) {
      AccountTable("SUBT");
      for (const char* t : {"P0", "PRG", "PM", "CERCLS", "AUTDIR", "AUTCER", "CERDIR"}) CreateIfMissing(t);
    } else {
      UpgradeOlderFile();
    }
    // Every table the module keeps is made whenever it is missing (WBT and WBR among
    // them, also in a file that already had P0), and a column no upgrade adds is added.
    for (const TableSpec& t : AccountingTables()) CreateIfMissing(t.name);
    for (const TableSpec& t : AccountingTables()) {
      std::vector<NewColumn> missing;
      for (const ColumnSpec& c : t.columns)
        if (!m_.HasField(t.name, c.name)) missing.push_back({c.name, c.type, c.IsText() ? "''" : "0"});
      AddColumns(t.name, missing);
    }
    return std::move(plan_);
  }

 private:
  void Sql(std::string sql, qvdb::SqlParams params = {}) { plan_.steps.push_back({std::move(sql), std::move(params), {}}); }
  void Action(std::function<void(CQvDatabase&)> action) { plan_.steps.push_back({{}, {}, std::move(action)}); }
  void Announce(const std::string& text, MessageIcon icon = MessageIcon::Information) {
    plan_.announcements.push_back({text, icon});
  }

  void Create(const TableSpec& spec) {
    for (const std::string& s : spec.statements) Sql(s);
    m_.AddTable(spec);
  }
  void CreateIfMissing(const std::string& table) {
    if (!m_.HasTable(table)) Create(*FindAccountingTable(table));
  }

  // Adds the columns the table lacks and gives their rows the value, in one update.
  // A column the table has keeps its values; a missing table is left to be made whole.
  void AddColumns(const std::string& table, const std::vector<NewColumn>& columns) {
    if (!m_.HasTable(table)) return;
    std::string set;
    for (const NewColumn& c : columns) {
      if (m_.HasField(table, c.name)) continue;
      Sql("Alter Table " + table + " Add " + c.name + " " + c.type);
      m_.AddField(table, c.name, c.type);
      set += (set.empty() ? "" : ",") + c.name + "=" + c.value;
    }
    if (!set.empty()) Sql("Update " + table + " Set " + set);
  }

  // A stored column of the wrong kind cannot be mended by an upgrade: refused before
  // anything is written.
  void RefuseWrongKinds() {
    for (const TableSpec& t : AccountingTables()) {
      for (const ColumnSpec& c : t.columns) {
        std::optional<jetsql::ColumnKind> kind = m_.KindOf(t.name, c.name);
        if (!kind) continue;
        const bool fits = c.IsText() ? IsTextKind(*kind) : IsNumberKind(*kind);
        if (!fits)
          throw CQvDbException(FormatString("数据表“%s”的字段“%s”类型不对，无法升级会计数据！", t.name.c_str(),
                                            c.name.c_str()));
      }
    }
  }

  void UpgradeOlderFile() {
    if (!m_.HasField("P0", "Opno")) {
      Announce("该年度数据需要升级！");
      Sql("Alter Table P0 Add OPNO Char(3)");
      m_.AddField("P0", "OPNO", "CHAR(3)");
      Action([](CQvDatabase& db) { FillLineOperatorNumbers(db); });
    }
    if (!m_.HasTable("PRG")) {
      Announce("该年度数据需要升级：支持分项目、单位核算！");
      CreateIfMissing("PRG");
      CreateIfMissing("PM");
      AddColumns("Cerdir", {{"bz", "Char(1)", "'0'"}});
      AddColumns("P0", {{"DZ", "Char(4)", "''"}, {"LY", "Char(1)", "'0'"}, {"bz", "Char(1)", "'0'"}});
      AddColumns("SUBT", {{"K0", "CHAR(1)", "''"},
                          {"K1", "CHAR(1)", "''"},
                          {"K2", "CHAR(1)", "''"},
                          {"K3", "CHAR(1)", "''"},
                          {"K4", "CHAR(1)", "''"}});
      AddColumns("AUTDIR", {{"bz", "Char(1)", "'0'"}});
    } else {
      if (m_.HasTable("PM") && !m_.HasField("PM", "NU")) {
        Announce("该年度数据需要升级：支持分项目的数量核算！");
        AddColumns("PM", {{"NU", "Double", "0"}});
        AddColumns("PRG", {{"UN", "Char(10)", "''"}});
      }
      if (m_.HasTable("CKDW") && !m_.HasField("CKDW", "Path")) {
        Announce("该年度数据需要升级：支持单位的账套位置！");
        AddColumns("CkDw", {{"Path", "Char(255)", "''"}});
      }
      AddColumns("P0", {{"DZ", "Char(4)", "''"}});
    }
    if (m_.HasTable("Flxz")) {
      Announce("该年度数据需要升级：完善现金流量表！");
      Sql("DROP TABLE Flxz");
      m_.DropTable("Flxz");
      if (m_.HasTable("QvFormList")) Sql("Delete From QvFormList WHERE nFlag=102 Or nFlag=260");
    }
    if (m_.HasTable("AUTCER") && !m_.HasField("AUTCER", "USINGSUB")) {
      AddColumns("AUTCER", {{"USINGSUB", "CHAR(5)", "'00000'"}});
      Sql("Update AUTCER Set F=F/2,USINGSUB='11111' Where abs(F)=2");
    }
    AccountTable("SUBT");
  }

  long CountGroup(int group) {
    // A PM the plan makes is empty.
    if (!m_.Stored("PM")) return 0;
    const std::string pattern = std::to_string(group) + "*";
    return SqlLong(&db_, "Select Count(*) From PM Where KNO0 Like ? Or KNO1 Like ?", {pattern, pattern});
  }

  // The account table: made when missing; an older one that kept units in DW gets the
  // group marks K2 to K4 (K4 '9' for a unit account), and with it the sub-account items
  // of units move from CKDW into group 9 of PRG, whose former items move to a free group.
  void AccountTable(const std::string& t) {
    if (!m_.HasTable(t)) {
      TableSpec spec = *FindAccountingTable("SUBT");
      spec.name = t;
      spec.statements = AccountTableStatements(t);
      Create(spec);
      return;
    }
    if (!m_.HasField(t, "DW")) return;
    const bool chart = SameName(t, "SUBT") && m_.HasTable("PRG");
    if (chart && CountGroup(9) > 0) {
      int free = 0;
      for (int g = 8; g >= 1 && free == 0; --g)
        if (CountGroup(g) <= 0) free = g;
      if (free == 0) {
        Announce("科目组已用完，无法升级数据！", MessageIcon::Error);
        return;
      }
      MoveGroupNine(free);
    }
    AddColumns(t, {{"K2", "CHAR(1)", "''"}, {"K3", "CHAR(1)", "''"}, {"K4", "CHAR(1)", "''"}});
    Sql("Update " + t + " Set K2='',K3='',K4=iif(DW='1','9','')");
    Sql("Alter Table " + t + " Drop Column DW");
    m_.DropField(t, "DW");
    if (chart) MoveUnitsIntoGroupNine();
  }

  // Group 9 becomes the group of units: its items, marks, postings, group name and
  // level lengths move to group g.
  void MoveGroupNine(int g) {
    const std::string digit = std::to_string(g);
    Sql("Delete From PRG Where KNO Like ?", {digit + "*"});
    Action([g](CQvDatabase& db) { CSysParam().Delete(9011, g, &db); });
    Sql("Update PRG Set KNO=?+Mid(KNO,2,15) Where KNO Like '9*'", {digit});
    Sql("Update SysCsTab Set CsN=? Where Cs=9011 And CsN=9", {g});
    for (int k = 0; k < 2; ++k) {
      const std::string field = "KNO" + std::to_string(k);
      Sql(FormatString("Update SUBT Set K%d=? Where K%d='9'", k, k), {digit});
      if (m_.HasTable("PM"))
        Sql("Update PM Set " + field + "=?+Mid(" + field + ",2,15) Where " + field + " Like '9*'", {digit});
    }
    for (int i = 0; i < 6; ++i) {
      const int n = g * 6 + i;
      Action([n](CQvDatabase& db) { CSysParam().Delete(9150, n, &db); });
      Sql("Update SysCsTab Set CsN=? Where Cs=9150 And CsN=?", {n, 54 + i});
    }
  }

  // The unit items of CKDW become items of group 9 and the unit of every posting its
  // group-9 code in KNO4; CKDW and the column DW of PM go.
  void MoveUnitsIntoGroupNine() {
    AddColumns("PRG", {{"Path", "CHAR(255)", "''"}});
    if (m_.HasTable("CKDW")) {
      const std::string path = m_.HasField("CKDW", "Path") ? "Path" : "''";
      Sql("Insert Into PRG(KNO,NA,UN,Path) \t\tSelect '9'+KNO,NA,''," + path + " From CKDW");
      Sql("Drop Table CKDW");
      m_.DropTable("CKDW");
    }
    if (m_.HasTable("PM") && m_.HasField("PM", "DW")) {
      AddColumns("PM", {{"KNO2", "CHAR(16)", "''"}, {"KNO3", "CHAR(16)", "''"}, {"KNO4", "CHAR(16)", "''"}});
      Sql("Update PM Set KNO2='',KNO3='',KNO4=iif(DW='','','9'+DW)");
      Sql("Drop Index PM3 On PM");
      for (int k = 2; k <= 4; ++k) Sql(FormatString("CREATE INDEX PM%d ON PM(KNO%d)", k + 1, k));
      Sql("Alter Table PM Drop Column DW");
      m_.DropField("PM", "DW");
    }
    Action([](CQvDatabase& db) {
      CSysParam param;
      for (int n = 54; n <= 59; ++n) param.Delete(9150, n, &db);
      CSysParam row;
      if (param.Load(9150, 101, &row, &db) > 0) {
        db.Execute("Update SysCsTab Set CsN=54 Where Cs=9150 And CsN=101");
      } else {
        row.Set(9150, 54, "", "3");
        param.Insert(row, &db, dbFailOnError);
      }
    });
  }

  CQvDatabase& db_;
  SchemaModel m_;
  TablePlan plan_;
};

}  // namespace

TablePlan PlanAccountingTables(CQvDatabase& db) { return Planner(db).Make(); }

void CheckAccountingLayout(CQvDatabase& db) {
  for (const TableSpec& t : AccountingTables()) {
    const std::vector<jetsql::ColumnInfo>* cols = db.Columns(t.name);
    if (cols == nullptr) throw CQvDbException(FormatString("缺少数据表“%s”！", t.name.c_str()));
    for (const ColumnSpec& c : t.columns) {
      auto it = std::find_if(cols->begin(), cols->end(),
                             [&](const jetsql::ColumnInfo& info) { return SameName(info.name, c.name); });
      if (it == cols->end())
        throw CQvDbException(FormatString("数据表“%s”缺少字段“%s”！", t.name.c_str(), c.name.c_str()));
      if (c.IsText() ? !IsTextKind(it->kind) : !IsNumberKind(it->kind))
        throw CQvDbException(FormatString("数据表“%s”的字段“%s”类型不对！", t.name.c_str(), c.name.c_str()));
    }
  }
}

namespace {

void RunSteps(CQvDatabase& db, const TablePlan& plan) {
  for (const UpgradeStep& step : plan.steps) {
    if (step.action)
      step.action(db);
    else
      db.Execute(step.sql, step.params, dbFailOnError);
  }
  CheckAccountingLayout(db);
}

}  // namespace

void RunTablePlan(CQvDatabase& db, const TablePlan& plan) {
  ScopedTransaction trans(db);
  RunSteps(db, plan);
  trans.Commit();
}

void OpenAccountingTables(CQvDatabase& db) {
  const TablePlan plan = PlanAccountingTables(db);
  if (plan.steps.empty()) return;
  // The boxes are shown before the file is locked for writing, so nobody waits on them.
  for (const Announcement& a : plan.announcements) ShowMessage(a.text, a.icon);
  ScopedTransaction trans(db);
  // Decided again under the lock: another program may have upgraded the file meanwhile.
  RunSteps(db, PlanAccountingTables(db));
  trans.Commit();
}

}  // namespace qvacc
