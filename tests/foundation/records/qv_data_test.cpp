#include "foundation/records/qv_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/jetsql/jet_translate.h"
#include "other_program.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "temp_dir.h"

namespace {

// An account-like code table: level CLAS, code KNO joined by "-", name NA. Table Ref
// refers to accounts by code.
class Account : public QvRecord<Account> {
 public:
  Account() { InitFieldCounts(); }
  Account(const std::string& code, const std::string& name) : Account() {
    m_arText[0] = code;
    m_arText[1] = name;
  }
  void InitFieldCounts() override {
    m_arLong.resize(1);
    m_arText.resize(2);
  }
  void GetTableInfo(std::string& table, std::vector<std::string>& names) override {
    table = "Subt";
    names = {"|CLAS", "#-#KNO", "?NA"};
  }
  void GetFieldRules(std::vector<CQvFieldRule>& rules) override {
    rules[0].Set("级次", "NUMBER", 0, 0, 1);
    rules[1].Set("代码", "", 13, 25, 0);
    rules[2].Set("名称", "MDBSTRING", 30, 0, 0);
  }
  void GetReferenceQueries(std::vector<std::string>& queries) override {
    queries.push_back("Ref Where KNO=" + jetsql::QuoteLiteral(m_arText[0]));
  }
  void UpdateReferences(CQvDatabase* db, const CQvData& old) override {
    db->Execute("Update Ref Set KNO=" + jetsql::QuoteLiteral(m_arText[0]) + " Where KNO=" +
                jetsql::QuoteLiteral(old.m_arText[0]));
  }
};

// An Account that makes the engine fail one statement: just before the statement whose
// Where the trap matches, it drops the table, once, as if the file lost it under the
// operation (inside a transaction the drop is rolled back with the rest).
class Flaky : public QvRecord<Flaky, Account> {
 public:
  Flaky() = default;
  Flaky(const std::string& code, const std::string& name) {
    m_arText[0] = code;
    m_arText[1] = name;
  }
  std::string BuildWhere(const CQvFieldInfo& info, const std::string& separator,
                         const std::vector<std::string>& names, const std::vector<int>& keyFlags, int codeMode,
                         qvdb::SqlParams* params) const override {
    if (trap && trap(codeMode, m_arText[0])) {
      trap = nullptr;
      database->Execute("Drop Table Subt");
    }
    return Account::BuildWhere(info, separator, names, keyFlags, codeMode, params);
  }
  static inline std::function<bool(int codeMode, const std::string& code)> trap;
  static inline CQvDatabase* database = nullptr;
};

// Rates keyed by a double, with an amount.
class Rate : public QvRecord<Rate> {
 public:
  Rate() { InitFieldCounts(); }
  Rate(double rate, const std::string& name, double amount = 0) : Rate() {
    m_arDouble = {rate, amount};
    m_arText[0] = name;
  }
  void InitFieldCounts() override {
    m_arDouble.resize(2);
    m_arText.resize(1);
  }
  void GetTableInfo(std::string& table, std::vector<std::string>& names) override {
    table = "Rate";
    names = {"#R", "AMT", "NA"};
  }
};

class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    passwords_.emplace(DbPasswordList{"cur", "old", "legacy"});
    ASSERT_TRUE(CreateDatabase(&db_, dir_.File("y.db")));
    db_.Execute("Create Table Subt(CLAS Long, KNO Char(25), NA Char(30))");
    db_.Execute("Create Table Ref(KNO Char(25))");
  }
  void Add(const std::string& code, const std::string& name = "n") {
    Account a(code, name);
    ASSERT_TRUE(a.InsertChecked(&db_, true)) << code;
  }
  std::vector<std::string> Codes() {
    Account cursor;
    std::vector<CQvData> rows;
    cursor.Query(&db_, rows, 1, "", "Order By KNO");
    std::vector<std::string> out;
    for (auto& r : rows) out.push_back(r.m_arText[0] + "/" + std::to_string(r.m_arLong[0]));
    return out;
  }
  long RefCount(const std::string& code) {
    return SqlLong(&db_, "Select Count(*) From Ref Where KNO=" + jetsql::QuoteLiteral(code));
  }

  ScriptedServices ui_;
  std::optional<ScopedDbPasswords> passwords_;  // the list the program had comes back
  TempDir dir_;
  CQvDatabase db_;
};

