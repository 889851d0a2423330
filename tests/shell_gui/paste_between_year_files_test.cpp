// Codes copied in one year file and pasted into the same table of another, with the
// signed-in session's paste-source opener.
#include <QtTest>
#include <filesystem>
#include <memory>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"
#include "foundation/jetsql/jet_translate.h"
#include "identity_app.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/app_session.h"
#include "temp_dir.h"
#include "ui/code_entry_dlg.h"

using jetsql::QuoteLiteral;

namespace {

// A code table KMB(KM, MC) of a year file.
class TableCodeDlg : public CCodeEntryDlg {
 public:
  explicit TableCodeDlg(CQvDatabase* db) : CCodeEntryDlg(610, db, kMaintain) {}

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

void MakeCodeTable(const std::string& path, std::initializer_list<const char*> codes) {
  CQvDatabase db;
  QVERIFY(OpenDatabase(&db, path));
  db.Execute("Create Table KMB (KM Char(20), MC Char(40))");
  for (const char* c : codes)
    db.Execute("Insert Into KMB (KM, MC) Values (" + QuoteLiteral(c) + ", " + QuoteLiteral(std::string("科目") + c) + ")");
}

}  // namespace

class PasteBetweenYearFilesTest : public QObject {
  Q_OBJECT

 private:
  TempDir home_;
  std::unique_ptr<ScopedEnv> homeEnv_;

 private slots:
  void initTestCase() { homeEnv_ = std::make_unique<ScopedEnv>("HOME", home_.Path().string()); }
  void cleanupTestCase() { homeEnv_.reset(); }

  void codesCopiedInAnotherYearFileArePastedFromItReadOnly() {
    const std::string sets = home_.File("账套");
    const std::string here = sets + "/2025.bmd", there = sets + "/2024.bmd", foreign = sets + "/外来/2024.bmd";
    BudgetIdentityApp app;
    QVERIFY(app.MakeYearFile(here, 2025));
    QVERIFY(app.MakeYearFile(there, 2024));
    QVERIFY(app.MakeYearFile(foreign, 2024));
    MakeCodeTable(here, {"101", "101-01"});
    MakeCodeTable(there, {"301", "301-07", "301-07-2"});
    MakeCodeTable(foreign, {"401"});
    {
      // The year file with no operator 102.
      CQvDatabase db;
      QVERIFY(OpenDatabase(&db, foreign));
      db.Execute("Delete From OPR Where OPNO='102'");
    }
    ScriptedServices ui;
    CQvSession session(app, false);
    QVERIFY(session.Environment().Open(here, "102", false, "bmd"));
    QCOMPARE(session.Environment().GetOperatorNo(), std::string("102"));

    CQvDatabase thereDb;
    QVERIFY(OpenDatabase(&thereDb, there));
    TableCodeDlg source(&thereDb);
    source.SetCurrentCode("301-07");
    source.show();
    source.Copy(false);

    TableCodeDlg target(session.Environment().GetDatabase());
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
    TableCodeDlg other(&foreignDb);
    other.show();
    other.Copy(false);
    target.Paste();
    QCOMPARE(ui.OnlyMessage(), "打开源数据库：" + foreign + " 失败！");
    QCOMPARE(target.Codes().size(), std::size_t(4));
  }
};

QTEST_MAIN(PasteBetweenYearFilesTest)
#include "paste_between_year_files_test.moc"
