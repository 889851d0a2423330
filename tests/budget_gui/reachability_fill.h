#pragma once
// Rows for every kind of document a walk opens: the treasury fixture of the slip tests
// (unit 9101, department 801, budget account 3201, an indicator of 1000.00, accounts 501
// and 502, bank accounts 0001 and 0002), the unit's general bank account 0003, the cash
// and bank accounts 1001 and 1002, a voucher of two lines in January, the
// multi-dimensional account 1005 with a voucher of 1,000.00 posted to budget account 3201
// in January, a slip of 300.00 in March, and report 1 "收支表" of three rows and three
// columns (7 mm by 30 mm) in the catalogue.

#include <string>

#include "foundation/db/qv_database.h"
#include "report/bb_data.h"
#include "slip_fixture_in_program.h"

inline void FillEveryKind(CQvDatabase& db, const std::string& variant) {
  (void)variant;
  InsertSlipFixture(db);
  // A unit's general account, the kind the bank account table lists first.
  db.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
             "Values('0003','9101','办公经费','500600','本级单位','建设银行','','20260101','','0','0','')");
  db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN) Values('1001','现金',1,'0','0','')");
  db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN) Values('1002','银行存款',1,'0','0','')");
  // A January voucher of two lines: the account debited, bank 1002 credited.
  const auto voucher = [&db](const char* date, const char* number, const char* summary, const char* debit,
                             int amount) {
    db.Execute("Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) Values(?,'01',?,'101','',0,'0','0','0')",
               {date, number});
    for (int line = 1; line <= 2; ++line)
      db.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                 "Values(?,?,?,'',?,?,?,?,0,'4','01','101','0','0')",
                 {date, number, line, summary, line == 1 ? debit : "1002", line == 1 ? 1 : -1, amount});
  };
  voucher("20260110", "0001", "提取现金", "1001", 500);
  db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
             "Values('1005','专项资金',1,'a','0','','0',0,0,'3','','','','')");
  voucher("20260120", "0002", "拨入专项", "1005", 1000);
  db.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
             "Values('20260120','0002',1,'拨入专项','1005','3201','','','','',1,1000,0,'4','01','101','0','0','0')");
  db.Execute("Insert Into YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR) "
             "Values('0','00001','20260315','03',1,'办公费','501','3201','801','','','9101',300,'0001','0002','101',"
             "'','','',0)");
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
