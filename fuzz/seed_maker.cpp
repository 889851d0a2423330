// Writes the seeds of the harnesses whose inputs are files the program makes itself
// (databases and archives), with the program's own code, so that the seeds follow the
// formats as they change:
//   <out>/budget_file/unit.bmd        a unit's department-budget file
//   <out>/previous_year/2025.xyz      a previous year's file of the budget report
//   <out>/report_exchange/up.bbdata   report data handed up by a lower unit
//   <out>/indicator_parameters/texts  the remembered parameter texts of a document kind
// Usage: fuzz_seed_maker <out folder>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "accounting/accounting_tables.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/interface_services.h"
#include "indicators/indicator_tables.h"
#include "indicators/yszb_kinds.h"
#include "report/bb_data.h"
#include "report/report_exchange_file.h"
#include "treasury/treasury_tables.h"

namespace fs = std::filesystem;

namespace {

void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_seed_maker: %s\n", what.c_str());
  std::exit(1);
}

// A new database at path (an old seed is replaced).
void Fresh(CQvDatabase& db, const std::string& path) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  fs::remove(path, ec);
  Check(CreateDatabase(&db, path), "cannot create " + path);
}

void BudgetFile(const std::string& out) {
  CQvDatabase db;
  Fresh(db, out + "/budget_file/unit.bmd");
  qvind::CreateBmYsTable(db);
  db.Execute("Insert Into BmYs(nFlag,nForm,DNO,nr,bs0,bs2,bd0,bd1) Values(235,1,'90101',1,'30101','工资',1200.5,3)");
  db.Execute("Insert Into BmYs(nFlag,nForm,DNO,nr,bs0,bs2,bd0,bd1) Values(235,1,'90101',2,'30102','津贴',80,0)");
  db.Execute("Insert Into BmYs(nFlag,nForm,DNO,nr,bs0,bs2,bd0) Values(235,2,'90102',1,'','合计',-7.25)");
}

void PreviousYear(const std::string& out) {
  CQvDatabase db;
  Fresh(db, out + "/previous_year/2025.xyz");
  const qvacc::TableSpec* pm = qvacc::FindAccountingTable("PM");
  Check(pm != nullptr, "no PM layout");
  for (const std::string& sql : pm->statements) db.Execute(sql);
  qvind::CreateYsZbTable(40, "YsZb", db);
  qvtreasury::CreateYsMoneyTable("YsMoney", db);
  db.Execute("Insert Into PM(T,CER,RN,KNO,KNO0,KNO1,F,MY,TT,JC) Values('20251231','记1',1,'101','1010','',1,900,'12','0')");
  db.Execute("Insert Into PM(T,CER,RN,KNO,KNO0,KNO1,F,MY,TT,JC) Values('20250315','记2',1,'201','2010','',-1,35.5,'03','1')");
  db.Execute("Insert Into YsZb(RN,WNO,DH,MY,T,TT,LB,OP,KNO0,KNO1) Values(1,1,'00001',5000,'20250101','01','00','0','1010','')");
  db.Execute("Insert Into YsMoney(Fs,DH,My,T,TT,KNO0) Values('1','00001',120,'20250610','06','1010')");
}

void ReportExchange(const std::string& out) {
  const std::string folder = out + "/report_exchange";
  CQvDatabase lower;
  Fresh(lower, folder + "/lower.tmp");
  qvbb::ExchangeScratch::CreateSchema(lower);
  CQvbbData report;
  report.nColNum = 3;
  report.nRowNum = 2;
  report.FitArrays();
  report.sNa = "资产表";
  report.SetCellText(0, 0, "期末数");
  report.SetCellText(1, 1, "12.5");
  Check(report.SaveToDatabase(3, "", false, lower).ok, "report 3");
  lower.Execute("Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(3,'1',2,2,'12.5')");
  lower.Execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(3,'1','城区','5\\1')");
  const std::string file = folder + "/up.bbdata";
  std::error_code ec;
  fs::remove(file, ec);
  Check(qvbb::ExportReportsToFile(lower, {{"7", "3", "资产表"}, {"5\\1", "3\\1", "资产表"}}, "分局", file),
        "report data file");
  lower.Close();
  fs::remove(folder + "/lower.tmp", ec);
}

void IndicatorParameters(const std::string& out) {
  std::vector<std::string> texts;
  qvind::DocParameters p;
  p.date = "20260315";
  p.handlingNumber = "财预〔2026〕12号";
  p.summary = "追加预算";
  qvind::WriteDocParameters(p, texts);
  fs::create_directories(out + "/indicator_parameters");
  std::ofstream file(out + "/indicator_parameters/texts", std::ios::binary | std::ios::trunc);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) file.put('\0');
    file << texts[i];
  }
}

struct Quiet : HeadlessServices {
  void Message(const std::string& text, const std::string&, MessageIcon) override {
    std::fprintf(stderr, "fuzz_seed_maker: %s\n", text.c_str());
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <out folder>\n", argv[0]);
    return 2;
  }
  Quiet quiet;
  InstallServices(&quiet);
  // The password list of the harnesses that set their own (the others use the build's).
  const std::string out = argv[1];
  try {
    BudgetFile(out);
    PreviousYear(out);
    IndicatorParameters(out);
    SetDbPasswords({"fuzz", "", ""});
    ReportExchange(out);
  } catch (const CQvDbException& e) {
    Check(false, e.Message());
  }
  InstallServices(nullptr);
  return 0;
}