TEST_F(RecordTest, DescriptionReadsMarkers) {
  Account a;
  CQvTableDesc d = a.Describe();
  EXPECT_EQ(d.table, "Subt");
  EXPECT_EQ(d.info.nLevelField, 0);
  EXPECT_EQ(d.info.nCodeField, 0);
  EXPECT_EQ(d.info.nNameField, 1);
  EXPECT_EQ(d.separator, "-");
  EXPECT_EQ(d.names, (std::vector<std::string>{"CLAS", "KNO", "NA"}));
  EXPECT_EQ(d.keyFlags, (std::vector<int>{0, 1, 0}));
}

TEST_F(RecordTest, WhereAndOrderTextsPerCodeMode) {
  Account a("1001", "");
  CQvTableDesc d = a.Describe();
  EXPECT_EQ(a.BuildWhere(d.info, d.separator, d.names, d.keyFlags, 0), "Where KNO='1001'");
  EXPECT_EQ(a.BuildWhere(d.info, d.separator, d.names, d.keyFlags, 1), "Where (KNO='1001' Or KNO Like '1001-*')");
  EXPECT_EQ(a.BuildWhere(d.info, d.separator, d.names, d.keyFlags, 2), "Where KNO Like '1001-*' And  CLAS=2");
  EXPECT_EQ(a.BuildOrderBy(0, "-", d.names, 2),
            "Order By Val(Rtrim(Mid(Mid(KNO,6),1,iif(Instr(1,Mid(KNO,6),'-',0)>0,Instr(1,Mid(KNO,6),'-',0),1000)-1)))");
  Account top("", "");
  EXPECT_EQ(top.BuildWhere(d.info, d.separator, d.names, d.keyFlags, 1), "");
  EXPECT_EQ(top.BuildWhere(d.info, d.separator, d.names, d.keyFlags, 2), "Where CLAS=1");
}

TEST_F(RecordTest, InsertRefusesDuplicatesAndTooLongCodes) {
  Add("1001");
  Account dup("1001", "x");
  EXPECT_FALSE(dup.InsertChecked(&db_, true));
  EXPECT_EQ(ui_.LastMessage(), "产生重码，不能插入！");
  // Longer than the column's 25 bytes: the engine refuses the row, the record says so.
  Account tooLong("1001-000000000000000000001", "x");
  EXPECT_FALSE(tooLong.InsertChecked(&db_, true));
  EXPECT_EQ(ui_.LastMessage(), "插入失败，可能是某些字段不合要求！");
  EXPECT_EQ(Codes(), (std::vector<std::string>{"1001/1"}));
}

TEST_F(RecordTest, RenameCarriesDescendantsAndReferences) {
  for (auto c : {"1001", "1001-01", "1001-01-03", "1002"}) Add(c);
  db_.Execute("Insert Into Ref(KNO) Values('1001-01-03')");
  Account old("1001", "n");
  ASSERT_EQ(old.Load(&db_, 0, false), 1);
  Account renamed = old;
  renamed.m_arText[0] = "1002-01";
  ASSERT_TRUE(renamed.Modify(&db_, old, true)) << ui_.LastMessage();
  EXPECT_EQ(Codes(), (std::vector<std::string>{"1002/1", "1002-01/2", "1002-01-01/3", "1002-01-01-03/4"}));
  // The reference of the descendant is the subclass's business; the renamed record's own
  // references followed it.
  Account clash = renamed;
  clash.m_arText[0] = "1002";
  EXPECT_FALSE(clash.Modify(&db_, renamed, true));
  EXPECT_EQ(ui_.LastMessage(), "目标代码“1002”产生重码，不能修改！");
  EXPECT_EQ(Codes().size(), 4u);
}

TEST_F(RecordTest, RenameThatWouldMakeCodesTooLongIsRefused) {
  for (auto c : {"1001", "1001-01", "1001-01-03"}) Add(c);
  Account old("1001", "n");
  old.Load(&db_, 0, false);
  Account renamed = old;
  renamed.m_arText[0] = "10019999999999999999";  // 10 + 16 > 25
  EXPECT_FALSE(renamed.Modify(&db_, old, true));
  EXPECT_EQ(ui_.LastMessage(), "源对象“1001”修改成“10019999999999999999”后代码超长，不能修改！");
  EXPECT_EQ(Codes(), (std::vector<std::string>{"1001/1", "1001-01/2", "1001-01-03/3"}));
}

