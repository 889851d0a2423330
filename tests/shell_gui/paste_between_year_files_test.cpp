// Codes copied in one year file and pasted into the same table of another, with the
// paste-source opener of the program signed in as operator 102.
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"
#include "foundation/jetsql/jet_translate.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "scripted_services.h"
#include "shell/app_session.h"
#include "ui/code_entry_dlg.h"

using jetsql::QuoteLiteral;

namespace {

// A code table KMB(KM, MC) of a year file.
class TableCodeDlg : public CCodeEntryDlg {
 public:
  TableCodeDlg(CQvDatabase* db, QWidget* parent) : CCodeEntryDlg(610, db, kMaintain, parent) {}

  std::vector<std::string> Codes() {
    std::vector<std::string> codes;
    QV_Dbset rs(0, 0, 1, Database());
    rs.m_strNames[0] = "Expr1000";
    for (rs.Open("Select RTrim(KM) From KMB Order By KM"); !rs.IsEOF(); rs.MoveNext()) codes.push_back(rs.m_strValues[0]);
    return codes;
  }
  void SetupColumns() override { CodeList()->InsertColumns({100}, {"代码"}); }
  void LoadLevel() override {
    CodeList()->clear();
    for (const std::string& c : Codes())
      if (GetParentCode(c) == CurrentCode()) CodeList()->AppendRow({c});
  }
  bool IsLeafCode(const std::string& code) override {
    return SqlLong(Database(), "Select Count(*) From KMB Where KM Like " + QuoteLiteral(code + "-*")) == 0;
  }
  bool IsCodeReferenced(const std::string&) override { return false; }
  // Copies the code and its subtree under the new code.
  bool PasteCode(CQvDatabase* source, const std::string& code, std::string& newCode, bool) override {
    try {
      source->Execute("Update KMB Set MC=MC");
      sourceWritable = true;
    } catch (const CQvDbException&) {
    }
    QV_Dbset rs(0, 0, 2, source);
    rs.m_strNames[0] = "Expr1000";
    rs.m_strNames[1] = "Expr1001";
    rs.Open("Select RTrim(KM), RTrim(MC) From KMB Where KM=" + QuoteLiteral(code) +
            " Or KM Like " + QuoteLiteral(code + "-*"));
    for (; !rs.IsEOF(); rs.MoveNext())
      Database()->Execute("Insert Into KMB (KM, MC) Values (" + QuoteLiteral(newCode + rs.m_strValues[0].substr(code.size())) +
                          ", " + QuoteLiteral(rs.m_strValues[1]) + ")");
    return true;
  }
  bool sourceWritable = false;
};

// The year file of "bmd" in the folder with the code table KMB(KM, MC) holding the codes.
std::string YearFileWithCodes(const std::string& folder, int year, std::initializer_list<const char*> codes,
                              bool without102 = false) {
  progtest::YearFileSpec spec;
  spec.folder = folder;
  spec.year = year;
  std::vector<std::string> list(codes.begin(), codes.end());
  spec.fill = [list, without102](CQvDatabase& db) {
    db.Execute("Create Table KMB (KM Char(20), MC Char(40))");
    for (const std::string& c : list)
      db.Execute("Insert Into KMB (KM, MC) Values (" + QuoteLiteral(c) + ", " + QuoteLiteral("科目" + c) + ")");
    if (without102) db.Execute("Delete From OPR Where OPNO='102'");
  };
  return progtest::MakeYearFile(spec);
}

}  // namespace

// The code dialog is the test's own (the program's code dialogs each hold their own
// table): it is made over the running program's year file and main window.
class PasteBetweenYearFilesTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void codesCopiedInAnotherYearFileArePastedFromItReadOnly() {
    const std::string sets = dir_.File("home/账套");
    const std::string here = YearFileWithCodes(sets, 2025, {"101", "101-01"});
    const std::string there = YearFileWithCodes(sets, 2024, {"301", "301-07", "301-07-2"});
    // The year file with no operator 102.
    const std::string foreign = YearFileWithCodes(sets + "/外来", 2024, {"401"}, true);
    QVERIFY(!here.empty() && !there.empty() && !foreign.empty());
    progtest::BasicProgramFixture<ScriptedServices> program(*home_, "bmd");
    QVERIFY(program.Start(here, progtest::kEveryRightOperator));
    ScriptedServices& ui = program.Ui();
    QCOMPARE(GetSession()->Environment().GetOperatorNo(), std::string("102"));
    ui.Clear();

    CQvDatabase thereDb;
    QVERIFY(OpenDatabase(&thereDb, there));
    TableCodeDlg source(&thereDb, program.Frame());
    source.SetCurrentCode("301-07");
    source.show();
    source.Copy(false);

    TableCodeDlg target(program.App().GetYearDatabase(), program.Frame());
    target.SetCurrentCode("101-01");  // the level of 101
    target.show();
    target.Paste();
    QVERIFY(ui.shown.empty());
    QCOMPARE(target.Codes(), (std::vector<std::string>{"101", "101-01", "101-07", "101-07-2"}));
    QVERIFY(!target.sourceWritable);
    QCOMPARE(source.Codes(), (std::vector<std::string>{"301", "301-07", "301-07-2"}));

    // A file whose operators do not include the signed-in one is refused.
    CQvDatabase foreignDb;
    QVERIFY(OpenDatabase(&foreignDb, foreign));
    TableCodeDlg other(&foreignDb, program.Frame());
    other.show();
    other.Copy(false);
    target.Paste();
    QCOMPARE(ui.OnlyMessage(), "打开源数据库：" + foreign + " 失败！");
    QCOMPARE(target.Codes().size(), std::size_t(4));
  }
};

QTEST_MAIN(PasteBetweenYearFilesTest)
#include "paste_between_year_files_test.moc"
