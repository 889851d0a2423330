#pragma once
// The income side of a treasury year file as the income window tests use it: the items
// 0101 增值税 and 1101 土地出让金, the units 9101 本级单位 and 92001 甲乡, the accounts 401
// (一般预算收入, kept by unit), 402 (基金预算收入), 211 and 212 (与下级往来) linked to the
// budget-account groups 0, 1, 6 and 7, and 9101 as the bearer of own-level income.
// Lower units of five digits (92001) need the unit group's second level three long.

#include <string>
#include <tuple>
#include <utility>

#include "foundation/db/qv_database.h"

inline void InsertIncomeSide(CQvDatabase& db) {
  for (const auto& [code, name] : {std::pair{"9101", "本级单位"}, {"92001", "甲乡"}, {"0101", "增值税"},
                                   {"1101", "土地出让金"}})
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {std::string(code), std::string(name)});
  for (const auto& [code, name, op, k0, k4] :
       {std::tuple{"401", "一般预算收入", "a", "0", "9"}, {"402", "基金预算收入", "a", "1", ""},
        {"211", "预算与下级往来", "0", "", ""}, {"212", "基金与下级往来", "0", "", ""}})
    db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
               "Values(?,?,'1',?,'0','','0',-1,0,?,'','','',?)",
               {std::string(code), std::string(name), std::string(op), std::string(k0), std::string(k4)});
  for (auto [group, account] : {std::pair{0, "401"}, {1, "402"}, {6, "211"}, {7, "212"}})
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,?,'',?)", {group, std::string(account)});
  db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9140,1,'本级收入承载单位','9101')");
}
