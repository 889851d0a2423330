/*
 * Checks that Translate turns a Jet statement into the SQL that SQLite must run, or refuses it
 * with a message and a position. FakeSchema supplies column types from kTables and prepared values
 * for a Pivot, because the types decide how operators are rewritten. Results are compared as text
 * after Normalize, and no database is opened. Further tests cover result names and flags,
 * placeholder numbers, the size limit, and the type mapping and literal quoting that go with
 * translation.
 */
#include "foundation/jetsql/jet_translate.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using jetsql::ColumnInfo;
using jetsql::ColumnKind;

// Column lists of the tables the statements use: "name:TYPE ...", types as declared in SQLite.
const std::map<std::string, std::string> kTables = {
    {"SYSCSTAB", "Cs:LONG CsN:LONG CsNa:CHAR(200) CsVal:CHAR(200)"},
    {"SUBT", "CLAS:LONG KNO:CHAR(25) NA:CHAR(60) OP:CHAR(1) FZ:CHAR(1) FZN:CHAR(20)"},
    {"P0", "RN:LONG F:LONG MY:DOUBLE NU:DOUBLE T:CHAR(8) TT:CHAR(2) CER:CHAR(4) DZ:CHAR(20) MRY:CHAR(60) "
           "KNO:CHAR(25) MK:CHAR(1) OPNO:CHAR(3) LY:CHAR(1) BZ:CHAR(1)"},
    {"PM", "KNO:CHAR(25) KNO0:CHAR(25) KNO1:CHAR(25) KNO2:CHAR(25) KNO3:CHAR(25) KNO4:CHAR(25) DW:CHAR(25) "
           "JC:CHAR(1) F:LONG MY:DOUBLE NU:DOUBLE MK:CHAR(1) TT:CHAR(2) CER:CHAR(4) T:CHAR(8) MRY:CHAR(60) "
           "OPNO:CHAR(3) LY:CHAR(1) BZ:CHAR(1)"},
    {"PRG", "KNO:CHAR(25) NA:CHAR(60) UN:CHAR(20) PATH:CHAR(200)"},
    {"CKDW", "KNO:CHAR(25) NA:CHAR(60) PATH:CHAR(200)"},
    {"CERCLS", "CNO:CHAR(2) NA:CHAR(20)"},
    {"CERDIR", "CER:CHAR(4) TT:CHAR(2)"},
    {"WBR", "WNO:CHAR(2) T:CHAR(8) MY1:DOUBLE MY2:DOUBLE"},
    {"YSZB", "LB:CHAR(2) OP:CHAR(2) KNO0:CHAR(25) DH:CHAR(10) DM:CHAR(10) JC:CHAR(1) MY:DOUBLE TT:CHAR(2)"},
    {"YSZBDIR", "DH:CHAR(10) LB:CHAR(2) KNO0:CHAR(25)"},
    {"YSMONEY", "KTT:CHAR(2) CER:CHAR(4)"},
    {"YSBANK", "KNO:CHAR(25) NA:CHAR(60) JB:CHAR(1) DNO:CHAR(10) BKNA:CHAR(60) BKNO:CHAR(30)"},
    {"YSDEP", "WNO:CHAR(10)"},
    {"BBINFO6", "nNo:LONG sSubNo:CHAR(20) sNa:CHAR(60)"},
    {"BBINFO7", "nNo:LONG sSubNo:CHAR(20) sNa:CHAR(60) srptNo:CHAR(20)"},
    {"QVFORMLIST", "nOpen:LONG nFlag:LONG nForm:LONG"},
    {"QVLOG", "sOp:CHAR(20) sT:CHAR(20) sNote:CHAR(230) nTaskID:LONG nTask:LONG"},
    {"AUTCER", "F:LONG USINGSUB:CHAR(5)"},
    {"BMYS", "nForm:LONG bd0:DOUBLE bd1:DOUBLE bd3:DOUBLE"},
    {"AST", "KNO:CHAR(25) zy:DATETIME"},
};

// Gives the form of a table name used as a key: kTables is written in upper case, while statements
// spell SysCsTab or Subt. The cast is needed because toupper is undefined for negative values,
// which the bytes of a Chinese name become where char is signed.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Stands in for the database during translation. Column lists come from kTables and do not change
// after construction; the answer to a query is whatever the test has put into pivotValues,
// whatever the SQL asks. The SQL is recorded, so a test can check it afterwards.
class FakeSchema : public jetsql::Schema {
 public:
  // Splits each list at blanks and each entry at its colon. "KNO:CHAR(25)" becomes the name KNO
  // with the declared type CHAR(25), from which kind Text and size 25 follow. A type in kTables
  // must therefore not contain a blank.
  FakeSchema() {
    for (const auto& [table, spec] : kTables) {
      std::istringstream in(spec);
      std::string col;
      // Columns keep the order of the list, and that order is visible: "Select *" from CERCLS has
      // to give CNO before NA.
      auto& cols = tables_[table];
      while (in >> col) {
        ColumnInfo c;
        c.name = col.substr(0, col.find(':'));
        c.declaredType = col.substr(col.find(':') + 1);
        // The kind comes from the library's own mapping of declared types, so a fault there would
        // also show up in the statement cases. DeclaredTypesMapBackToJetKinds checks the mapping
        // by itself.
        c.kind = jetsql::KindOfDeclaredType(c.declaredType, &c.size);
        cols.push_back(c);
      }
    }
  }
  // Looks the table up without regard to ASCII case and returns null for one it does not know,
  // such as Nowhere in the refused texts. The pointer leads into tables_ and stays valid as long
  // as this object, since nothing is added after construction.
  const std::vector<ColumnInfo>* Columns(std::string_view table) override {
    auto it = tables_.find(Upper(std::string(table)));
    return it == tables_.end() ? nullptr : &it->second;
  }
  // Called while a Translate is still running, when it needs the values that a Pivot turns into
  // columns. The SQL is stored before anything else, so the order of the list is the order of the
  // calls.
  std::vector<std::optional<std::string>> QueryColumn(const std::string& sql) override {
    queries.push_back(sql);
    if (translateInside) {  // a database layer may translate again while answering
      jetsql::Translation t;
      jetsql::TranslateError err;
      // The inner call has its own functions, Like condition and result columns. If the two
      // translations shared any state, the outer statement would come out changed, and the test
      // that sets translateInside compares that statement in full.
      EXPECT_TRUE(jetsql::Translate("Select Trim(NA), Trim(KNO) From Subt Where KNO Like '1*'", this, {}, t, err));
    }
    return pivotValues;
  }
  // Off unless a test asks for it, so ordinary cases translate just once.
  bool translateInside = false;
  // The SQL of each QueryColumn call, in the order received.
  std::vector<std::string> queries;
  // One entry for each column a Pivot should produce; nullopt stands for a NULL in the data. The
  // default pair leads to the columns "01" and "02" in case U11 and in the result names.
  std::vector<std::optional<std::string>> pivotValues{std::string("01"), std::string("02")};

 private:
  // Keyed by upper-case table name; Columns hands out pointers to the values.
  std::map<std::string, std::vector<ColumnInfo>> tables_;
};

// Collapses blank runs outside literals and drops blanks next to ( ) , so that only the
// tokens and their order are compared.
std::string Normalize(const std::string& s) {
  std::string r;
  // Holds the quote character that opened the current literal, or 0 outside of one. The kind has
  // to be remembered, because a single quote inside a double-quoted name, as in "0'1", does not
  // end it.
  char quote = 0;
  bool blank = false;
  for (char c : s) {
    // Characters inside quotes are copied unchanged, so blanks in literals still count. A doubled
    // quote needs no case of its own: in 'it''s' the first of the two closes the literal and the
    // second opens it again at once, with nothing lost between.
    if (quote) {
      r += c;
      if (c == quote) quote = 0;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // The blank is only noted here and written when another token follows, so blanks at the end
      // of the text disappear.
      blank = true;
      continue;
    }
    // Looks at both neighbours of a possible blank: the character about to be written and the last
    // one written. That makes "VALUES ('1', '2')" and "VALUES('1','2')" the same text, while "a =
    // b" and "a=b" remain different.
    bool tight = c == '(' || c == ')' || c == ',' ||
                 (!r.empty() && (r.back() == '(' || r.back() == ')' || r.back() == ','));
    // At the start r is empty, so leading blanks are dropped too.
    if (blank && !r.empty() && !tight) r += ' ';
    blank = false;
    if (c == '\'' || c == '"') quote = c;
    r += c;
  }
  return r;
}