// A code cannot move below itself: its descendants, and the record with them, would be
// renamed into codes of a subtree that has no root.
TEST_F(RecordTest, RenameIntoItsOwnSubtreeIsRefused) {
  for (auto c : {"A1", "A1-01"}) Add(c);
  for (auto target : {"A1-05", "a1-05-1"}) {
    Account old("A1", "n");
    old.Load(&db_, 0, false);
    Account renamed = old;
    renamed.m_arText[0] = target;
    EXPECT_FALSE(renamed.Modify(&db_, old, true)) << target;
    EXPECT_EQ(ui_.LastMessage(), "源对象“A1”不能修改成自己的下级“" + std::string(target) + "”！");
    EXPECT_EQ(Codes(), (std::vector<std::string>{"A1/1", "A1-01/2"}));
  }
  Account old("A1", "n");
  old.Load(&db_, 0, false);
  Account renamed = old;
  renamed.m_arText[0] = "A10";
  EXPECT_TRUE(renamed.Modify(&db_, old, true)) << ui_.LastMessage();
  EXPECT_EQ(Codes(), (std::vector<std::string>{"A10/1", "A10-01/2"}));
}

TEST_F(RecordTest, FirstChildTakesOverParentReferences) {
  Add("1001");
  db_.Execute("Insert Into Ref(KNO) Values('1001')");
  Add("1001-01");
  EXPECT_EQ(RefCount("1001"), 0);
  EXPECT_EQ(RefCount("1001-01"), 1);
}

TEST_F(RecordTest, DeleteAndMerge) {
  for (auto c : {"1001", "1001-01", "1001-01-01", "1001-02", "2001", "2001-01"}) Add(c);
  // Unreferenced: the record goes with its descendants.
  Account a("1001-01", "");
  EXPECT_TRUE(a.DeleteChecked(&db_, true));
  EXPECT_EQ(Codes(), (std::vector<std::string>{"1001/1", "1001-02/2", "2001/1", "2001-01/2"}));
  // Referenced with siblings (none left now, so add one): refused.
  Add("1001-03");
  db_.Execute("Insert Into Ref(KNO) Values('1001-02')");
  Account b("1001-02", "");
  EXPECT_FALSE(b.DeleteChecked(&db_, true));
  EXPECT_EQ(ui_.LastMessage(), "“1001-02”已被引用，不能删除！");
  // Referenced only child: merged into its parent, taking the parent's code and name.
  db_.Execute("Update Subt Set NA='银行' Where KNO='2001'");
  db_.Execute("Insert Into Ref(KNO) Values('2001-01')");
  Account c("2001-01", "");
  EXPECT_TRUE(c.DeleteChecked(&db_, true));
  Account merged("2001", "");
  ASSERT_EQ(merged.Load(&db_, 0, false), 1);
  EXPECT_EQ(merged.m_arText[1], "银行");
  EXPECT_EQ(RefCount("2001"), 1);
  EXPECT_EQ(RefCount("2001-01"), 0);
  // A referenced top-level code has no parent to merge into: refused, nothing changes.
  Account top("2001", "");
  EXPECT_FALSE(top.DeleteChecked(&db_, true));
  EXPECT_EQ(ui_.LastMessage(), "“2001”已被引用，不能删除！");
}

TEST_F(RecordTest, MergeThatTheInnerChangeRefusesFailsAndKeepsTheParent) {
  db_.Execute("Insert Into Subt(CLAS,KNO,NA) Values(1,'3001','')");  // a parent without a name
  Add("3001-01");
  db_.Execute("Insert Into Ref(KNO) Values('3001-01')");
  Account only("3001-01", "");
  EXPECT_FALSE(only.DeleteChecked(&db_, true));
  EXPECT_EQ(ui_.LastMessage(), "“名称”不能为空！");
  EXPECT_EQ(Codes(), (std::vector<std::string>{"3001/1", "3001-01/2"}));
  EXPECT_EQ(RefCount("3001-01"), 1);
}

TEST_F(RecordTest, PasteOntoItselfMakesACopyOnce) {
  Add("1001", "现金");
  Add("1001-1", "人民币");
  Add("1001-9", "外币");
  Account src("1001-9", "");
  src.Load(&db_, 0, false);
  Account target = src;
  ASSERT_TRUE(target.Paste(&db_, &db_, src, true)) << ui_.LastMessage();
  EXPECT_EQ(target.m_arText[0], "1001-10");  // not padded: after 9 comes 10
  EXPECT_EQ(target.m_arText[1], "复件：外币");
  Account again = target;
  ASSERT_TRUE(again.Paste(&db_, &db_, target, true));
  EXPECT_EQ(again.m_arText[0], "1001-11");
  EXPECT_EQ(again.m_arText[1], "复件：外币");
}

