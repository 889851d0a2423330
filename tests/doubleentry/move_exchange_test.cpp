// Sub-account data files: a unit's reviewed postings exported, and loaded by the office
// that summarises its units; every refusal leaves the files as they were.

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "de_fixture.h"
#include "doubleentry/data_file_exchange.h"
#include "foundation/db/db_files.h"
#include "work_file_writers.h"

namespace detest {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class DoubleEntryExchange : public DoubleEntryTest {
 protected:
  void SetUp() override {
    DoubleEntryTest::SetUp();
    // The sending unit: db_.
    db_.Execute("Delete From Subt");
    AddAccount(db_, "2001", "3");
    AddItems({{"301", "甲"}});
    Post(db_, "", "0", "", 20);
    Post(db_, "0001", "0", "", 50);
    Post(db_, "0001", "1", "905", 9);  // a row it loaded from a unit of its own
    // The summarising office.
    fs::create_directories(Path("office"));
    ASSERT_TRUE(CreateDatabase(&office_, Path("office/2026.bmd")));
    app_->CreateNewYearFile(office_, 2026);
    Module().OpenTables(office_);
    Module().LoadSubAccountLevels(db_);
    office_.Execute("Delete From Subt");
    AddAccount(office_, "2001", "3");
    AddItems(office_, {{"301", "甲"}, {"901", "甲单位"}});
    file_ = Path("甲单位_03.ckbb");
    ui_.Clear();
  }
  static void AddAccount(CQvDatabase& db, const std::string& code, const std::string& k0) {
    db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
               "Values(?,'应付',1,'a','0','','0',0,0,?,'','','','')",
               {code, k0});
  }
  static void Post(CQvDatabase& db, const std::string& cer, const std::string& jc, const std::string& kno4,
                   double amount, const std::string& mk = "4", const std::string& month = "03") {
    db.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
               "Values('20260305',?,1,'',?,'301','','','',?,1,?,2,?,?,'101','0','0',?)",
               {cer, "2001", kno4, amount, mk, month, jc});
  }
  bool Export(bool own, bool loaded) {
    qvde::DataFileExchange flow(qvde::ExchangeMode::Export, db_, nullptr);
    flow.InitHeaderRows({"12345", "甲单位", "张三"}, 0);
    flow.SetMonth(3);
    flow.SetContents(own, loaded);
    bool done = false;
    EXPECT_FALSE(flow.OnFileNameOK(file_, &done));  // the dialog closes after an export
    return done;
  }
  bool Load(const std::string& unit, const std::string& path) {
    qvde::DataFileExchange flow(qvde::ExchangeMode::Load, office_, nullptr);
    flow.InitHeaderRows({}, 0);
    flow.SetUnitCode(unit);
    bool done = false;
    EXPECT_TRUE(flow.OnFileNameOK(path, &done));  // the dialog stays open for the next file
    return done;
  }
  std::string Loaded() {
    return Rows(office_, "Select KNO4,KNO,KNO0,TT,Cer,F,MY,NU,T,Mk,Mry From PM Where JC='1' Order By TT,Cer");
  }
  CQvDatabase office_;
  std::string file_;
};

TEST_F(DoubleEntryExchange, MoveExchangeExportOwnRows) {
  // An export killed earlier left its work file there: the next export removes it.
  const std::string left = testwork::LeftOver(file_, "part");
  ASSERT_TRUE(fs::exists(left));
  ASSERT_TRUE(Export(true, false));
  EXPECT_FALSE(fs::exists(left));
  EXPECT_EQ(ui_.OnlyMessage(), "已成功地卸出数据！");
  CQvDatabase file;
  ASSERT_TRUE(OpenDatabase(&file, file_));
  EXPECT_EQ(Rows(file, "Select RN,KNO,KNO0,KNO4,TT,Cer,F,MY,NU,JC,Mk From PM Order By RN"),
            "1|2001|301||03||1|20|0|1|4;2|2001|301||03|0000|1|50|0|1|4");
  EXPECT_EQ(Rows(file, "Select CsN,CsVal From SysCsTab Where Cs=9152 Order By CsN"),
            "0|0;1|12345;2|甲单位;3|03;4|1970年01月01日;5|张三;6|1;7|0");
  EXPECT_EQ(Rows(file, "Select Count(*) From PRG"), "0");
  file.Close();

  // An unreviewed voucher up to the month: refused, the earlier file untouched.
  const std::string before = ReadBytes(file_);
  Post(db_, "0002", "0", "", 1, "0", "02");
  ui_.Clear();
  EXPECT_FALSE(Export(true, true));
  EXPECT_EQ(ui_.OnlyMessage(), "本月以前还有未复核的会计凭证，不能报出数据！");
  EXPECT_EQ(ReadBytes(file_), before);
}

