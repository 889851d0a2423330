/*
 * Builds the databases and report files the fetch tests read, and counts how often reports are
 * loaded. The YearFiles constructor writes everything into one folder and only then hands the open
 * year database to the environment, which has been installed since its own construction. Loads go
 * through CountingSource to the real reader, so tests can tell a fresh read from a reused one.
 * Setup failures throw, while Eval turns evaluation errors into text.
 */
#include "fetch_fixture.h"

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "report/bb_data.h"
#include "report/bb_tables.h"

namespace fetchtest {

bool CountingSource::LoadFile(const std::string& path, formula::ReportCells& out, std::string& message) {
  // Counted before the read, so failed attempts count too.
  ++loads;
  ++loadsOf[path];
  return real_.LoadFile(path, out, message);
}

bool CountingSource::LoadFromDatabase(CQvDatabase& db, int number, const std::string& subNo,
                                      formula::ReportCells& out, std::string& message) {
  ++loads;
  // The key leaves out the database, so equal numbers from two year files add up under one entry.
  ++loadsOf[std::to_string(number) + "\\" + subNo];
  return real_.LoadFromDatabase(db, number, subNo, out, message);
}

bool CountingSource::LoadFromDatabaseOrStop(CQvDatabase& db, int number, const std::string& subNo,
                                            formula::ReportCells& out, std::string& message, bool& stopped) {
  ++loads;
  ++loadsOf[std::to_string(number) + "\\" + subNo];
  return real_.LoadFromDatabaseOrStop(db, number, subNo, out, message, stopped);
}

FakeEnvironment::FakeEnvironment() { formula::InstallEnvironment(this); }
// No earlier environment is restored, so two of these must not overlap in life.
FakeEnvironment::~FakeEnvironment() { formula::InstallEnvironment(nullptr); }

const std::vector<std::string> YearFiles::kSubTableValues = {"12.50", "abc", "1", "2", "", "x'y"};

namespace {

void MakeYearFile(CQvDatabase& db, const std::string& path, const std::string& unit) {
  if (!CreateDatabase(&db, path)) throw std::runtime_error("cannot create " + path);
  db.Execute(
      "CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),AN CHAR(10),PY LONG,MM LONG,JT CHAR(3),T1 CHAR(8),T13 CHAR(8))");
  db.Execute("INSERT INTO SYSTAB(NA,KJ,PY,MM,JT,T1,T13) VALUES(?,'会计甲',2026,0,'031','×××','')", {unit});
  db.Execute("CREATE TABLE QVVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
  db.Execute("CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(20),PSD CHAR(160))");
  // The environment lists PSD of OPR as a hidden column, and this row gives it a value.
  db.Execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('101','张三','secret-hash')");
  qvbb::CreateReportTables(db);
}

}  // namespace

YearFiles::YearFiles() : passwords(DbPasswordList{"fetch-pw", "", ""}) {
  yearPath = dir.File("2026.bmd");
  lastYearPath = dir.File("2025.bmd");
  qvnPath = dir.File("r.QVN");
  bsjPath = dir.File("r.BSJ");

  MakeYearFile(year, yearPath, "××单位");
  CQvbbData report;
  report.sNa = "收支表";
  report.nRowNum = 3;
  report.nColNum = 2;
  report.FitArrays();
  // Six values fill 3 rows of 2, so 12.50 and abc form the first row and x'y ends the last.
  report.aCell = kSubTableValues;
  report.sShowName = "一月";
  if (!report.SaveToDatabase(5, "01", true, year)) throw std::runtime_error("report 5 not saved");

  CQvDatabase last;
  MakeYearFile(last, lastYearPath, "上年单位");
  last.Execute("INSERT INTO bbInfo7(nNo,sSubNo,sNa,srptNo) VALUES(1,'','甲','')");
  // Only the 2026 database stays open.
  last.Close();

  CQvbbData file;
  file.nRowNum = 2;
  file.nColNum = 2;
  file.FitArrays();
  // The first cell holds the shown text 7.5 and, after the \x01, a formula. The literal is split
  // after \x1b because B and 7 are hex digits and would be read into the escape.
  file.aCell = {"\x1b" "B7.5\x01" "get(A2)\x01\x01", "总计", "3", ""};
  if (!file.WriteFile(qvnPath)) throw std::runtime_error("r.QVN not written");
  CQvbbData sub;
  sub.nRowNum = 1;
  sub.nColNum = 3;
  sub.FitArrays();
  sub.aCell = {"4", "5", "六"};
  if (!sub.WriteFile(bsjPath)) throw std::runtime_error("r.BSJ not written");

  env.year = &year;
}

std::string Eval(CCaculate& calc, const std::string& formula, int* type) {
  std::string value;
  int t = 0;
  // On failure type is left untouched.
  if (!calc.Evaluate(value, t, formula)) return "error " + std::to_string(calc.ErrorCode());
  if (type) *type = t;
  return value;
}

// Nothing is escaped, so the text must not contain a double quote.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace fetchtest