TEST_F(RecordTest, PasteSubtreeUnderNewCode) {
  for (auto c : {"101", "101-02", "101-02-1", "205"}) Add(c);
  Account src("101-02", "");
  src.Load(&db_, 0, false);
  Account target("205-02", "");
  ASSERT_TRUE(target.Paste(&db_, &db_, src, true));
  EXPECT_EQ(Codes(), (std::vector<std::string>{"101/1", "101-02/2", "101-02-1/3", "205/1", "205-02/2", "205-02-1/3"}));
  Account occupied("205-02", "");
  EXPECT_FALSE(occupied.Paste(&db_, &db_, src, true));
  EXPECT_EQ(ui_.LastMessage(), "目标对象“205-02”已存在，不能覆盖！");
}

TEST_F(RecordTest, TreeQueries) {
  Add("1001", "资产");
  Add("1001-01", "流动资产");
  Add("1001-01-03", "现金");
  Add("1002", "负债");
  std::vector<std::string> codes;
  EXPECT_EQ(CQvData::GetAncestorCodes(codes, "1001-01-03", '-'), 3);
  EXPECT_EQ(codes, (std::vector<std::string>{"1001", "1001-01", "1001-01-03"}));
  EXPECT_EQ(CQvData::GetAncestorCodes(codes, "", '-'), 0);

  Account leaf("1001-01-03", "");
  std::string path;
  std::vector<std::string> names;
  EXPECT_EQ(leaf.GetNamePath(&db_, path, codes, names), 1);
  EXPECT_EQ(path, "资产/流动资产/现金");

  Account root("", "");
  std::vector<CQvData> rows;
  root.LoadIndentedTree(&db_, rows);
  std::vector<std::string> shown;
  for (auto& r : rows) shown.push_back(r.m_arText[1]);
  EXPECT_EQ(shown, (std::vector<std::string>{"资产", "  流动资产", "    现金", "负债"}));

  Account parent("1002", "");
  EXPECT_EQ(parent.GetNextCode(&db_), "1002-1");
  EXPECT_EQ(root.GetNextCode(&db_), "1003");
  Account sub("1001", "");
  EXPECT_EQ(sub.GetMaxCodeLength(&db_), 10);
}

TEST_F(RecordTest, QuoteInCodeIsStoredAndFound) {
  Add("O'1", "引号");
  Account a("O'1", "");
  ASSERT_EQ(a.Load(&db_, 0, false), 1);
  EXPECT_EQ(a.m_arText[1], "引号");
  Account child("O'1-1", "子");
  ASSERT_TRUE(child.InsertChecked(&db_, true));
  std::vector<CQvData> rows;
  EXPECT_EQ(a.Query(&db_, rows, 1), 2);
}

// Pattern characters in a code are plain characters: the subtree of "A#" or "A*" is its
// own, not every code they would match as a pattern.
TEST_F(RecordTest, PatternCharactersInCodesSelectOnlyTheirOwnSubtree) {
  for (const char* code : {"A1", "A1-1", "A1-2", "A#", "A*", "A?", "A[1"}) Add(code);
  Add("A#-1");
  for (const char* code : {"A#", "A*", "A?", "A[1"}) {
    const bool pound = std::string(code) == "A#";
    std::vector<CQvData> rows;
    EXPECT_EQ(Account(code, "").Query(&db_, rows, 1), pound ? 2 : 1) << code;
    EXPECT_EQ(Account(code, "").Query(&db_, rows, 2), pound ? 1 : 0) << code;
  }
  Account pound("A#", "");
  EXPECT_EQ(pound.GetNextCode(&db_), "A#-2");
  for (const char* code : {"A*", "A?", "A#"}) {
    Account a(code, "");
    ASSERT_TRUE(a.DeleteChecked(&db_, true)) << code;
  }
  EXPECT_EQ(Codes(), (std::vector<std::string>{"A1/1", "A1-1/2", "A1-2/2", "A[1/1"}));
}

