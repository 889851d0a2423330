/*
 * Turns the usual test year file into an old one before each test, so that a conversion has
 * something real to work on. SetUp lets the base class create the current tables, then replaces
 * settings and tables with the old layout and fills in a small set of linked rows. Tests add
 * further rows through the same helpers, or change them with SQL, before they open the file. Dump
 * turns the database into text, so that a refused conversion can be compared with the state before
 * it.
 */
#pragma once
// A year file of the extra-budgetary form ("ywd") that the 4.2 program left: the tables
// YsXm, YsSubt, YsDep, YsDw, old YsBank and YsMoney, YsSheet, YsMoneyBoard and YsDwLkx,
// and the old level rows of code 9150. The accounts 401 (income, item 402), 501
// (expenditure, item 502) and 611 (a further item by unit) are in Subt.

#include <string>
#include <vector>

#include "treasury_fixture.h"

namespace trtest {

class OldFileTest : public TreasuryTest {
 protected:
  // The extension is a parameter so that a test can put the same old tables into a file of another
  // form, which must not be converted.
  explicit OldFileTest(std::string extension = "ywd") : TreasuryTest(std::move(extension)) {}
  // The base class goes first because MakeOldFile alters tables it has created. The messages are
  // cleared last, so a test sees only those of its own opening.
  void SetUp() override {
    TreasuryTest::SetUp();
    MakeOldFile();
    ui_.Clear();
  }

  void MakeOldFile() {
    db_.Execute("Delete From SysCsTab Where Cs=9150 Or Cs=9136");
    // Level lengths 3, 2, 2 and 4. There is no row for CsN 15, so the conversion takes 2 for the
    // fifth level and gives each of the groups 0 to 4 the lengths 3 2 2 4 2.
    for (const auto& [csn, value] : std::vector<std::pair<int, std::string>>{{0, "3"}, {1, "2"}, {2, "2"}, {14, "4"}})
      db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,?,'',?)", {csn, value});
    for (const char* account : {"401", "611"})
      db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                  "Values(?,'收入','1','0','0','','0',0,0,'','','','','')",
                  {std::string(account)});
    // Account 501 is already in the file, so it is reset rather than inserted; values found in
    // these columns later were written by the conversion.
    db_.Execute("Update Subt Set OP='0',DLF=0,K0='',K1='',K4='' Where KNO='501'");
    // The current layout uses the same two table names with other columns, so these must go before
    // the old ones can be created.
    db_.Execute("Drop Table YsBank");
    db_.Execute("Drop Table YsMoney");
    db_.Execute("Create Table YsXm(KNO CHAR(10),KKO CHAR(30),BK CHAR(1),BD CHAR(1))");
    db_.Execute("Create Table YsSubt(KNO CHAR(20),Na CHAR(100),XM CHAR(10))");
    db_.Execute("Create Table YsDep(KNO CHAR(20),Na CHAR(100))");
    db_.Execute("Create Table YsDw(KNO CHAR(20),Na CHAR(100),tcbl CHAR(20))");
    db_.Execute("Create Table YsBank(KNO CHAR(10),DNO CHAR(20),Na CHAR(100),BkNo CHAR(40),BkHa CHAR(100),"
                "BkNa CHAR(100),BkAdr CHAR(100),Fs CHAR(1),KKO CHAR(30))");
    db_.Execute("Create Table YsMoney(Fs CHAR(1),DH CHAR(5),T CHAR(8),TT CHAR(2),Mry CHAR(100),Xm CHAR(10),"
                "XmK CHAR(10),KNO CHAR(20),Dep CHAR(20),DNO CHAR(20),My Double,MNO0 CHAR(4),MNO1 CHAR(4),"
                "OPNO CHAR(3),KTT CHAR(2),Cer CHAR(4),PR CHAR(10))");
    db_.Execute("Create Table YsSheet(T CHAR(8),Cer CHAR(4),RN Long,Mry CHAR(100),Xm CHAR(10),KNO CHAR(20),"
                "Dep CHAR(20),DNO CHAR(20),F Long,My Double,Mk CHAR(1),TT CHAR(2),JC CHAR(1))");
    db_.Execute("Create Table YsMoneyBoard(DH CHAR(5))");
    db_.Execute("Create Table YsDwLkx(KNO CHAR(20))");