// Builds the long chain of Or conditions for the nesting limit.
std::string Repeated(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// Puts "; " between the statements, which is how the tables write a translation that has two, such
// as the CREATE TABLE and INSERT for a Select Into.
std::string Joined(const jetsql::Translation& t) {
  std::string r;
  for (const std::string& s : t.statements) r += (r.empty() ? "" : "; ") + s;
  return r;
}

// One statement and its expected translation. The expected text goes through Normalize as well, so
// its spacing is free, but letter case, quotes, parentheses and the places of COLLATE must match
// exactly.
struct Case {
  // Shown in the failure trace; it plays no part in the translation.
  const char* id;
  const char* jet;
  // Comparisons with a function result carry COLLATE JETTEXT, as in trim(CNO) COLLATE JETTEXT =
  // '记', because SQLite would compare such a result byte by byte. A plain column needs none, since
  // the tables declare the collation on the column itself, as case T08 shows.
  const char* sqlite;
  // Passed on as the option of the same name. The two cases that set it to false expect INSERT OR
  // IGNORE and UPDATE OR IGNORE, where rows that break a constraint are skipped; the others expect
  // the plain verbs.
  bool failOnError = true;
};

// Statements the program and users send, and what SQLite must run.
const Case kCases[] = {
    {"T01", "Select Cs,CsN,Rtrim(CsNa),Rtrim(CsVal) From SysCsTab Where Cs=9007 And CsN=1",
     "SELECT Cs, CsN, rtrim(CsNa) AS Expr1002, rtrim(CsVal) AS Expr1003 FROM SysCsTab WHERE Cs = 9007 AND CsN = 1"},
    {"T02", "Select iif(Count(*)>0,Max(CsN),0) From SysCsTab Where Cs=9005",
     "SELECT iif(count(*) > 0, max(CsN), 0) AS Expr1000 FROM SysCsTab WHERE Cs = 9005"},
    {"T03", "Select Count(*) From SysCsTab Where CS=4 And Len(RTrim(CsVal))=8",
     "SELECT count(*) AS Expr1000 FROM SysCsTab WHERE CS = 4 AND jet_len(rtrim(CsVal)) = 8"},
    {"T04", "Select Count(*) From SysCsTab Where CS=4 And Trim(CsVal)<='20240301'",
     "SELECT count(*) AS Expr1000 FROM SysCsTab WHERE CS = 4 AND trim(CsVal) COLLATE JETTEXT <= '20240301'"},
    {"T05", "Select CLAS,KNO,NA From Subt Where KNO Like '1001-*' And  CLAS=2 Order By Val(Rtrim(Mid(Mid(KNO,6),1,iif(Instr(1,Mid(KNO,6),'-',0)>0,Instr(1,Mid(KNO,6),'-',0),1000)-1)))",
     "SELECT CLAS, KNO, NA FROM Subt WHERE jet_like(KNO, '1001-*') AND CLAS = 2 ORDER BY jet_val(rtrim(jet_mid(jet_mid(KNO, 6), 1, iif(jet_instr(1, jet_mid(KNO, 6), '-', 0) > 0, jet_instr(1, jet_mid(KNO, 6), '-', 0), 1000) - 1)))"},
    {"T06", "Select iif(Count(*)>0,Max(val(Mid(Trim(KNO),6))),0) From Subt Where KNO Like '1001-*' And  CLAS=2",
     "SELECT iif(count(*) > 0, max(jet_val(jet_mid(trim(KNO), 6))), 0) AS Expr1000 FROM Subt WHERE jet_like(KNO, '1001-*') AND CLAS = 2"},
    {"T07", "Update Subt Set CLAS=CLAS+(0),KNO='1002'+Mid(KNO,5) Where (KNO='1001' Or KNO Like '1001-*')",
     "UPDATE Subt SET CLAS = CLAS + (0), KNO = '1002' || jet_mid(KNO, 5) WHERE (KNO = '1001' OR jet_like(KNO, '1001-*'))"},
    {"T08", "CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,\t\t\tCSNA CHAR(200),CSVAL CHAR(200))",
     "CREATE TABLE SYSCSTAB(CS LONG, CSN LONG, CSNA CHAR(200) COLLATE JETTEXT CHECK (jet_gbklen(CSNA) <= 200), CSVAL CHAR(200) COLLATE JETTEXT CHECK (jet_gbklen(CSVAL) <= 200))"},
    {"T09", "CREATE Index SYSCSTAB On SysCsTab(CS)",
     "CREATE INDEX \"SysCsTab__SYSCSTAB\" ON SysCsTab(CS)"},
    {"T10", "Alter Table P0 Add OPNO Char(3)",
     "ALTER TABLE P0 ADD COLUMN OPNO CHAR(3) COLLATE JETTEXT CHECK (jet_gbklen(OPNO) <= 3)"},
    {"T11", "Drop Index PM3 On PM",
     "DROP INDEX \"PM__PM3\""},
    {"T12", "Alter Table PM Drop Column DW",
     "ALTER TABLE PM DROP COLUMN DW"},
    {"T13", "Insert Into PRG(KNO,NA,UN,Path) \t\tSelect '9'+KNO,NA,'',Path From CKDW",
     "INSERT INTO PRG(KNO, NA, UN, Path) SELECT '9' || KNO, NA, '', Path FROM CKDW"},
    {"T14", "Update PM Set KNO2='',KNO3='',KNO4=iif(DW='','','9'+DW)",
     "UPDATE PM SET KNO2 = '', KNO3 = '', KNO4 = iif(DW = '', '', '9' || DW)"},
    {"T15", "Select Count(*) From PM Where KNO0 Like '9*' Or KNO1 Like '9*'",
     "SELECT count(*) AS Expr1000 FROM PM WHERE jet_like(KNO0, '9*') OR jet_like(KNO1, '9*')"},
    {"T16", "Update PRG Set KNO='3'+Mid(KNO,2,15) Where KNO Like '9*'",
     "UPDATE PRG SET KNO = '3' || jet_mid(KNO, 2, 15) WHERE jet_like(KNO, '9*')"},
    {"T17", "Select iif(Count(*)>0,Sum(f*MY),0) From P0 Where Mk = '4' And (KNO='101' Or KNO Like '101-*') And ((TT>='01' AND TT<='03')) AND CER<>''",
     "SELECT iif(count(*) > 0, sum(f * MY), 0) AS Expr1000 FROM P0 WHERE Mk = '4' AND (KNO = '101' OR jet_like(KNO, '101-*')) AND ((TT >= '01' AND TT <= '03')) AND CER <> ''"},
    {"T18", "Select Distinct Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(KNO2),Rtrim(KNO3),Rtrim(KNO4) \t\tFrom PM WHERE MK = '4' AND ((TT>='01' AND TT<='03'))",
     "SELECT DISTINCT rtrim(KNO) COLLATE JETTEXT AS Expr1000, rtrim(KNO0) COLLATE JETTEXT AS Expr1001, rtrim(KNO1) COLLATE JETTEXT AS Expr1002, rtrim(KNO2) COLLATE JETTEXT AS Expr1003, rtrim(KNO3) COLLATE JETTEXT AS Expr1004, rtrim(KNO4) COLLATE JETTEXT AS Expr1005 FROM PM WHERE MK = '4' AND ((TT >= '01' AND TT <= '03'))"},
    {"T19", "Select iif(Count(*)>0,Sum((abs(F)-(1*F))*MY)/2,0) From P0 Where KNO='101' And F=-1 And TT='01' And Cer='A001'",
     "SELECT iif(count(*) > 0, jet_div(sum((abs(F) - (1 * F)) * MY), 2), 0) AS Expr1000 FROM P0 WHERE KNO = '101' AND F = -1 AND TT = '01' AND Cer = 'A001'"},
    {"T20", "Select F,sum(iif(Cer='',MY,0)),sum(iif(Cer='',NU,0)),sum(iif(Cer='',0,MY)),sum(iif(Cer='',0,NU)),rtrim(TT) From P0 Where KNO='101' And MK='4' Group By TT,F Order By TT,F",
     "SELECT F, sum(iif(Cer = '', MY, 0)) AS Expr1001, sum(iif(Cer = '', NU, 0)) AS Expr1002, sum(iif(Cer = '', 0, MY)) AS Expr1003, sum(iif(Cer = '', 0, NU)) AS Expr1004, rtrim(TT) AS Expr1005 FROM P0 WHERE KNO = '101' AND MK = '4' GROUP BY TT, F ORDER BY TT, F"},
    {"T21", "Select RTrim(NA) From CerCls Where Trim(CNO)='记'",
     "SELECT rtrim(NA) AS Expr1000 FROM CerCls WHERE trim(CNO) COLLATE JETTEXT = '记'"},
    {"T22", "SELECT RTrim(CNo) FROM CerCls Where 'B012' Like Trim(CNo)+'*' Order By CNo",
     "SELECT rtrim(CNo) AS Expr1000 FROM CerCls WHERE jet_like('B012', trim(CNo) || '*') ORDER BY CNo"},
    {"T23", "Update CerDir Set CER='收'+Right(CER,Len(CER)-2) Where Left(Trim(CER),2)='记'",
     "UPDATE CerDir SET CER = '收' || jet_right(CER, jet_len(CER) - 2) WHERE jet_left(trim(CER), 2) COLLATE JETTEXT = '记'"},
    {"T24", "Select Rtrim(Max(T)),Count(*) From Wbr Where WNO='01' And T<='20240315'",
     "SELECT rtrim(max(T)) AS Expr1000, count(*) AS Expr1001 FROM Wbr WHERE WNO = '01' AND T <= '20240315'"},
    {"T25", "Select iif(My1=0,0,My2/My1) From Wbr Where WNO='01' And T='20240301'",
     "SELECT iif(My1 = 0, 0, jet_div(My2, My1)) AS Expr1000 FROM Wbr WHERE WNO = '01' AND T = '20240301'"},
    {"T26", "Select iif(Count(*)>0,Max(Val(Right(CER,3))),0) From Cerdir Where TT='03' And Cer Like 'A*'",
     "SELECT iif(count(*) > 0, max(jet_val(jet_right(CER, 3))), 0) AS Expr1000 FROM Cerdir WHERE TT = '03' AND jet_like(Cer, 'A*')"},
    {"T27", "Select F,MY,NU From P0 Where KNO='1001' And strcomp(CER,'    ',0)=0",
     "SELECT F, MY, NU FROM P0 WHERE KNO = '1001' AND jet_strcomp(CER, '    ', 0) = 0"},
    {"T28", "Select KNO,F*MY,F*NU From P0 Where  (KNO='1001' Or KNO Like '1001-*') And strcomp(CER,'    ',0)=0 Order By KNO",
     "SELECT KNO, F * MY AS Expr1001, F * NU AS Expr1002 FROM P0 WHERE (KNO = '1001' OR jet_like(KNO, '1001-*')) AND jet_strcomp(CER, '    ', 0) = 0 ORDER BY KNO"},
    {"T29", "Select Count(*) From CerDir Where strcomp(LEFT(CER,1),'A',0)=0",
     "SELECT count(*) AS Expr1000 FROM CerDir WHERE jet_strcomp(jet_left(CER, 1), 'A', 0) = 0"},
    {"T30", "Update P0 Set Opno='102' Where CER='' And (Opno='' Or Opno=NULL)",
     "UPDATE P0 SET Opno = '102' WHERE CER = '' AND (Opno = '' OR Opno = NULL)"},
    {"T31", "select T,Trim(CER),MRY+'\t'+CER,0.5*(1+F)*MY,0.5*(1-F)*MY,TT,OPNO From P0 Where KNO='101' And CER<>'' And TT>='01' And TT<='03' Order By T,CER,Rn",
     "SELECT T, trim(CER) AS Expr1001, MRY || '\t' || CER AS Expr1002, 0.5 * (1 + F) * MY AS Expr1003, 0.5 * (1 - F) * MY AS Expr1004, TT, OPNO FROM P0 WHERE KNO = '101' AND CER <> '' AND TT >= '01' AND TT <= '03' ORDER BY T, CER, Rn"},
    {"T32", "Select TT,0.5*Sum((1+F)*MY*ABS(iif(CER='',0,1))),0.5*Sum((1-F)*MY*ABS(iif(CER='',0,1))),Sum(F*MY) From P0 Where KNO='101' And (TT>'01' Or (TT='01' And CER<>'')) And TT<='03' GROUP BY TT ORDER BY TT",
     "SELECT TT, 0.5 * sum((1 + F) * MY * abs(iif(CER = '', 0, 1))) AS Expr1001, 0.5 * sum((1 - F) * MY * abs(iif(CER = '', 0, 1))) AS Expr1002, sum(F * MY) AS Expr1003 FROM P0 WHERE KNO = '101' AND (TT > '01' OR (TT = '01' AND CER <> '')) AND TT <= '03' GROUP BY TT ORDER BY TT"},
    {"T33", "Select Trim(Left(KNO,5+Iif(Instr(MId(KNO,6),'-')>0,Instr(MId(KNO,6),'-')-1,Len(MId(KNO,6))))),F,Sum(MY),Sum(NU) From P0,SysCsTab Where KNO Like '1001-*' And TT=CsVal And CER=CsNa And Cs=2000 Group By Trim(Left(KNO,5+Iif(Instr(MId(KNO,6),'-')>0,Instr(MId(KNO,6),'-')-1,Len(MId(KNO,6))))),F Order By Val(Mid(Trim(Left(KNO,5+Iif(Instr(MId(KNO,6),'-')>0,Instr(MId(KNO,6),'-')-1,Len(MId(KNO,6))))),6)),-F",
     "SELECT trim(jet_left(KNO, 5 + iif(jet_instr(jet_mid(KNO, 6), '-') > 0, jet_instr(jet_mid(KNO, 6), '-') - 1, jet_len(jet_mid(KNO, 6))))) AS Expr1000, F, sum(MY) AS Expr1002, sum(NU) AS Expr1003 FROM P0, SysCsTab WHERE jet_like(KNO, '1001-*') AND TT = CsVal AND CER = CsNa AND Cs = 2000 GROUP BY trim(jet_left(KNO, 5 + iif(jet_instr(jet_mid(KNO, 6), '-') > 0, jet_instr(jet_mid(KNO, 6), '-') - 1, jet_len(jet_mid(KNO, 6))))) COLLATE JETTEXT, F ORDER BY jet_val(jet_mid(trim(jet_left(KNO, 5 + iif(jet_instr(jet_mid(KNO, 6), '-') > 0, jet_instr(jet_mid(KNO, 6), '-') - 1, jet_len(jet_mid(KNO, 6))))), 6)), -F"},
    {"T34", "Delete From P0 Where Cer='' And KNO In (Select KNO From Subt \t\tWhere OP='a')",
     "DELETE FROM P0 WHERE Cer = '' AND KNO IN (SELECT KNO FROM Subt WHERE OP = 'a')"},
    {"T35", "Insert Into P0(RN,F,MY,NU,T,TT,Cer,DZ,Mry,KNO,Mk,Opno,LY,bz) \t\tSelect 0,F,sum(MY),0,Max(T),TT,Cer,'',Max(Mry),'1001',Max(Mk),Max(Opno),Max(LY),Max(bz) From PM \t\tWhere KNO='1001' And JC='0' Group By TT,Cer,F",
     "INSERT INTO P0(RN, F, MY, NU, T, TT, Cer, DZ, Mry, KNO, Mk, Opno, LY, bz) SELECT 0, F, sum(MY), 0, max(T), TT, Cer, '', max(Mry), '1001', max(Mk), max(Opno), max(LY), max(bz) FROM PM WHERE KNO = '1001' AND JC = '0' GROUP BY TT, Cer, F"},
    {"T36", "Select iif(Count(*)>0,sum(iif(LB='11',1,-1)*MY),0) From YsZb Where \t\t\tLB Like '1?*' And KNO0='20101' And DH<>'02001' And (DH='02001' Or DM='02001') And Jc='0'",
     "SELECT iif(count(*) > 0, sum(iif(LB = '11', 1, -1) * MY), 0) AS Expr1000 FROM YsZb WHERE jet_like(LB, '1?*') AND KNO0 = '20101' AND DH <> '02001' AND (DH = '02001' OR DM = '02001') AND Jc = '0'"},
    {"T37", "Select Count(*) From PM Where Jc='0' And Cer<>'' And KNO='101' And KNO4='9001' And Rtrim(TT)+Rtrim(Cer) Not In(Select Rtrim(KTT)+Rtrim(Cer) From YsMoney)",
     "SELECT count(*) AS Expr1000 FROM PM WHERE Jc = '0' AND Cer <> '' AND KNO = '101' AND KNO4 = '9001' AND (rtrim(TT) || rtrim(Cer)) COLLATE JETTEXT NOT IN (SELECT rtrim(KTT) || rtrim(Cer) FROM YsMoney)"},
    {"T38", "Select Rtrim(KNO),Rtrim(NA),Rtrim(jb) From YsBank Order By jb='2',jb='3',jb<>'4',DNO,jb desc,NA,BKNA,BKNO",
     "SELECT rtrim(KNO) AS Expr1000, rtrim(NA) AS Expr1001, rtrim(jb) AS Expr1002 FROM YsBank ORDER BY -(jb = '2'), -(jb = '3'), -(jb <> '4'), DNO, jb DESC, NA, BKNA, BKNO"},
    {"T39", "Select iif(Count(*)>0,Max(DH)+'-'+Min(DH),'') From YsZbDir Where DH Like '02*'",
     "SELECT iif(count(*) > 0, max(DH) || '-' || min(DH), '') AS Expr1000 FROM YsZbDir WHERE jet_like(DH, '02*')"},
    {"T40", "Update YsZbDir Set LB=Left(LB,1)+Left(LB,1) Where Left(KNO0,1)>='3' And Left(LB,1)>='1'",
     "UPDATE YsZbDir SET LB = jet_left(LB, 1) || jet_left(LB, 1) WHERE jet_left(KNO0, 1) COLLATE JETTEXT >= '3' AND jet_left(LB, 1) COLLATE JETTEXT >= '1'"},
    {"T41", "Update YsZb Set JC=iif(DH='','1','0')",
     "UPDATE YsZb SET JC = iif(DH = '', '1', '0')"},
    {"T42", "Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Select distinct 9134,0,'',WNO From YsDep",
     "INSERT INTO SysCsTab(Cs, CsN, CsNa, CsVal) SELECT DISTINCT 9134, 0, '', WNO FROM YsDep"},
    {"T43", "Select Distinct distinct sSubNo From bbInfo6 Where nNo=3",
     "SELECT DISTINCT sSubNo FROM bbInfo6 WHERE nNo = 3"},
    {"T44", "Update QvFormList Set nOpen = 0 WHERE nFlag=2 AND nForm!=5",
     "UPDATE QvFormList SET nOpen = 0 WHERE nFlag = 2 AND nForm <> 5"},
    {"T45", "Select nNo,rtrim(sSubNo),rtrim(sNa),rtrim(srptNo) From bbInfo7 Where nNo=3 And sSubNo <>'' And sSubNo Not Like '*\\*' Order by val(sSubNo)",
     "SELECT nNo, rtrim(sSubNo) AS Expr1001, rtrim(sNa) AS Expr1002, rtrim(srptNo) AS Expr1003 FROM bbInfo7 WHERE nNo = 3 AND sSubNo <> '' AND NOT jet_like(sSubNo, '*\\*') ORDER BY jet_val(sSubNo)"},
    {"T46", "Update bbInfo6 Set sSubNo='2'+Mid(sSubNo,2,15) Where nNo=3 And (sSubNo='1' Or sSubNo Like '1\\*')",
     "UPDATE bbInfo6 SET sSubNo = '2' || jet_mid(sSubNo, 2, 15) WHERE nNo = 3 AND (sSubNo = '1' OR jet_like(sSubNo, '1\\*'))"},
    {"T47", "SELECT RTrim(sOp),RTrim(sT),RTrim(sNote),nTaskID From QvLog \t\tWhere nTask = 7 Order By sT,-1*nTaskID",
     "SELECT rtrim(sOp) AS Expr1000, rtrim(sT) AS Expr1001, rtrim(sNote) AS Expr1002, nTaskID FROM QvLog WHERE nTask = 7 ORDER BY sT, -1 * nTaskID"},
    {"T48", "Insert Into P0(TT,T,CER,RN,DZ,MRY,KNO,OPNO,F,MY,NU,MK,LY,bz) Values('01','20240101',\t\t\t'',0,'','上年结转','101','',1,1234.50,0.000000,'4','0','0')",
     "INSERT INTO P0(TT, T, CER, RN, DZ, MRY, KNO, OPNO, F, MY, NU, MK, LY, bz) VALUES('01', '20240101', '', 0, '', '上年结转', '101', '', 1, 1234.50, 0.000000, '4', '0', '0')"},
    {"T49", "Insert Into CerCls(CNO,NA) Values ('ABC','现金')",
     "INSERT OR IGNORE INTO CerCls(CNO, NA) VALUES ('ABC', '现金')", false},
    {"T50", "Select Count(*) From Subt Where KNO Like '101' Or KNO Like '101-*'",
     "SELECT count(*) AS Expr1000 FROM Subt WHERE jet_like(KNO, '101') OR jet_like(KNO, '101-*')"},
    {"T51", "Select Count(*),Sum(f*My),Sum(f*Nu) From P0 Where Trim(KNO)='101' And TT<='03' And Mk='4'",
     "SELECT count(*) AS Expr1000, sum(f * My) AS Expr1001, sum(f * Nu) AS Expr1002 FROM P0 WHERE trim(KNO) COLLATE JETTEXT = '101' AND TT <= '03' AND Mk = '4'"},
    {"T52", "Update AUTCER Set F=F/2,USINGSUB='11111' Where abs(F)=2",
     "UPDATE AUTCER SET F = jet_div(F, 2), USINGSUB = '11111' WHERE abs(F) = 2"},
    {"T53", "Select iif(Count(*)>0,sum(iif(nForm=235,bd0+bd3,0)+iif(nForm=236,bd1,0)),0) From BmYs Where nForm=235",
     "SELECT iif(count(*) > 0, sum(iif(nForm = 235, bd0 + bd3, 0) + iif(nForm = 236, bd1, 0)), 0) AS Expr1000 FROM BmYs WHERE nForm = 235"},
    {"T54", "Select Sum(f*my),Sum(f*nu),Rtrim(KNO1) From PM \t\tWhere JC='0' And Cer='' And KNO='101' And KNO1 Like '3*' Group By Rtrim(KNO1)",
     "SELECT sum(f * my) AS Expr1000, sum(f * nu) AS Expr1001, rtrim(KNO1) AS Expr1002 FROM PM WHERE JC = '0' AND Cer = '' AND KNO = '101' AND jet_like(KNO1, '3*') GROUP BY rtrim(KNO1) COLLATE JETTEXT"},
    {"T55", "Select Sum(my),Rtrim(KNO0),lb+op From YsZb Where TT<='03' Group By Rtrim(KNO0),lb+op",
     "SELECT sum(my) AS Expr1000, rtrim(KNO0) AS Expr1001, lb || op AS Expr1002 FROM YsZb WHERE TT <= '03' GROUP BY rtrim(KNO0) COLLATE JETTEXT, (lb || op) COLLATE JETTEXT"},
    {"U01", "Select Top 2 KNO,MY From P0 Order By MY Desc",
     "SELECT KNO, MY FROM (SELECT KNO, MY, rank() OVER (ORDER BY MY DESC) AS jet_rank FROM P0) WHERE jet_rank <= 2 ORDER BY MY DESC"},
    {"U02", "Select DistinctRow KNO From P0",
     "SELECT KNO FROM P0"},
    {"U03", "Delete * From P0 Where MK<>'4'",
     "DELETE FROM P0 WHERE MK <> '4'"},
    {"U04", "Update P0 Inner Join Subt On P0.KNO=Subt.KNO Set P0.DZ=Subt.FZN Where Subt.FZ='1'",
     "UPDATE P0 SET DZ = Subt.FZN FROM Subt WHERE (P0.KNO = Subt.KNO) AND (Subt.FZ = '1')"},
    {"U05", "Delete P0.* From P0 Inner Join Subt On P0.KNO=Subt.KNO Where Subt.OP='a'",
     "DELETE FROM P0 WHERE rowid IN (SELECT P0.rowid FROM P0 INNER JOIN Subt ON P0.KNO = Subt.KNO WHERE Subt.OP = 'a')"},
    {"U06", "Select KNO,Sum(MY) As S Into T9 From P0 Group By KNO",
     "CREATE TABLE T9(KNO CHAR(25) COLLATE JETTEXT CHECK (jet_gbklen(KNO) <= 25), S DOUBLE); INSERT INTO T9(KNO, S) SELECT KNO, sum(MY) AS S FROM P0 GROUP BY KNO"},
    {"U07", "Select KNO From Subt Where NA=\"现金\"",
     "SELECT KNO FROM Subt WHERE NA = '现金'"},
    {"U08", "Select KNO From AST Where zy>=#2024-03-01#",
     "SELECT KNO FROM AST WHERE zy >= 45352.0"},
    {"U09", "Select MY Mod 3, MY \\ 3, KNO & '-' & MRY From P0",
     "SELECT jet_mod(MY, 3) AS Expr1000, jet_idiv(MY, 3) AS Expr1001, jet_cat(jet_cat(KNO, '-'), MRY) AS Expr1002 FROM P0"},
    {"U10", "Select IsNull(OPNO), Not (F=1), True From P0",
     "SELECT -(OPNO IS NULL) AS Expr1000, -(NOT (F = 1)) AS Expr1001, -1 AS Expr1002 FROM P0"},
    {"U11", "Transform Sum(MY) Select KNO From P0 Group By KNO Pivot TT",
     "SELECT KNO, sum(iif(TT = '01', MY, NULL)) AS \"01\", sum(iif(TT = '02', MY, NULL)) AS \"02\" FROM P0 GROUP BY KNO"},
    {"U12", "Select Format(MY,'0.00'), Str(F), CLng(MY), Int(MY), Log(MY) From P0",
     "SELECT jet_format(MY, '0.00') AS Expr1000, jet_str(F) AS Expr1001, jet_clng(MY) AS Expr1002, jet_int(MY) AS Expr1003, jet_log(MY) AS Expr1004 FROM P0"},
    // Rewrites and quoting that user SQL can reach.
    {"X01", "Select Top 5 KNO From P0", "SELECT KNO FROM P0 LIMIT 5"},
    {"X02", "Select Top 10 Percent KNO From P0 Order By MY",
     "SELECT KNO FROM (SELECT KNO, rank() OVER (ORDER BY MY) AS jet_rank, count(*) OVER () AS jet_count, "
     "MY AS jet_key1 FROM P0) WHERE (jet_rank - 1) * 100 < 10 * jet_count ORDER BY jet_key1"},
    {"X03", "Update P0 Set MY=1 Where KNO='a'", "UPDATE OR IGNORE P0 SET MY = 1 WHERE KNO = 'a'", false},
    {"X04", "Select [KNO], P0!TT From [P0] Where [Order]='x' And [金 额]=1",
     "SELECT KNO, P0.TT FROM P0 WHERE \"Order\" = 'x' AND \"金 额\" = 1"},
    {"X05", "Select &H10, &HFFFF, &O17, True, No From P0",
     "SELECT 16 AS Expr1000, -1 AS Expr1001, 15 AS Expr1002, -1 AS Expr1003, 0 AS Expr1004 FROM P0"},
    {"X06", "Select Not F, Sum(MY>0), KNO As [Code No] From P0 Where Opno Is Null And Not (MY>1)",
     "SELECT jet_not(F) AS Expr1000, sum(-(MY > 0)) AS Expr1001, KNO AS \"Code No\" FROM P0 "
     "WHERE Opno IS NULL AND NOT (MY > 1)"},
    {"X07", "Select 'Select * From x'+KNO, 'it''s' From P0 Where Trim(KNO) In ('1','2') And MY Between 1 And 2",
     "SELECT 'Select * From x' || KNO AS Expr1000, 'it''s' AS Expr1001 FROM P0 "
     "WHERE trim(KNO) COLLATE JETTEXT IN ('1', '2') AND MY BETWEEN 1 AND 2"},
    {"X08", "Select Nz(MY,0), Choose(F,'a','b'), Switch(F=1,'x',F=2,'y'), MY^2, -MY^2 From P0",
     "SELECT coalesce(MY, 0) AS Expr1000, CASE F WHEN 1 THEN 'a' WHEN 2 THEN 'b' END AS Expr1001, "
     "CASE WHEN F = 1 THEN 'x' WHEN F = 2 THEN 'y' END AS Expr1002, jet_pow(MY, 2) AS Expr1003, "
     "-jet_pow(MY, 2) AS Expr1004 FROM P0"},
    {"X09", "Create Table T2(A Text, B Memo, C Bit, D Counter, E Currency, F DateTime, G Short Not Null, "
            "Constraint PK Primary Key (A))",
     "CREATE TABLE T2(A CHAR(255) COLLATE JETTEXT CHECK (jet_gbklen(A) <= 255) NOT NULL, B LONGTEXT COLLATE JETTEXT, "
     "C BIT NOT NULL DEFAULT 0, D INTEGER PRIMARY KEY AUTOINCREMENT, E CURRENCY, F DATETIME, "
     "G SHORT NOT NULL, CONSTRAINT PK UNIQUE (A))"},
    {"X24", "Create Table T3(A Char(10) Not Null Primary Key, B Long References P0 (RN), C Short Default 3)",
     "CREATE TABLE T3(A CHAR(10) COLLATE JETTEXT CHECK (jet_gbklen(A) <= 10) NOT NULL PRIMARY KEY, "
     "B LONG REFERENCES P0(RN), C SHORT DEFAULT (3))"},
    {"X10", "Create Unique Index K On P0(KNO, TT Desc) With Ignore Null",
     "CREATE UNIQUE INDEX \"P0__K\" ON P0(KNO, TT DESC) WHERE KNO IS NOT NULL AND TT IS NOT NULL"},
    {"X11", "Select KNO From AST Where zy<#3/1/2024 12:00# Or zy>#12:00 PM#",
     "SELECT KNO FROM AST WHERE zy < 45352.5 OR zy > 0.5"},
    {"X12", "Select P0.KNO From (P0 Inner Join Subt On P0.KNO=Subt.KNO) Left Join PM On PM.KNO=P0.KNO",
     "SELECT P0.KNO FROM (P0 INNER JOIN Subt ON P0.KNO = Subt.KNO) LEFT JOIN PM ON PM.KNO = P0.KNO"},
    {"X13", "Select KNO From P0 Union All Select KNO From PM Order By KNO;  ",
     "SELECT KNO FROM P0 UNION ALL SELECT KNO FROM PM ORDER BY KNO"},
    {"X14", "Select Max(Trim(KNO)), Count(Distinct TT) From P0 Group By MY Order By Trim(MRY) Desc",
     "SELECT max(trim(KNO) COLLATE JETTEXT) AS Expr1000, count(DISTINCT TT) AS Expr1001 FROM P0 "
     "GROUP BY MY ORDER BY trim(MRY) COLLATE JETTEXT DESC"},
    {"X15", "Select KNO+(MY*2), (KNO+MRY)*2, Trim(KNO)+MRY=Trim(MRY) From P0",
     "SELECT jet_add(KNO, (MY * 2)) AS Expr1000, (KNO || MRY) * 2 AS Expr1001, "
     "-((trim(KNO) || MRY) COLLATE JETTEXT = trim(MRY)) AS Expr1002 FROM P0"},
    {"X16", "Select * From P0 Where Exists (Select * From Subt Where Subt.KNO=P0.KNO) And MY=(Select Max(MY) From PM)",
     "SELECT * FROM P0 WHERE EXISTS (SELECT * FROM Subt WHERE Subt.KNO = P0.KNO) AND MY = (SELECT max(MY) FROM PM)"},
    {"X17", "Drop Table P0", "DROP TABLE P0"},
    {"X18", "Select Left$(KNO,2), Mid(\"a\"\"b'c\",1) From P0",
     "SELECT jet_left(KNO, 2) AS Expr1000, jet_mid('a\"b''c', 1) AS Expr1001 FROM P0"},
    {"X19", "Select Top 2 * From CerCls Order By NA",
     "SELECT CNO, NA FROM (SELECT *, rank() OVER (ORDER BY NA) AS jet_rank FROM CerCls) WHERE jet_rank <= 2 "
     "ORDER BY NA"},
    {"X20", "Select Distinct Top 2 KNO, TT From P0 Order By TT Desc",
     "SELECT KNO, TT FROM (SELECT *, rank() OVER (ORDER BY TT DESC) AS jet_rank FROM "
     "(SELECT DISTINCT KNO, TT FROM P0)) WHERE jet_rank <= 2 ORDER BY TT DESC"},
    {"X22", "Transform Max(MRY) Select KNO From P0 Group By KNO Pivot TT In ('01', \"0'2\", Null)",
     "SELECT KNO, max(iif(TT = '01', MRY, NULL) COLLATE JETTEXT) AS \"01\", "
     "max(iif(TT = '0''2', MRY, NULL) COLLATE JETTEXT) AS \"0'2\", "
     "max(iif(TT IS NULL, MRY, NULL) COLLATE JETTEXT) AS \"<>\" FROM P0 GROUP BY KNO"},
    {"X23", "Select KNO From P0 Where KNO Like \"1*\" And Not KNO Like '2*' Or KNO Not In ('3')",
     "SELECT KNO FROM P0 WHERE jet_like(KNO, '1*') AND NOT jet_like(KNO, '2*') OR KNO NOT IN ('3')"},
    {"X25", "Select KNO, Count(*) From P0 Group By KNO, 1 Order By 1, True, KNO",
     "SELECT KNO, count(*) AS Expr1001 FROM P0 GROUP BY KNO, 1 + 0 ORDER BY 1 + 0, -1 + 0, KNO"},
    {"X21", "Delete From P0 Where Not Exists (Select 1 From Subt Where Subt.KNO=P0.KNO)",
     "DELETE FROM P0 WHERE NOT EXISTS (SELECT 1 FROM Subt WHERE Subt.KNO = P0.KNO)"},
    // And / Or / Not of numbers are bitwise; of truth values, and as conditions with a
    // truth value on one side, they stay the engine's logic.
    {"X26", "Select F And 3, F Or MY, Not MY, (F=1) And MY, (F=1) Or (MY>1) From P0 Where F And 3",
     "SELECT jet_and(F, 3) AS Expr1000, jet_or(F, MY) AS Expr1001, jet_not(MY) AS Expr1002, "
     "jet_and(-(F = 1), MY) AS Expr1003, -((F = 1) OR (MY > 1)) AS Expr1004 FROM P0 WHERE jet_and(F, 3)"},
    {"X27", "Select KNO From P0 Where F=1 And MY Or MY>5 And Not (F=2) Or F Or iif(F And MY, 1, 0) = 1",
     "SELECT KNO FROM P0 WHERE F = 1 AND MY OR MY > 5 AND NOT (F = 2) OR F OR iif(jet_and(F, MY), 1, 0) = 1"},
};

// Translates each entry of kCases on its own. A computed column without a name is called Expr plus
// 1000 plus its position from zero, so the third and fourth columns of T01 become Expr1002 and
// Expr1003, after two plain columns that keep their names.
TEST(JetTranslate, Statements) {
  // The column types settle what + means. In T07 CLAS is LONG, so the sum stays a +, while KNO is
  // CHAR and '1002'+Mid(KNO,5) becomes ||. In X15 a text meets a number, and the choice moves into
  // jet_add at run time.
  FakeSchema schema;
  // Truth values are another rule the cases share: SQLite gives 1 for true and Jet -1, so a
  // comparison used as a value is negated, as in -(F = 1), but a comparison used as a condition is
  // left alone. Bare numbers in Group By and Order By get + 0 in X25, because SQLite would read 1
  // as the first column.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    // New options for each case, so a false from one entry does not carry over to the next.
    jetsql::TranslateOptions options;
    options.failOnError = c.failOnError;
    jetsql::Translation t;
    jetsql::TranslateError err;
    // A refusal ends the whole test here, and the entries after it are not tried; the trace names
    // the one that failed.
    ASSERT_TRUE(jetsql::Translate(c.jet, &schema, options, t, err)) << err.message << " at " << err.position;
    // Top is expected with rank(), which keeps ties at the border: two rows sharing second place
    // both stay. For Top 10 Percent of 25 rows the condition (jet_rank - 1) * 100 < 250 lets ranks
    // 1 to 3 through, since rank 3 gives 200 and rank 4 gives 300.
    EXPECT_EQ(Normalize(Joined(t)), Normalize(c.sqlite));
  }
}