TEST_F(DoubleEntryExchange, MoveExchangeLoadAndReplace) {
  ASSERT_TRUE(Export(true, false));
  ui_.Clear();
  ASSERT_TRUE(Load("01", file_));
  EXPECT_EQ(ui_.OnlyMessage(), "已成功地载入数据！");
  const std::string once = Loaded();
  EXPECT_EQ(once,
            "901|2001|301|03||1|20|0|20260301|4|甲单位03月报表数据;"
            "901|2001|301|03|0000|1|50|0|20260331|4|甲单位03月报表数据");

  // Again: asked first; Yes replaces the unit's rows of every month.
  Post(office_, "0000", "1", "901", 5, "4", "01");
  ui_.Clear();
  ui_.QueueAnswer(Answer::Yes);
  ASSERT_TRUE(Load("01", file_));
  EXPECT_EQ(ui_.shown.at(0).text, "已有该单位的此时段内的数据。\n\t要覆盖它吗？");
  EXPECT_EQ(Loaded(), once);

  // A failure while writing keeps the old rows.
  office_.ExecNative("Create Trigger PmRefuses Before Insert On PM Begin Select Raise(Abort, 'refused'); End");
  const std::string before = Snapshot(office_);
  ui_.QueueAnswer(Answer::Yes);
  EXPECT_FALSE(Load("01", file_));
  EXPECT_EQ(Snapshot(office_), before);
}

TEST_F(DoubleEntryExchange, MoveExchangeLoadRefusals) {
  ASSERT_TRUE(Export(true, false));
  const std::string before = Snapshot(office_);
  for (const char* unit : {"../x", "", "02", "0"}) {
    ui_.Clear();
    EXPECT_FALSE(Load(unit, file_)) << unit;
    EXPECT_EQ(ui_.OnlyMessage(), "未录入有效的单位码！") << unit;
  }
  // 301 is only a parent in the office's items.
  AddItems(office_, {{"30101", "甲一"}});
  const std::string withChild = Snapshot(office_);
  ui_.Clear();
  EXPECT_FALSE(Load("01", file_));
  EXPECT_EQ(ui_.OnlyMessage(), "待载入数据中下列代码为：\n3-01\t\n的多维子目在本账套中未被定义或非最低级！");
  EXPECT_EQ(Snapshot(office_), withChild);
  office_.Execute("Delete From PRG Where KNO='30101'");
  EXPECT_EQ(Snapshot(office_), before);

  ui_.Clear();
  WriteBytes(Path("junk.ckbb"), "not a database at all");
  EXPECT_FALSE(Load("01", Path("junk.ckbb")));
  EXPECT_EQ(ui_.OnlyMessage(), "打开数据文件失败！");
  EXPECT_EQ(Snapshot(office_), before);
}

TEST_F(DoubleEntryExchange, MoveExchangeContentBoxes) {
  qvde::DataFileExchange flow(qvde::ExchangeMode::Export, db_, nullptr);
  flow.InitHeaderRows({}, 0);
  EXPECT_EQ(flow.Contents(), (std::array<bool, 2>{true, true}));
  flow.SetContents(false, false);
  EXPECT_EQ(flow.Contents(), (std::array<bool, 2>{true, false}));
  flow.SetContents(false, true);
  EXPECT_EQ(flow.Contents(), (std::array<bool, 2>{false, true}));
  EXPECT_EQ(qvde::DataFileExchange::MakeFileName("甲单位", "03", "ckbb"), "甲单位_03.ckbb");

  // The folder and the boxes of the last export come back (the year file stands in for
  // the parameter file here).
  qvde::DataFileExchange first(qvde::ExchangeMode::Export, db_, &db_);
  first.InitHeaderRows({}, 0);
  first.SetMonth(3);
  first.SetContents(true, false);
  EXPECT_FALSE(first.OnFileNameOK(file_));
  qvde::DataFileExchange next(qvde::ExchangeMode::Export, db_, &db_);
  next.InitHeaderRows({}, 0);
  EXPECT_EQ(next.Contents(), (std::array<bool, 2>{true, false}));
  EXPECT_EQ(next.Folder(), fs::path(file_).parent_path().string());

  // The identification code checked before an export: a code of digits goes on without
  // a word; without one the person is told where it is entered and asked, and only 是
  // goes on (the receiver types the unit's code when loading).
  const std::string question =
      "　　请使用“系统／年度文件信息”菜单\n功能，输入本单位的标识码，标识码一般\n由接受数据的单位给定。\n"
      "　　继续吗？";
  struct Case {
    const char* code;
    Answer answer;
    bool allowed;
  };
  const Case cases[] = {
      {"0123", Answer::Yes, true},  {"", Answer::Yes, true},     {"", Answer::No, false},
      {"", Answer::Cancel, false},  {"12a", Answer::Yes, true},  {"  ", Answer::No, false},
  };
  for (const Case& c : cases) {
    ui_.Clear();
    ui_.answers.clear();
    const bool asked = std::string(c.code) != "0123";
    if (asked) ui_.QueueAnswer(c.answer);
    qvde::ExchangeSender sender;
    sender.identificationCode = c.code;
    EXPECT_EQ(qvde::DataFileExchange::ConfirmUnitIdentCode(sender), c.allowed) << "[" << c.code << "]";
    if (!asked) {
      EXPECT_TRUE(ui_.shown.empty());
      continue;
    }
    ASSERT_EQ(ui_.shown.size(), 1u) << c.code;
    EXPECT_TRUE(ui_.shown[0].question);
    EXPECT_EQ(ui_.shown[0].text, question);
    EXPECT_EQ(ui_.shown[0].icon, MessageIcon::Question);
  }

  // A file sent without the code loads as the unit whose code the office types.
  qvde::DataFileExchange sent(qvde::ExchangeMode::Export, db_, nullptr);
  sent.InitHeaderRows({"", "甲单位", "张三"}, 0);
  sent.SetMonth(3);
  sent.SetContents(true, false);
  bool exported = false;
  EXPECT_FALSE(sent.OnFileNameOK(file_, &exported));
  ASSERT_TRUE(exported);
  ui_.Clear();
  ASSERT_TRUE(Load("01", file_));
  EXPECT_EQ(ui_.OnlyMessage(), "已成功地载入数据！");
  EXPECT_EQ(Rows(office_, "Select KNO4,MY From PM Where JC='1' Order By Cer"), "901|20;901|50");
}

