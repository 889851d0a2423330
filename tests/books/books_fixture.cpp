/*
 * Builds the known set of books that the tests compute against. SetUp creates the 2026 year file
 * in a temporary directory, then writes accounts, opening lines and vouchers through four small
 * insert helpers sharing db_, so the file must be made before a helper runs. A voucher is one Head
 * row, its Line rows and, where account 1005 takes part, Posting rows. Tests compare against
 * hand-computed sums, so changing an amount here means reworking those figures.
 */
#include "books_fixture.h"

#include "books_data.h"
#include "foundation/db/db_password.h"
#include "foundation/db/sql_value.h"

namespace bookstest {

void BooksTest::Account(const std::string& code, const std::string& fz, const std::string& fzn,
                        const std::string& op, const std::string& k0, int dlf, int dlw) {
  // The level is the number of dashes plus one: 1002 gives 1, 1002-01 gives 2.
  const int level = static_cast<int>(std::count(code.begin(), code.end(), '-')) + 1;
  db_.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) Values(?,?,?,?,?,?,'0',?,?,?,'','','','')",
              {code, "科目" + code, level, op, fz, fzn, dlf, dlw, k0});
}

void BooksTest::Line(const std::string& month, const std::string& date, const std::string& cer, int rn,
                     const std::string& account, int f, double my, double nu, const std::string& mk,
                     const std::string& bz, const std::string& summary) {
  const qvdb::SqlValue number = cer == "NULL" ? qvdb::SqlValue() : qvdb::SqlValue(cer);
  db_.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values(?,?,?,'',?,?,?,?,?,?,?,'101','0',?)",
              {date, number, rn, summary, account, f, my, nu, mk, month, bz});
}

// mk is stored here and again by Line, so an unreviewed voucher needs "0" in both calls; an mk
// other than "4" also leaves OPN empty.
void BooksTest::Head(const std::string& month, const std::string& date, const std::string& cer,
                     const std::string& mk) {
  db_.Execute("Insert Into CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) Values(?,?,'101',?,2,'0',?,?,'0')",
              {date, cer, mk == "4" ? "102" : "", mk, month});
}

void BooksTest::Posting(const std::string& month, const std::string& date, const std::string& cer, int rn,
                        const std::string& account, const std::string& item, int f, double my) {
  db_.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
              "Values(?,?,?,'分项',?,?,'','','','',?,?,0,'4',?,'101','0','0','0')",
              {date, cer, rn, account, item, f, my, month});
}

void BooksTest::SetUp() {
  passwords_.emplace(DbPasswordList{"books-pw", "", ""});
  booksdata::MakeYearFile(db_, dir_.File("2026.bmd"), 2026, 1);
  Account("1001");
  Account("1002");
  Account("1002-01");
  Account("1002-02", "0", "", "0", "", -1, 6);
  Account("1003", "1", "件");
  Account("1004", "2", "USD");
  Account("1005", "0", "", "a", "1");
  Account("2001");
  // Item codes in PRG carry the group in front: group 1 plus item 1001 is 11001, the form the
  // postings use as well.
  db_.Execute("Insert Into PRG(KNO,Na) Values('11001','甲项目')");
  db_.Execute("Insert Into PRG(KNO,Na) Values('11002','乙项目')");

  // Opening lines: CER '', four blanks and NULL all mean an opening line.
  Line("01", "20260101", "", 0, "1001", 1, 1000, 0, "4", "0", "上年结转");
  Line("01", "20260101", "    ", 0, "1002-01", 1, 500);
  // A negative debit, not a credit: 500 - 50 gives 1002 its opening 450.
  Line("01", "20260101", "NULL", 0, "1002-02", 1, -50);
  Line("01", "20260101", "", 0, "2001", -1, 1450);
  Line("01", "20260101", "", 0, "1003", 1, 200, 20);
  Line("01", "20260101", "", 0, "1004", 1, 700, 100);

  Head("01", "20260105", "0001");
  Line("01", "20260105", "0001", 1, "1001", 1, 300, 0, "4", "1", "收款");
  Line("01", "20260105", "0001", 2, "2001", -1, 300, 0, "4", "1", "收款");
  Head("01", "20260120", "0002");
  Line("01", "20260120", "0002", 1, "1002-01", 1, 120);
  Line("01", "20260120", "0002", 2, "1001", -1, 120);
  Head("01", "20260125", "0003");
  Line("01", "20260125", "0003", 1, "1005", 1, 100);
  Line("01", "20260125", "0003", 2, "1001", -1, 100);
  // The two item postings split the ledger's 100 into 60 and 40; the third repeats the credit to
  // 1001 with an empty item.
  Posting("01", "20260125", "0003", 1, "1005", "11001", 1, 60);
  Posting("01", "20260125", "0003", 2, "1005", "11002", 1, 40);
  Posting("01", "20260125", "0003", 3, "1001", "", -1, 100);
  // Numbers start again at 0001 in February, so a voucher is identified by its date or month
  // together with the number.
  Head("02", "20260210", "0001");
  Line("02", "20260210", "0001", 1, "1003", 1, 50, 5, "4", "2");
  Line("02", "20260210", "0001", 2, "1001", -1, 50, 0, "4", "2");
  Head("02", "20260215", "0002");
  Line("02", "20260215", "0002", 1, "1001", 1, 80, 0, "4", "3");
  Line("02", "20260215", "0002", 2, "1002-02", -1, 80, 0, "4", "3");
  Head("02", "20260220", "0003");
  Line("02", "20260220", "0003", 1, "1001", 1, 50);
  Line("02", "20260220", "0003", 2, "1005", -1, 50);
  Posting("02", "20260220", "0003", 1, "1001", "", 1, 50);
  Posting("02", "20260220", "0003", 2, "1005", "11002", -1, 50);
  Head("03", "20260305", "0001", "0");
  // If this voucher counted, 1001 would end March at 1160 + 999 - 270 = 1889 instead of 890.
  Line("03", "20260305", "0001", 1, "1001", 1, 999, 0, "0");
  Line("03", "20260305", "0001", 2, "2001", -1, 999, 0, "0");
  Head("03", "20260310", "0002");
  Line("03", "20260310", "0002", 1, "2001", 1, 200);
  Line("03", "20260310", "0002", 2, "1004", 1, 70, 10);
  Line("03", "20260310", "0002", 3, "1001", -1, 270);
}

}  // namespace bookstest