// Shows what is lost without column types. With the schema, case T55 turns the same lb+op into lb
// || op with a collation; here it has to be jet_add, and without a collation, as the result may be
// a number. Rtrim gives a text whatever its argument, so its group key keeps COLLATE JETTEXT.
TEST(JetTranslate, WithoutSchemaPlusOfUnknownOperandsIsDecidedAtRunTime) {
  jetsql::Translation t;
  jetsql::TranslateError err;
  ASSERT_TRUE(jetsql::Translate(
      "Select Sum(my),Rtrim(KNO0),lb+op From YsZb Where TT<='03' Group By Rtrim(KNO0),lb+op", nullptr, {}, t, err));
  EXPECT_EQ(Normalize(Joined(t)),
            Normalize("SELECT sum(my) AS Expr1000, rtrim(KNO0) AS Expr1001, jet_add(lb, op) AS Expr1002 FROM YsZb "
                      "WHERE TT <= '03' GROUP BY rtrim(KNO0) COLLATE JETTEXT, jet_add(lb, op)"));
}

// Checks what a translation reports besides its SQL: the names of the result columns, whether it
// only reads, and whether it changes the schema.
TEST(JetTranslate, ResultNamesAndFlags) {
  FakeSchema schema;
  struct Expect {
    const char* jet;
    // Names as the caller of the Jet statement sees them, without table prefix: S.KNO is reported
    // as KNO. Statements that return no rows have none.
    std::vector<std::string> names;
    // True in this table just for the Select and Transform statements that return rows; a Select
    // Into writes and is not among them.
    bool readOnly;
    // Not simply the opposite of readOnly: an Insert or a Delete has both flags false, because it
    // changes rows but no table definition.
    bool changesSchema;
  };
  // The star is expanded from the schema, so "*, Count(*) As N" on CerCls gives CNO, NA and N. The
  // Alter names DW, which P0 does not have in kTables, and still translates: the existence of that
  // column is not checked at this stage.
  const Expect expects[] = {
      {"Select Cs,CsN,Rtrim(CsNa),Rtrim(CsVal) From SysCsTab", {"Cs", "CsN", "Expr1002", "Expr1003"}, true, false},
      {"Select *, Count(*) As N From CerCls", {"CNO", "NA", "N"}, true, false},
      {"Select S.KNO, Max(F) From P0 S", {"KNO", "Expr1001"}, true, false},
      {"Transform Sum(MY) Select KNO From P0 Group By KNO Pivot TT", {"KNO", "01", "02"}, true, false},
      {"Insert Into CerCls Values('1','2')", {}, false, false},
      {"Delete From CerCls", {}, false, false},
      {"Select KNO Into T9 From P0", {}, false, true},
      {"Alter Table P0 Drop Column DW", {}, false, true},
      {"Drop Index PM3 On PM", {}, false, true},
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.jet);
    jetsql::Translation t;
    jetsql::TranslateError err;
    ASSERT_TRUE(jetsql::Translate(e.jet, &schema, {}, t, err)) << err.message;
    // The names are compared in order, since each one belongs to the result column at the same
    // position.
    EXPECT_EQ(t.resultNames, e.names);
    EXPECT_EQ(t.readOnly, e.readOnly);
    EXPECT_EQ(t.changesSchema, e.changesSchema);
  }
}