// Files changed by hand or damaged: each loads whole or is refused, and a refusal leaves
// the office's file as it was.
TEST_F(DoubleEntryExchange, MoveExchangeMutatedFiles) {
  ASSERT_TRUE(Export(true, false));
  const std::string good = ReadBytes(file_);
  const std::string mutated = Path("mutated.ckbb");
  const std::vector<std::string> edits = {
      "Drop Table PM",
      "Drop Table SYSCSTAB",
      "jet:Drop Table PM; jet:Create Table PM(KNO Char(25),TT Char(2),MK Char(1),JC Char(1))",
      "Update PM Set TT=NULL",
      "Update PM Set TT='13'",
      "Update PM Set F=2",
      "Update PM Set MY=9e999",
      "Update PM Set MY=NULL",
      "Update PM Set KNO='2001'' Or ''1''=''1'",
      "Update PM Set KNO0='%s%s%n'",
      "Update PM Set Cer='0001'",
      "Update PM Set bz='x'",
      "raw:Update PM Set Mry=printf('%.100000c', 'x')",
      "raw:Update SYSCSTAB Set CsVal=printf('%.100000c', '9') Where CsN In (1,2)",
      "Update SYSCSTAB Set CsVal='%s''' Where CsN=3",
      "Delete From SYSCSTAB Where CsN=3",
  };
  auto check = [&](const std::string& what) {
    const std::string before = Snapshot(office_);
    ui_.Clear();
    ui_.QueueAnswer(Answer::Yes);
    const bool loaded = Load("01", mutated);
    ASSERT_FALSE(ui_.shown.empty()) << what;
    if (!loaded) {
      EXPECT_EQ(Snapshot(office_), before) << what;
    }
    ui_.answers.clear();
  };
  for (const std::string& edit : edits) {
    WriteBytes(mutated, good);
    {
      CQvDatabase db;
      ASSERT_TRUE(OpenDatabase(&db, mutated));
      std::size_t start = 0;
      auto run = [&db, &mutated](const std::string& statement) {
        if (statement.starts_with("raw:")) {
          // A file written by another program need not keep this program's length checks.
          sqlite3* raw = nullptr;
          ASSERT_EQ(sqlite3_open(mutated.c_str(), &raw), SQLITE_OK);
          ASSERT_EQ(sqlite3_exec(raw, ("PRAGMA ignore_check_constraints=1; " + statement.substr(4)).c_str(), nullptr,
                                 nullptr, nullptr),
                    SQLITE_OK)
              << sqlite3_errmsg(raw);
          sqlite3_close(raw);
        } else if (statement.starts_with("jet:"))
          db.Execute(statement.substr(4));
        else
          db.ExecNative(statement);
      };
      for (std::size_t end; (end = edit.find("; ", start)) != std::string::npos; start = end + 2)
        run(edit.substr(start, end - start));
      run(edit.substr(start));
    }
    check(edit);
  }
  std::mt19937 random(46);
  for (int round = 0; round < 60; ++round) {
    std::string bytes = good;
    if (round % 5 == 4) {
      bytes.resize(random() % bytes.size());
    } else {
      for (int flips = 0; flips < 1 + round % 4; ++flips) bytes[random() % bytes.size()] ^= static_cast<char>(1 + random() % 255);
    }
    WriteBytes(mutated, bytes);
    check("round " + std::to_string(round));
  }
}

}  // namespace
}  // namespace detest
