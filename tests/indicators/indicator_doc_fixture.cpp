/*
 * Builds indicator documents and puts them straight into the year file, so that tests start from a
 * known state without going through the program's own checks. Header makes the head record, Line
 * derives rows from it, and Store writes both. Everything and Rows read the tables back as text
 * for comparison. The session is built on the application and year file of the base fixture, so it
 * is created after them and released before them.
 */
#include "indicator_doc_fixture.h"

#include "foundation/db/qv_database.h"
#include "foundation/records/qv_data.h"
#include "row_text.h"

namespace indtest {

void IndicatorDocTest::SetUp() {
  IndicatorTest::SetUp();
  session_ = std::make_unique<CQvSession>(*app_, false);
  SignInAs("101");
}

// The session was built on the application, so it goes before the base fixture takes the year file
// away from it.
void IndicatorDocTest::TearDown() {
  session_.reset();
  IndicatorTest::TearDown();
}

void IndicatorDocTest::SignInAs(const std::string& operatorNo) {
  session_->Environment().SetPathAndOperator(Path("2026.bmd"), operatorNo);
}

// The day is fixed at 15: month "03" gives T "20260315" and TT "03".
CIndicatorRecord IndicatorDocTest::Header(const std::string& dh, int kind, const std::string& group,
                                          const std::string& month) {
  CIndicatorRecord h;
  h.T = "2026" + month + "15";
  h.TT = month;
  h.DH = dh;
  h.LB = kind;
  h.OP = 1;
  h.KNO0 = group;
  h.OPNO0 = "101";
  return h;
}

// Copying the header gives the row the same number, kind, date and OP; the maker is cleared and
// KNO0 changes from group digit to account.
CIndicatorRecord IndicatorDocTest::Line(const CIndicatorRecord& header, const std::string& account, double amount,
                                        const std::string& unit, const std::string& drawnOn) {
  CIndicatorRecord r = header;
  r.OPNO0.clear();
  r.KNO0 = account;
  // The unit may be given with or without its leading 9: "901" and "01" both become "901". An
  // empty unit stays empty.
  r.KNO4 = unit.empty() ? unit : "9" + unit.substr(unit[0] == '9' ? 1 : 0);
  r.DK = drawnOn;
  r.MY = amount;
  return r;
}

// The parameters are copies, so whatever the inserts set in the records does not reach the
// caller's.
void IndicatorDocTest::Store(CIndicatorRecord header, std::vector<CIndicatorRecord> rows) {
  header.Insert(true, 0, 0, 0, db_, dbFailOnError);
  qvind::InsertIndicatorRows(0, 0, rows, db_);
}

void IndicatorDocTest::AddAccount(const std::string& code, const std::string& op, const std::string& dims) {
  std::string k[5];
  // Each position stands for one mark: "3 8" gives K0 "3", K1 empty and K2 "8". Positions beyond a
  // shorter text stay empty.
  for (std::size_t i = 0; i < 5 && i < dims.size(); ++i) k[i] = dims[i] == ' ' ? "" : std::string(1, dims[i]);
  db_.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) Values(?,?,?,?,'0',1,?,?,?,?,?)",
              {code, "科目" + code, CQvData::CodeLevel(code), op, k[0], k[1], k[2], k[3], k[4]});
}

void IndicatorDocTest::AddParam(int cs, int csN, const std::string& name, const std::string& value) {
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)", {cs, csN, name, value});
}

// Select * with rowid order makes a change in any column, or in the order of the rows, show up as
// a different text. Of the parameters only Cs 9134 and 9136 are included.
std::string IndicatorDocTest::Everything() {
  std::string all;
  for (const char* table : {"YsZbDir", "YsZb", "YsZbFile0", "YsZbFile1", "YsZbFile2", "YsZbFile3", "Subt"})
    all += std::string(table) + ":" + qvtest::NativeRows(db_, std::string("Select * From ") + table + " Order By rowid") +
           "\n";
  all += "Cs:" + qvtest::NativeRows(db_, "Select * From SysCsTab Where Cs In (9134,9136) Order By rowid");
  return all;
}

// rtrim removes trailing blanks, so expected texts can be written without padding.
std::string IndicatorDocTest::Rows() {
  return qvtest::QueryRows(db_, "Select rtrim(DH),rtrim(LB),rtrim(OP),rtrim(KNO0),rtrim(KNO4),rtrim(DK),RN,MY From YsZb "
                                "Order By DH,OP,RN");
}

void IndicatorDocTest::CloseMonths(int months) { db_.Execute("Update SysTab Set MM=?", {months}); }

}  // namespace indtest