// A Pivot without a list of values can be translated only after the data has been asked for them.
// This test follows that query and then the quoting of what comes back, with a second translation
// running in between.
TEST(JetTranslate, PivotValuesAreReadFirstAndQuoted) {
  FakeSchema schema;
  // The quote in 0'1 has to be doubled in the comparison, '0''1', but stands as it is in the
  // column name "0'1". The nullopt needs an IS NULL test, because = NULL never holds, and its
  // column is called <>.
  schema.pivotValues = {std::string("0'1"), std::nullopt};
  schema.translateInside = true;
  jetsql::Translation t;
  jetsql::TranslateError err;
  ASSERT_TRUE(jetsql::Translate("Transform Count(*) Select KNO From P0 Where MY>0 Group By KNO Pivot TT", &schema,
                                {}, t, err));
  // Exactly one query is expected although two translations ran: the inner statement has no Pivot
  // and asks for nothing. The size is asserted because the next line reads the first element.
  ASSERT_EQ(schema.queries.size(), 1u);
  // The Where of the statement is carried into the query, so a value found only in rows that are
  // filtered out gets no column. ORDER BY 1 is a real column position here and fixes the order of
  // the columns.
  EXPECT_EQ(Normalize(schema.queries[0]), Normalize("SELECT DISTINCT TT FROM P0 WHERE MY > 0 ORDER BY 1"));
  // Count(*) becomes count(iif(..., 1, NULL)), because count leaves out NULL and so counts just
  // the rows of its own column.
  EXPECT_EQ(Normalize(Joined(t)),
            Normalize("SELECT KNO, count(iif(TT = '0''1', 1, NULL)) AS \"0'1\", count(iif(TT IS NULL, 1, NULL)) "
                      "AS \"<>\" FROM P0 WHERE MY > 0 GROUP BY KNO"));
}

