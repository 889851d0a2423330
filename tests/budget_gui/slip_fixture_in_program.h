#pragma once
// What the in-program slip tests share: services that answer Yes/No/Cancel questions from
// the same queue as the others, and the year file's treasury fixture: unit 9101 with its
// department 801 and budget account 3201, an indicator of 1000.00 for them in March,
// the expenditure accounts 501 (general, group 2) and 502 (fund, group 3), the fiscal
// account 0001 (财政资金) and 9101's basic account 0002 paid by telegraphic transfer.

#include <string>

#include "foundation/db/qv_database.h"
#include "scripted_qt_services.h"

class SlipServices : public ScriptedQtServices {
 public:
  Answer AskYesNoCancel(const std::string& text, const std::string& caption) override {
    return AskYesNo(text, caption, true) ? Answer::Yes : Answer::No;
  }
};

inline void InsertSlipFixture(CQvDatabase& db) {
  for (auto [code, name] : {std::pair{"9101", "本级单位"}, {"801", "业务一处"}, {"3201", "教育支出"}})
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
  db.Execute("Insert Into YsZb(T,TT,DH,DM,DK,WNZ,WNO,Mry,MK,LB,OP,KNO0,KNO1,KNO2,KNO3,KNO4,JC,RN,MY) "
             "Values('20260315','03','00001','','','',0,'','4','11','1','3201','','','','9101','0',0,1000)");
  db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
             "Values('501','一般预算支出','1','a','0','','0',1,0,'3','8','','','9')");
  db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
             "Values('502','基金预算支出','1','a','0','','0',1,0,'4','8','','','9')");
  db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,2,'一般预算支出','501')");
  db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,3,'基金预算支出','502')");
  db.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
             "Values('0001','','财政资金','100200','财政局','国库','','20260101','','2','0','')");
  db.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
             "Values('0002','9101','基本经费','300400','本级单位','工商银行','北京','20260101','','1','2','')");
}