TEST_F(RecordTest, ValidationMessages) {
  Account empty("1003", "");
  EXPECT_FALSE(empty.InsertChecked(&db_, true));
  EXPECT_EQ(ui_.LastMessage(), "“名称”不能为空！");
  ui_.Clear();
  EXPECT_FALSE(empty.InsertChecked(&db_, false));
  EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(RecordTest, BatchChangeOfCommonValues) {
  Add("1001", "a");
  Add("1002", "a");
  Add("1003", "b");
  Account proto;
  std::vector<CQvData> sel = {Account("1001", ""), Account("1002", ""), Account("9999", "")};
  Account mask, values;
  proto.GetCommonValues(&db_, mask, values, sel);
  EXPECT_EQ(sel.size(), 2u);  // the missing record leaves the selection
  EXPECT_EQ(mask.m_arText[1], "1");
  values.m_arText[1] = "新名";
  mask.m_arText[0] = "0";
  proto.ModifySelection(&db_, mask, values, sel);
  Account check("1002", "");
  check.Load(&db_, 0, false);
  EXPECT_EQ(check.m_arText[1], "新名");
}

// Doubles reach the file with every bit: a key with more than six decimals is found
// again and is not mistaken for a neighbour that agrees in the first six.
TEST_F(RecordTest, DoublesKeepEveryDecimal) {
  db_.Execute("Create Table Rate(R Double, AMT Double, NA Char(10))");
  Rate a(0.12345678, "a", 1234567.8912345678);
  ASSERT_TRUE(a.InsertChecked(&db_, true)) << ui_.LastMessage();
  Rate b(0.12345679, "b");
  ASSERT_TRUE(b.InsertChecked(&db_, true)) << ui_.LastMessage();
  Rate found(0.12345678, "");
  ASSERT_EQ(found.Load(&db_, 0, false), 1);
  EXPECT_EQ(found.m_arText[0], "a");
  EXPECT_EQ(found.m_arDouble[1], 1234567.8912345678);

  Rate renamed = found;
  renamed.m_arDouble[0] = 1.0 / 3.0;
  ASSERT_TRUE(renamed.Modify(&db_, found, true)) << ui_.LastMessage();
  EXPECT_EQ(SqlDouble(&db_, "Select Max(R) From Rate Where NA='a'"), 1.0 / 3.0);
  ASSERT_TRUE(b.DeleteChecked(&db_, true));
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From Rate"), 1);
}

TEST_F(RecordTest, TryLoadTellsMissingRowsFromEngineErrors) {
  Add("1001");
  Add("1001-01");
  Account a("1001", "");
  LoadResult r = a.TryLoad(&db_, 1, true);
  EXPECT_TRUE(r.Found());
  EXPECT_EQ(r.rows, 2);
  Account none("9", "");
  EXPECT_TRUE(none.TryLoad(&db_, 0, false).NotFound());
  db_.Execute("Drop Table Subt");
  r = a.TryLoad(&db_, 0, false);
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.error, "找不到表“Subt”！");
  EXPECT_EQ(r.detail, "no such table: Subt");
  EXPECT_TRUE(ui_.shown.empty());
  // The plain Load keeps its error box and count.
  EXPECT_EQ(a.Load(&db_, 0, false), 0);
  EXPECT_EQ(ui_.LastMessage().rfind("错误1：\nSelect CLAS,KNO,NA From Subt Where KNO=?", 0), 0u) << ui_.LastMessage();
}

