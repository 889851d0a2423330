#pragma once
// A treasury office's year file as the window tests of documents want it (variant
// "xyz"): the slips' fixture (unit 101, department 01, budget account 201, the
// expenditure accounts 501 and 502, the fiscal account 0001 and the unit's account 0002)
// with its indicator moved to January, the budget accounts 202 and 301 with 30101 and
// 30102, category 1, the cash and bank accounts 1001 and 1002, a voucher of March on
// them, table 1 of the department budget (一般预算支出表: code, name, three items, two
// values) offered in the 预算 tab, and report 1 收支表 of three rows and columns with its
// month sub-table 1. No
// document-number word is registered.

#include <string>
#include <utility>

#include "accounting/voucher_store.h"
#include "foundation/db/qv_database.h"
#include "indicators/bmys_doc.h"
#include "indicators/dept_budget_record.h"
#include "indicators/zb_data_type.h"
#include "report/bb_data.h"
#include "shaped_table.h"
#include "slip_fixture_in_program.h"
#include "two_line_voucher.h"

namespace progtest {

inline void OfficeSetUp(CQvDatabase& db) {
  InsertSlipFixture(db);
  db.Execute("Update YsZb Set T='20260115',TT='01'");
  for (auto [code, name] : {std::pair{"3202", "文化支出"}, {"3301", "工资福利支出"}, {"330101", "基本工资"},
                            {"330102", "津贴补贴"}, {"61", "基本支出"}})
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
  for (auto [code, name] : {std::pair{"1001", "现金"}, {"1002", "银行存款"}})
    db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values(?,?,1,'0','0')", {code, name});
  qvtest::TwoLineVoucher cash = qvtest::MakeTwoLineVoucher("20260310", "0001", "102", "提取现金", "1001", "1002", 80);
  (void)qvacc::StoreVoucher(cash.head, cash.lines, std::nullopt, {}, false, db);
  ShapedTable(db, 1).LoadFormDefinition();
  db.Execute("Update QvFormList Set nOpen=1,sFna='一般预算支出表' Where nFlag=235 And nForm=1");
  CQvbbData report;
  report.nColNum = 3;
  report.nRowNum = 3;
  report.FitArrays();
  report.aRowHeight.assign(3, 70);
  report.aColWidth.assign(3, 300);
  report.sNa = "收支表";
  report.SetCellText(0, 0, "项目");
  report.SetCellText(1, 0, "金额");
  (void)report.SaveToDatabase(1, "", false, db);
  db.Execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(1,'1','月','')");
}

}  // namespace progtest