    AddItem("402", "401", "1", "1");
    AddItem("502", "501", "1", "1");
    // An item without an account: its slip 00003 ends up with an empty account.
    AddItem("403", "", "1", "0");
    AddItem("601", "611", "0", "1");
    // The last value is the item, which decides the new group digit: 01 of item 402 becomes 001,
    // and 11 of item 502 becomes 311.
    db_.Execute("Insert Into YsSubt Values('01','事业收入','402')");
    db_.Execute("Insert Into YsSubt Values('11','办公经费','502')");
    db_.Execute("Insert Into YsSubt Values('99','其他','403')");
    db_.Execute("Insert Into YsDep Values('05','业务五科')");
    // The first digit decides the group: 0123 becomes 91123 and 145 becomes 9245.
    db_.Execute("Insert Into YsDw Values('0123','本级甲','10')");
    db_.Execute("Insert Into YsDw Values('145','下级乙','5')");
    db_.Execute("Insert Into YsBank Values('0003','0123','甲基本户','600','甲','工行','','2','501')");
    db_.Execute("Insert Into YsBank Values('0004','145','乙基本户','700','乙','农行','','1','')");
    // The last argument is PR as text. Only the 2 survives as a number; abc and 1e999, which is
    // too large for a double, become 0.
    AddSlip("00001", "502", "502", "11", "05", "0123", 100.5, "2");
    AddSlip("00002", "402", "402", "01", "", "145", 20, "abc");
    AddSlip("00003", "403", "403", "99", "05", "0123", 30, "1e999");
    AddPosting("0001", 1, "402", "01", "05", "0123", -1, 1234.56, "4");
    // A line with no codes at all, balancing the first one; the conversion must carry it over too.
    AddPosting("0001", 2, "", "", "", "", 1, 1234.56, "4");
  }

  void AddItem(const std::string& code, const std::string& account, const std::string& bk, const std::string& bd) {
    db_.Execute("Insert Into YsXm Values(?,?,?,?)", {code, account, bk, bd});
  }
  // The insert names no columns, so its 17 values must keep the order of the YsMoney definition.
  // The summary comes last because few callers need to change it.
  void AddSlip(const std::string& dh, const std::string& xm, const std::string& xmk, const std::string& kno,
               const std::string& dep, const std::string& dno, double my, const std::string& pr,
               const std::string& mry = "拨款") {
    db_.Execute("Insert Into YsMoney Values('1',?,'20260305','03',?,?,?,?,?,?,?,'0001','0002','101','','',?)",
                {dh, mry, xm, xmk, kno, dep, dno, my, pr});
  }
  void AddPosting(const std::string& cer, int rn, const std::string& xm, const std::string& kno,
                  const std::string& dep, const std::string& dno, int f, double my, const std::string& mk) {
    db_.Execute("Insert Into YsSheet Values('20260310',?,?,'收入',?,?,?,?,?,?,?,'03','0')",
                {cer, rn, xm, kno, dep, dno, f, my, mk});
  }

  /// Every table's definition and rows: equal texts mean the file did not change.
  std::string Dump() {
    std::string dump = qvtest::NativeRows(db_, "select type,name,sql from sqlite_master order by type,name");
    // Rows of the QvDb tables are left out of the comparison, though their definitions are in the
    // first part.
    const std::string names = qvtest::NativeRows(db_, "select name from sqlite_master where type='table' and name not like 'QvDb%' order by name");
    std::size_t start = 0;
    while (start < names.size()) {
      std::size_t end = names.find(';', start);
      // The last name has no semicolon after it. Taking the text's end makes start pass the size,
      // which ends the loop.
      if (end == std::string::npos) end = names.size();
      const std::string name = names.substr(start, end - start);
      // The order by rowid is fixed, so equal rows give equal text.
      dump += "\n" + name + ":" + qvtest::NativeRows(db_, "select * from \"" + name + "\" order by rowid");
      start = end + 1;
    }
    return dump;
  }
};

}  // namespace trtest