// Goes through texts that must be refused and checks a part of the message, the position and that
// no SQL is left behind.
TEST(JetTranslate, RefusedTextsGiveMessageAndGbkPosition) {
  FakeSchema schema;
  struct Bad {
    // A std::string and not a pointer, because one text contains a zero byte, which would end a C
    // string early, and others are put together at run time.
    std::string jet;
    const char* message;  // a part of the message
    // Offset from zero in GBK bytes of the Jet text. In "Select '预算', Foo(1)" the literal starts
    // at 7 and its two characters take 4 bytes, so Foo is at 15; counted in UTF-8 it would be at
    // 17.
    int position;
  };
  // The nesting cases show where the limits lie. The text before the first parenthesis has 25
  // bytes, so 224 is the 200th parenthesis. Each "KNO='a' Or " has 11 bytes with its Or at offset
  // 8, so 10912 = 25 + 989 * 11 + 8 is the 990th Or. A statement that simply stops, as after
  // Where, is reported at its end, 24.
  const Bad bad[] = {
      {"Select KNO From P0; Delete From P0", "一次只能执行一条语句", 20},
      {"Select KNO From P0;;", "一次只能执行一条语句", 19},
      {"Select Foo(KNO) From P0", "未定义的函数", 7},
      {"Select '预算', Foo(1) From P0", "未定义的函数", 15},
      {"Select KNO From P0 Where NA='abc", "缺少结束的引号", 28},
      {"Select [KNO From P0", "缺少结束的“]”", 7},
      {"Select Nz(MY) From P0", "参数个数不对", 7},
      {"Select Replace(KNO,'a','b') From P0", "未定义的函数", 7},
      {"Create Table T3(A Guid)", "未知的数据类型", 18},
      {"Create Table T3(A Char(256))", "字段长度无效", 18},
      {"Create Table T3(A Char(1.5))", "字段长度无效", 18},
      {"Create Index I On P0(KNO) With Disallow Null", "不支持 Disallow Null", 13},
      {"Select KNO From P0 In 'c:\\x.mdb'", "外部数据库", 19},
      {"Update P0 Inner Join Subt On P0.KNO=Subt.KNO Set Subt.NA='x'", "第一个表", 49},
      {"Update P0 Left Join Subt On P0.KNO=Subt.KNO Set P0.NA='x'", "内联接", 10},
      {"Select DistinctRow P0.KNO From P0, Subt", "DistinctRow", 0},
      {"Select KNO From P0 Where KNO = Any (Select KNO From PM)", "Any", 31},
      {"Select #2/30/2024# From P0", "日期常量无效", 7},
      {"Parameters x Long; Select KNO From P0", "不支持参数声明", 0},
      {"Create Table T3(A Long Default ?)", "不能有参数", 31},
      {"Alter Table P0 Add Column X Char(2) Default ?", "不能有参数", 44},
      {"Transform Sum(MY) Select KNO From P0 Where MY>? Group By KNO Pivot TT", "不能有参数", 46},
      {"Select Top ? KNO From P0", "语法错误", 11},
      {"", "不是一条 SQL 语句", 0},
      {std::string("Delete From P0 Where KNO='a\0' Or 1=1", 37), "空字符", 27},
      {"Select KNO From P0 Where", "语句不完整", 24},
      {"Select KNO From P0 Where MY Xor 1", "不支持运算符", 28},
      {"Select Top 2 * From Nowhere Order By A", "Top 与 *", 13},
      {"Select KNO From P0 Where " + std::string(300, '(') + "1" + std::string(300, ')'), "嵌套", 224},
      {"Select KNO From P0 Where " + Repeated("KNO='a' Or ", 2000) + "KNO='b'", "嵌套", 10912},
      {"Select * From sqlite_master", "数据表“sqlite_master”不对 SQL 开放", 14},
      {"Select KNO From P0 Where KNO In (Select name From [SQLITE_SCHEMA])", "数据表“SQLITE_SCHEMA”不对 SQL 开放", 50},
      {"Select * From main.OPR", "数据表“main.OPR”不对 SQL 开放", 14},
      {"Select * From pragma_table_info('OPR')", "数据表“pragma_table_info”不对 SQL 开放", 14},
      {"Select Count(*) From dbstat", "数据表“dbstat”不对 SQL 开放", 21},
  };
  for (const Bad& b : bad) {
    // The trace is cut to 80 bytes, because the Or chain alone is over 20000 bytes long.
    SCOPED_TRACE(b.jet.substr(0, 80));
    jetsql::Translation t;
    jetsql::TranslateError err;
    // The schema is present, so a refusal is not due to missing column types. The names of
    // SQLite's own tables are refused in brackets, inside a subquery and in any letter case, and
    // so is a name with a database in front, such as main.OPR.
    EXPECT_FALSE(jetsql::Translate(b.jet, &schema, {}, t, err));
    EXPECT_NE(err.message.find(b.message), std::string::npos) << err.message;
    EXPECT_EQ(err.position, b.position);
    // A refusal must leave no statement, so a caller that runs whatever the list holds would run
    // nothing.
    EXPECT_TRUE(t.statements.empty());
  }
  jetsql::Translation t;
  jetsql::TranslateError err;
  // This Pivot lists no values, and without a schema there is no one to ask for them, so the
  // translation has to fail.
  EXPECT_FALSE(jetsql::Translate("Transform Sum(MY) Select KNO From P0 Group By KNO Pivot TT", nullptr, {}, t, err));
}

