/*
 * Inserts single table rows whose values a test can vary one at a time. Each struct holds the
 * defaults of a complete row, and its function binds the fields to the placeholders in column
 * order, so one struct can be changed and inserted repeatedly. The defaults agree across the
 * tables in month 03, budget account 3201 and unit 9101, so rows of different kinds meet in one
 * report.
 */
#pragma once
// Rows put straight into a year file for the payment list and the budget accounting
// report: slip lines (YsMoney), postings (PM) and indicators (YsZb).

#include <string>

#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"

namespace trtest {

struct SlipLine {
  std::string Fs = "1";
  std::string DH = "00001";
  std::string T = "20260305";
  std::string TT = "03";
  int RN = 0;
  std::string Mry = "办公用品";
  std::string KNO = "501";
  std::string KNO0 = "3201";
  std::string KNO1;
  std::string KNO4 = "9101";
  double My = 600;
  std::string MNO0 = "0001";
  std::string MNO1 = "0002";
  std::string OPNO1 = "101";
};

// T and TT are independent here: a test that moves T to another month leaves TT at 03 unless it
// sets that too.
inline void PutSlipLine(CQvDatabase& db, const SlipLine& s) {
  db.Execute("Insert Into YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR) "
             "Values(?,?,?,?,?,?,?,?,?,'','',?,?,?,?,'101',?,'','',0)",
             {s.Fs, s.DH, s.T, s.TT, s.RN, s.Mry, s.KNO, s.KNO0, s.KNO1, s.KNO4, s.My, s.MNO0, s.MNO1, s.OPNO1});
}

struct Posting {
  std::string TT = "03";
  std::string Cer = "0001";
  std::string KNO = "501";
  std::string KNO0 = "3201";
  std::string KNO1;
  std::string KNO4 = "9101";
  int F = 1;
  double MY = 400;
  std::string MK = "4";
  std::string bz;
  std::string JC = "0";
};

// The date follows from the month, so TT "03" gives 20260310, and RN is fixed at 1.
inline void PutPosting(CQvDatabase& db, const Posting& p) {
  db.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
             "Values(?,?,1,'',?,?,?,'','',?,?,?,0,?,?,'101','',?,?)",
             {"2026" + p.TT + "10", p.Cer, p.KNO, p.KNO0, p.KNO1, p.KNO4, p.F, p.MY, p.MK, p.TT, p.bz, p.JC});
}

struct Indicator {
  std::string TT = "03";
  std::string LB = "11";
  std::string OP = "1";
  std::string KNO0 = "3201";
  std::string KNO4 = "9101";
  double MY = 1000;
  std::string MK = "4";
  std::string JC = "0";
};

// Dated the 15th of month TT. MK is bound ahead of LB and OP, unlike the order of the fields.
inline void PutIndicator(CQvDatabase& db, const Indicator& i) {
  db.Execute("Insert Into YsZb(T,TT,DH,DM,DK,WNZ,WNO,Mry,MK,LB,OP,KNO0,KNO1,KNO2,KNO3,KNO4,JC,RN,MY) "
             "Values(?,?,'00009','','','',0,'',?,?,?,?,'','','',?,?,0,?)",
             {"2026" + i.TT + "15", i.TT, i.MK, i.LB, i.OP, i.KNO0, i.KNO4, i.JC, i.MY});
}

}  // namespace trtest
