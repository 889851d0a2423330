#pragma once
// The rows of the walk's year file with content, written before the program starts: the
// treasury fixture of the slip tests (unit 9101, department 801, budget account 3201,
// an indicator of 1000.00, accounts 501 and 502, bank accounts 0001 and 0002), for "ywd"
// the accounts of the income and pooling groups (401, 402), the category 61, the item
// 001 of group 0, the document-number word 财预, the unit's general bank account 0003,
// the cash and bank accounts 1001 and 1002, a voucher of two lines in January stored by
// the voucher store (made by operator 102, so that he may change it), the
// multi-dimensional account 1005 with a voucher of 1,000.00 posted to budget account
// 3201 in January, for "ywd" one income voucher a month from April to December marked
// 统筹 (1,000.00 of unit 9101 on account 401, made by the administrator), two slips in
// March (300.00 and 200.00), a department budget table row
// of unit 9101 stored by its record, and report 1 "收支表" of three rows and three
// columns (7 mm by 30 mm) stored in the catalogue. What a person makes in the program
// (an indicator document, a reviewed slip, a month sub-table, the pooling settings and
// the review of the marked income, a lower unit) is made by reachability_content.h.

#include <string>

#include "accounting/voucher_store.h"
#include "doubleentry/postings.h"
#include "foundation/db/qv_database.h"
#include "indicators/dept_budget_record.h"
#include "report/bb_data.h"
#include "slip_fixture_in_program.h"
#include "two_line_voucher.h"

inline void FillEveryKind(CQvDatabase& db, const std::string& variant) {
  InsertSlipFixture(db);
  // The extra-budgetary payment ledger lists an expenditure account once the groups of
  // income (0) and of pooling (4) have their accounts too.
  if (variant == "ywd") {
    db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
               "Values('401','预算外收入','1','a','0','','0',1,0,'0','8','','','9')");
    db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
               "Values('402','统筹资金','1','a','0','','0',1,0,'4','8','','','9')");
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,0,'预算外收入','401')");
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,4,'统筹资金','402')");
  }
  db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('61','基本支出','','')");
  db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('001','一般项目','','')");
  db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9134,0,'','财预')");
  // A unit's general account, the kind the bank account table lists first.
  db.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
             "Values('0003','9101','办公经费','500600','本级单位','建设银行','','20260101','','0','0','')");
  db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN) Values('1001','现金',1,'0','0','')");
  db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN) Values('1002','银行存款',1,'0','0','')");
  // A January voucher of two lines: cash debited, bank 1002 credited.
  qvtest::TwoLineVoucher cash = qvtest::MakeTwoLineVoucher("20260110", "0001", "102", "提取现金", "1001", "1002", 500);
  (void)qvacc::StoreVoucher(cash.head, cash.lines, std::nullopt, {}, false, db);
  // The marked income that 计提统筹 pools, a month at a time: the voucher store with the
  // posting the voucher window writes for the income line (item 001, department 801,
  // unit 9101).
  if (variant == "ywd")
    for (int month = 4; month <= 12; ++month) {
      const std::string tt = (month < 10 ? "0" : "") + std::to_string(month);
      qvtest::TwoLineVoucher income =
          qvtest::MakeTwoLineVoucher("2026" + tt + "15", "0001", "101", "收取事业收入", "1002", "401", 1000);
      income.head.LY = "d";
      const auto posting = [](const CVoucherHead& h, const std::vector<CVoucherLine>&, CQvDatabase& d) {
        CPostingRecord row;
        row.Mry = "收取事业收入";
        row.KNO = "401";
        row.KNOn = {"001", "801", "", "", "9101"};
        row.F = -1;
        row.MY = 1000;
        qvde::StampVoucherHead(row, h);
        return qvde::InsertPostings(0, {row}, d) == 1;
      };
      (void)qvacc::StoreVoucher(income.head, income.lines, std::nullopt, posting, false, db);
    }
  // A voucher on the multi-dimensional account with its posting to budget account 3201.
  db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
             "Values('1005','专项资金',1,'a','0','','0',0,0,'3','','','','')");
  db.Execute("Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) Values('20260120','01','0002','101','',0,'0','0','0')");
  for (int line = 1; line <= 2; ++line)
    db.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
               "Values('20260120','0002',?,'','拨入专项',?,?,1000,0,'4','01','101','0','0')",
               {line, line == 1 ? "1005" : "1002", line == 1 ? 1 : -1});
  db.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
             "Values('20260120','0002',1,'拨入专项','1005','3201','','','','',1,1000,0,'4','01','101','0','0','0')");
  // Two March slips of the fiscal account: the first is reviewed in the program.
  for (auto [dh, amount] : {std::pair{"00001", 300}, {"00002", 200}})
    db.Execute("Insert Into YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR) "
               "Values('0',?,'20260315','03',1,'办公费','501','3201','801','','','9101',?,'0001','0002','102',"
               "'','','',0)",
               {dh, amount});
  // A row of the department budget table: unit 9101, account 3201, 100.00.
  CDeptBudgetRecord row;
  row.nFlag = 235;
  row.nForm = 1;
  row.nr = 1;
  row.DNO = "9101";
  row.texts[0] = "3201";
  row.numbers[0] = 100;
  (void)row.Insert(db);
  CQvbbData report;
  report.nColNum = 3;
  report.nRowNum = 3;
  report.FitArrays();
  // The sizes a new report's rows and columns get in the program (0.1 mm).
  report.aRowHeight.assign(3, 70);
  report.aColWidth.assign(3, 300);
  report.sNa = "收支表";
  report.SetCellText(0, 0, "项目");
  report.SetCellText(1, 0, "金额");
  report.SetCellText(1, 1, "100");
  (void)report.SaveToDatabase(1, "", false, db);
}