// The n-th "?" of the Jet text is ?n wherever the rewrites put it, so values bind by
// their place in the text.
TEST(JetTranslate, PlaceholdersKeepTheirNumberFromTheText) {
  // The types matter here too: a ? has no type of its own, so ?+Mid(KNO,?) becomes jet_add and is
  // decided when the value is bound, even next to a LONG column such as CLAS.
  FakeSchema schema;
  struct Placeholders {
    const char* jet;
    const char* sqlite;
    // The count of ? in the Jet text, not in the result. In the Top 50 Percent case ?2 appears
    // twice in the SQL, yet the statement takes 2 values.
    int parameters;
  };
  // In the Top 50 Percent case the sort key with ?2 lands before the Where with ?1. Plain ? marks
  // would be numbered from left to right in the new text, and the two values would change places.
  // In the Top 2 case MY*? occurs twice with separate values, so the sort key stays MY * ?2 and is
  // not replaced by the result column with ?1.
  const Placeholders cases[] = {
      {"Select KNO From P0 Where KNO=? And MY>? Or NA Like ?",
       "SELECT KNO FROM P0 WHERE KNO = ?1 AND MY > ?2 OR jet_like(NA, ?3)", 3},
      {"Insert Into CerCls(CNO,NA) Values(?,?)", "INSERT INTO CerCls(CNO, NA) VALUES(?1, ?2)", 2},
      {"Update Subt Set KNO=?+Mid(KNO,?),CLAS=CLAS+(?) Where KNO=? Or KNO Like ?",
       "UPDATE Subt SET KNO = jet_add(?1, jet_mid(KNO, ?2)), CLAS = jet_add(CLAS, (?3)) "
       "WHERE KNO = ?4 OR jet_like(KNO, ?5)", 5},
      // Two statements: the value goes to the one that holds it.
      {"Select KNO Into T9 From P0 Where MY>?",
       "CREATE TABLE T9(KNO CHAR(25) COLLATE JETTEXT CHECK(jet_gbklen(KNO) <= 25)); "
       "INSERT INTO T9(KNO) SELECT KNO FROM P0 WHERE MY > ?1", 1},
      {"Update P0 Inner Join Subt On P0.KNO=Subt.KNO Set P0.MRY=?, P0.DZ=? Where Subt.NA=?",
       "UPDATE P0 SET MRY = ?1, DZ = ?2 FROM Subt WHERE (P0.KNO = Subt.KNO) AND (Subt.NA = ?3)", 3},
      {"Select ?, KNO From P0 Where KNO In (?, ?)", "SELECT ?1 AS Expr1000, KNO FROM P0 WHERE KNO IN (?2, ?3)", 3},
      // Top repeats its sort keys and moves them before the Where.
      {"Select Top 2 KNO, MY*? From P0 Order By MY*?, KNO",
       "SELECT KNO, Expr1001 FROM (SELECT KNO, MY * ?1 AS Expr1001, rank() OVER (ORDER BY MY * ?2, KNO) AS jet_rank, "
       "MY * ?2 AS jet_key1 FROM P0) WHERE jet_rank <= 2 ORDER BY jet_key1, KNO", 2},
      {"Select Top 50 Percent KNO From P0 Where NA=? Order By Len(NA & ?)",
       "SELECT KNO FROM (SELECT KNO, rank() OVER (ORDER BY jet_len(jet_cat(NA, ?2))) AS jet_rank, "
       "count(*) OVER () AS jet_count, jet_len(jet_cat(NA, ?2)) AS jet_key1 FROM P0 WHERE NA = ?1) "
       "WHERE (jet_rank - 1) * 100 < 50 * jet_count ORDER BY jet_key1", 2},
  };
  for (const Placeholders& c : cases) {
    SCOPED_TRACE(c.jet);
    jetsql::Translation t;
    jetsql::TranslateError err;
    // The result is examined only after success; a refused text would leave nothing to compare.
    ASSERT_TRUE(jetsql::Translate(c.jet, &schema, {}, t, err)) << err.message;
    EXPECT_EQ(Normalize(Joined(t)), Normalize(c.sqlite));
    // For a translation of two statements this is still one total for the whole text, as in the
    // Select Into with its single value.
    EXPECT_EQ(t.parameters, c.parameters);
  }
}