// An engine error inside a checked operation is not "no row": the operation stops,
// rolls back everything it began (a whole paste, a whole batch change) and says so.
TEST_F(RecordTest, EngineErrorsStopTheCheckedOperationsAndRollBack) {
  for (auto c : {"1001", "2001", "2001-01", "3001", "3001-01"}) Add(c, "名" + std::string(c));
  db_.Execute("Insert Into Ref(KNO) Values('1001')");
  db_.Execute("Insert Into Ref(KNO) Values('3001-01')");
  const std::vector<std::string> codes = Codes();
  Flaky::database = &db_;
  auto inTransaction = [this] { return db_.TransactionDepth() > 0; };
  struct Case {
    const char* what;
    std::function<bool(int, const std::string&)> trap;
    std::function<bool()> operation;
  };
  const Case cases[] = {
      // The new first child counts its parent's children to take over its references.
      {"insert", [](int mode, const std::string& code) { return mode == 2 && code == "1001"; },
       [this] { return Flaky("1001-01", "子").InsertChecked(&db_, true); }},
      // The new code is looked up as a duplicate after the old row went.
      {"modify",
       [&](int mode, const std::string& code) { return mode == 0 && code == "2002" && inTransaction(); },
       [this] { return Flaky("2002", "新").Modify(&db_, Flaky("2001", "名2001"), true); }},
      // A merge into the parent reads the record again inside its change.
      {"merge",
       [&](int mode, const std::string& code) { return mode == 0 && code == "3001-01" && inTransaction(); },
       [this] { return Flaky("3001-01", "").DeleteChecked(&db_, true); }},
      // The subtree's first child looks for its parent, the pasted record.
      {"paste", [](int mode, const std::string& code) { return mode == 2 && code == "4001"; },
       [this] { return Flaky("4001", "").Paste(&db_, &db_, Flaky("2001", "名2001"), true); }},
      // The second record is changed after the first one was.
      {"batch change",
       [this](int mode, const std::string& code) {
         return mode == 0 && code == "3001" && SqlString(&db_, "Select Max(NA) From Subt Where KNO='1001'") == "新";
       },
       [this] {
         std::vector<CQvData> selection = {Flaky("1001", ""), Flaky("3001", "")};
         Flaky mask, values;
         mask.m_arText = {"0", "1"};
         values.m_arText = {"", "新"};
         Flaky().ModifySelection(&db_, mask, values, selection);
         return false;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.Clear();
    Flaky::trap = c.trap;
    EXPECT_FALSE(c.operation());
    EXPECT_FALSE(Flaky::trap) << "the trap was not reached";
    ASSERT_EQ(ui_.shown.size(), 1u);
    EXPECT_EQ(ui_.LastMessage(), "数据库出错，操作没有完成：\n找不到表“Subt”！");
    EXPECT_EQ(ui_.shown.back().icon, MessageIcon::Error);
    EXPECT_EQ(db_.TransactionDepth(), 0);
    EXPECT_EQ(Codes(), codes);
    EXPECT_EQ(RefCount("1001"), 1);
    EXPECT_EQ(RefCount("3001-01"), 1);
    EXPECT_EQ(SqlString(&db_, "Select Max(NA) From Subt Where KNO='1001'"), "名1001");
  }
}

// The person at a long wait for another program's lock who stops it (the turn of a long
// wait says so, as 取消 of the wait box does): each of these reads and changes ends with
// one message that says plainly what did not happen (a read: the data were not read; a
// change: nothing was written), with the information picture, not as an error of the
// database; nothing was written.
TEST_F(RecordTest, AWaitThePersonStoppedIsToldAsHisChoice) {
  Add("1001");
  testfaults::OtherProgram other(dir_.File("y.db"));
  ASSERT_EQ(other.Run("BEGIN EXCLUSIVE"), "ok");
  struct StoppingPerson {
    std::function<void()> pump = CQvDatabase::SetEventPump([] {});
    std::function<bool()> wait = CQvDatabase::SetLongLockWait([] { return true; });
    ~StoppingPerson() {
      (void)CQvDatabase::SetLongLockWait(std::move(wait));
      (void)CQvDatabase::SetEventPump(std::move(pump));
    }
  };
  std::optional<StoppingPerson> person;
  person.emplace();
  struct Case {
    const char* what;
    std::function<void()> operation;
    std::string said;
  };
  const std::string notRead = "操作已取消，数据没有读取。";
  const std::string notWritten = "操作已取消，修改没有写入。";
  const Case cases[] = {
      {"load", [this] { EXPECT_EQ(Account("1001", "").Load(&db_, 0, false), 0); }, notRead},
      {"query",
       [this] {
         std::vector<CQvData> rows;
         EXPECT_EQ(Account().Query(&db_, rows, 1), 0);
       },
       notRead},
      {"checked insert", [this] { EXPECT_FALSE(Account("2001", "新").InsertChecked(&db_, true)); }, notWritten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.Clear();
    c.operation();
    ASSERT_EQ(ui_.shown.size(), 1u);
    EXPECT_EQ(ui_.LastMessage(), c.said);
    EXPECT_EQ(ui_.shown.back().icon, MessageIcon::Information);
  }
  person.reset();
  ASSERT_EQ(other.Run("ROLLBACK"), "ok");
  EXPECT_EQ(Codes(), (std::vector<std::string>{"1001/1"}));
}

}  // namespace
