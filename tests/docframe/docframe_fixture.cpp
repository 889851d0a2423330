/*
 * Builds the surroundings for tests of the document framework and takes them down again. SetUp
 * writes a year data file through a short-lived connection, opens it through the environment, then
 * hands the databases, the rights, the frame host and the operation log over before it creates the
 * demo module. The host turns window requests into texts in calls, so that tests can compare their
 * order. The helpers read the log and the year database or store rows for a test.
 */
#include "docframe_fixture.h"

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"
#include "shell/year_schema.h"

bool RecordingHost::CreateFrame(CQvDoc&, const CQvDocTemplate& t) {
  // The request is recorded even when frameFails makes it fail.
  calls.push_back("frame " + t.GetFrameClass());
  return !frameFails;
}
void RecordingHost::InitialUpdateFrame(CQvDoc&, bool visible) { calls.push_back(visible ? "show" : "hidden"); }
void RecordingHost::RebuildMenu(CQvDoc&) { calls.push_back("menu"); }
void RecordingHost::DestroyFrames(CQvDoc&) { calls.push_back("destroy"); }
void RecordingHost::ShowMainBars(bool show) { calls.push_back(show ? "bars on" : "bars off"); }
void RecordingHost::ShowTemplateBox(bool show) { calls.push_back(show ? "box on" : "box off"); }
void RecordingHost::ReselectTemplateTab() { calls.push_back("tab"); }
void RecordingHost::RunPropertiesSheet(CQvDoc&, const std::string& caption) { calls.push_back("sheet " + caption); }

void DocframeTest::SetUp() {
  passwords_.emplace(DbPasswordList{"cur-pw", "old-pw", "legacy-pw"});
  docframe::InstallFrameworkClasses();
  // The opening kinds are global, so a text left by one test would reach the next.
  docframe::OpeningKinds().clear();
  yearPath_ = dir_.File("2026.bmd");
  {
    // The block ends this connection before the environment opens the same file.
    CQvDatabase db;
    ASSERT_TRUE(CreateDatabase(&db, yearPath_));
    db.BeginTrans();
    for (const std::string& sql : YearTableStatementsBeforeStamp()) db.Execute(sql);
    for (const std::string& sql : YearTableStatementsAfterStamp()) db.Execute(sql);
    db.Execute("Insert Into SYSTAB(PY,MM,NA,KJ,AN,T1,T13) Values (2026,0,'测试单位','李四','1234567890','王五','t')");
    db.Execute("Insert Into OPR(OPNO,NA,PSD) Values ('101','管理员','')");
    CDemoDoc::CreateTable(db);
    db.CommitTrans();
  }
  ASSERT_TRUE(env_.Open(yearPath_, "101", false, "bmd"));
  year_ = env_.GetDatabase();
  params_.Create(dir_.File("qvbm.pst"));
  params_.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
  app_.SetYearDatabase(year_);
  app_.SetParameterDatabase(&params_);
  app_.SetRightsText("0001 ");
  docframe::InstallFrameHost(&host_);
  InstallOperationLog(&log_);
  ASSERT_TRUE(log_.StartWork(""));
  demo_ = static_cast<CDemoDataType*>(app_.CreateModule(std::make_unique<CDemoDataType>()));
  ASSERT_NE(demo_, nullptr);
}

void DocframeTest::TearDown() {
  // The log and the host are members of the test, so the global pointers to them are cleared
  // before they are destroyed.
  InstallOperationLog(nullptr);
  docframe::InstallFrameHost(nullptr);
}

std::vector<LogRow> DocframeTest::LogRows() {
  std::vector<LogRow> rows;
  QV_Dbset rs(1, 0, 1, log_.GetDatabase());
  rs.m_lNames = {"nTaskID"};
  // The trimmed note has no alias in the query, so it is bound under the generated name Expr1001.
  rs.m_strNames = {"Expr1001"};
  rs.Open("Select nTaskID,RTrim(sNote) From QvLog");
  for (; !rs.IsEOF(); rs.MoveNext())
    if (rs.m_lValues[0] > 1) rows.push_back({rs.m_lValues[0], rs.m_strValues[0]});  // not start and end of work
  return rows;
}

long DocframeTest::Count(const std::string& sql) { return SqlLong(year_, sql); }

CQvDocTemplate& DocframeTest::DemoTemplate() { return *demo_->FindTemplateByKind(kDemoKind); }

// Returns a copy, which a test may change without touching the template.
CFormTemplateEntry DocframeTest::DemoEntry() { return DemoTemplate().Entries().front(); }

void DocframeTest::StoreDemoRow(int form, int row, const std::string& name, double qty, double price,
                                double freight) {
  year_->Execute("Insert Into QvDemoRows(nForm,nRow,sName,dQty,dPrice,dFreight) Values(?,?,?,?,?,?)",
                 {form, row, name, qty, price, freight});
}