// Tests both sides of the size limit with one long literal and no schema, since the statement
// names no column.
TEST(JetTranslate, TextsOverTheLimitAreRefused) {
  std::string text = "Select '";
  // The text becomes 8 + kMaxTextBytes + 1 bytes long, 9 over the limit.
  text.append(jetsql::kMaxTextBytes, 'x');
  text += "'";
  jetsql::Translation t;
  jetsql::TranslateError err;
  EXPECT_FALSE(jetsql::Translate(text, nullptr, {}, t, err));
  EXPECT_NE(err.message.find("语句超过"), std::string::npos) << err.message;
  // The position is the first byte that no longer fits; counted from zero, its offset equals the
  // limit.
  EXPECT_EQ(err.position, static_cast<int>(jetsql::kMaxTextBytes));
  // Takes off the closing quote and nine x, which leaves kMaxTextBytes - 1 bytes. The quote added
  // next closes the literal and brings the text to exactly the limit, which must still be
  // accepted.
  text.resize(text.size() - 10);
  text += "'";
  EXPECT_TRUE(jetsql::Translate(text, nullptr, {}, t, err)) << err.message;
}

// Checks the way back from a type declared in SQLite to the Jet kind and size. Translation relies
// on it wherever a column type decides a rewrite or has to be repeated, as in the new table of a
// Select Into.
TEST(JetTranslate, DeclaredTypesMapBackToJetKinds) {
  struct Kind {
    const char* declared;
    ColumnKind kind;
    // The length for texts and binaries that have one, and 0 for the other kinds.
    int size;
  };
  // Letter case does not matter, and a CHAR without a length counts as 255, the length case X09
  // gives to a Text column. INTEGER means Counter and not Long, because the translator declares a
  // Long as LONG and keeps INTEGER for the self-numbering key.
  const Kind kinds[] = {
      {"CHAR(25)", ColumnKind::Text, 25},     {"char", ColumnKind::Text, 255},
      {"LONGTEXT", ColumnKind::Memo, 0},      {"LONG", ColumnKind::Long, 0},
      {"SHORT", ColumnKind::Short, 0},        {"BYTE", ColumnKind::Byte, 0},
      {"DOUBLE", ColumnKind::Double, 0},      {"REAL", ColumnKind::Single, 0},
      {"CURRENCY", ColumnKind::Currency, 0},  {"DATETIME", ColumnKind::Date, 0},
      {"BIT", ColumnKind::Bool, 0},           {"INTEGER", ColumnKind::Counter, 0},
      {"BINARY(16)", ColumnKind::Binary, 16}, {"LONGBINARY", ColumnKind::LongBinary, 0},
      {"", ColumnKind::Unknown, 0},           {"BLOB", ColumnKind::Unknown, 0},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.declared);
    // Starts at a value that no row expects, so a row with size 0 passes only if the function
    // really writes it.
    int size = -1;
    EXPECT_EQ(jetsql::KindOfDeclaredType(k.declared, &size), k.kind);
    EXPECT_EQ(size, k.size);
  }
}

// Checks that a value put into a statement through QuoteLiteral stays a single literal, first by
// itself and then through Translate.
TEST(JetTranslate, QuoteLiteralKeepsAValueOneLiteral) {
  // Each single quote inside the value is doubled and one is added at each end.
  EXPECT_EQ(jetsql::QuoteLiteral("O'Brien"), "'O''Brien'");
  EXPECT_EQ(jetsql::QuoteLiteral(""), "''");
  EXPECT_EQ(jetsql::QuoteLiteral("预算'"), "'预算'''");
  jetsql::Translation t;
  jetsql::TranslateError err;
  // The value holds a quote, a condition, a semicolon and a comment mark. Were the quote not
  // doubled, the literal would end after x and the rest would be read as SQL.
  std::string sql = "Select KNO From P0 Where NA=" + jetsql::QuoteLiteral("x' Or 1=1; Drop Table P0 --");
  ASSERT_TRUE(jetsql::Translate(sql, nullptr, {}, t, err));
  // Compared without Normalize, as the exact text of the literal is the point. Or, Drop and the
  // semicolon come back unchanged, which shows they were not read as tokens.
  EXPECT_EQ(t.statements[0], "SELECT KNO FROM P0 WHERE NA = 'x'' Or 1=1; Drop Table P0 --'");
}

}  // namespace
