/*
 * Fills a year file with invented but repeatable vouchers and writes the same books as a
 * plain-text journal, so that other accounting tools can be run on equal data. The tables and the
 * month starts (SysCsTab, CS 4) must exist before Generate, which takes its dates from them;
 * ExportJournal then reads back the stored lines. Amounts are split in whole cents and each
 * voucher's debits equal its credits, which the journal's transactions depend on.
 */
#include "books_data.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

#include "accounting/accounting_tables.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "shell/year_schema.h"

namespace booksdata {

namespace {

// The fixed width YYYYMMDD makes text order the same as date order, which Generate's comparison of
// dates needs.
std::string Date(int y, int m, int d) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02d", y, m, d);
  return text;
}

int DaysIn(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : days[m - 1];
}

// The first day of business month n (1..12) and the day after month 12 (n = 13).
void MonthStart(int year, int startDay, int n, int& y, int& m, int& d) {
  if (startDay <= 1) {
    y = n == 13 ? year + 1 : year;
    m = n == 13 ? 1 : n;
    d = 1;
    return;
  }
  // With a start day of 26, month 1 of 2026 begins on 20251226 and month 2 on 20260126; n = 13
  // gives 20261226 by the same rule, with no case of its own.
  y = n == 1 ? year - 1 : year;
  m = n == 1 ? 12 : n - 1;
  d = startDay;
}

// An insert prepared once and run many times. The binders return the object so that calls chain;
// bindings outlive a run, so callers set every parameter again for each row.
class Statement {
 public:
  Statement(CQvDatabase& db, const char* sql) : db_(db), stmt_(db.PrepareNative(sql)) {}
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement& Text(int i, const std::string& v) {
    // SQLite copies the text here, because callers pass temporaries that are gone before a Run in
    // a later statement.
    sqlite3_bind_text(stmt_, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Int(int i, long long v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  Statement& Real(int i, double v) {
    sqlite3_bind_double(stmt_, i, v);
    return *this;
  }
  void Run() {
    if (sqlite3_step(stmt_) != SQLITE_DONE) {
      // The message is copied out before the reset, since later calls on the connection may
      // replace it.
      const std::string message = sqlite3_errmsg(db_.Handle());
      sqlite3_reset(stmt_);
      throw std::runtime_error("insert failed: " + message);
    }
    sqlite3_reset(stmt_);
  }

 private:
  CQvDatabase& db_;
  sqlite3_stmt* stmt_;
};

// An account that voucher lines may use; a nonzero fz (1 counted in 件, 2 in USD) makes its lines
// carry a quantity.
struct Leaf {
  std::string code;
  int fz = 0;
};

}  // namespace

std::uint64_t SeedFromEnvironment(std::uint64_t fallback) {
  const char* text = std::getenv("QV_BOOKS_SEED");
  if (text == nullptr || *text == 0) return fallback;
  return std::strtoull(text, nullptr, 10);
}

// Opens a transaction of its own, also when MakeYearFile calls it inside another one, so
// ScopedTransaction has to allow nesting.
void MakeYearTables(CQvDatabase& db) {
  ScopedTransaction trans(db);
  for (const std::string& sql : YearTableStatementsBeforeStamp()) db.Execute(sql);
  for (const qvacc::TableSpec& table : qvacc::AccountingTables())
    for (const std::string& sql : table.statements) db.Execute(sql);
  for (const std::string& sql : qvacc::AccountTableStatements("XM")) db.Execute(sql);
  db.Execute("CREATE TABLE PX(T CHAR(8),CER CHAR(4),RN LONG,DZ CHAR(4),MRY CHAR(40),KNO CHAR(25),F LONG,"
             "MY DOUBLE,NU DOUBLE,MK CHAR(1),TT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz Char(1))");
  trans.Commit();
}

void MakeYearFile(CQvDatabase& db, const std::string& path, int year, int startDay) {
  if (!CreateDatabase(&db, path)) throw std::runtime_error("cannot create " + path);
  ScopedTransaction trans(db);
  MakeYearTables(db);
  db.Execute("INSERT INTO SYSTAB(NA,KJ,PY,MM,JT,T1,T13) VALUES('测试单位','会计',?,0,'031','','')", {year});
  // Rows 1 to 12 hold the first day of each business month, but row 13 holds the last day of the
  // year itself. For 2026 that is 20261225 with start day 26; with start day 1, 20270101 steps
  // back over month and year to 20261231.
  for (int n = 1; n <= 13; ++n) {
    int y, m, d;
    if (n == 13) {
      MonthStart(year, startDay, 13, y, m, d);
      // The year's last day.
      if (--d < 1) {
        if (--m < 1) {
          m = 12;
          --y;
        }
        d = DaysIn(y, m);
      }
    } else {
      MonthStart(year, startDay, n, y, m, d);
    }
    db.Execute("INSERT INTO SysCsTab(CS,CSN,CSNA,CSVAL) VALUES(4,?,'',?)", {n, Date(y, m, d)});
  }
  trans.Commit();
}

// Returns the voucher lines written, opening lines not counted. Whole vouchers are written, so the
// result can pass o.lines by up to five; it falls short when every month has run out of numbers.
long Generate(CQvDatabase& db, const GeneratorOptions& o) {
  std::mt19937_64 random(o.seed);
  // Takes a plain remainder because the standard fixes the engine's output but not that of its
  // distributions. An added, dropped or moved draw changes all data after it for the same seed; n
  // must not be 0.
  auto below = [&random](std::uint64_t n) { return static_cast<long>(random() % n); };
  std::vector<std::string> monthStart(14);
  for (int n = 1; n <= 13; ++n)
    monthStart[static_cast<std::size_t>(n)] =
        SqlString(&db, "Select RTrim(CsVal) From SysCsTab Where CS=4 And CSN=?", {n});

  ScopedTransaction trans(db);
  std::vector<Leaf> leaves;
  {
    Statement account(db, "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                          "VALUES(?1,?2,?3,'0',?4,?5,'0',?6,0,'','','','','')");
    static const char* classes[] = {"1", "2", "3", "4", "5"};
    for (int p = 0; p < o.parents; ++p) {
      char parent[16];
      // The classes take turns: p = 0 gives 1001, p = 4 gives 5001 and p = 5 gives 1002.
      std::snprintf(parent, sizeof parent, "%s%03d", classes[p % 5], 1 + p / 5);
      account.Text(1, parent).Text(2, std::string("科目") + parent).Int(3, 1).Text(4, "0").Text(5, "").Int(6, 0).Run();
      for (int l = 1; l <= o.leavesPerParent; ++l) {
        char leaf[16];
        std::snprintf(leaf, sizeof leaf, "%s-%02d", parent, l);
        const int index = static_cast<int>(leaves.size());
        // The first test wins where both hold: index 3 gives 1, index 5 gives 2, and index 38,
        // which meets both, gives 1.
        const int fz = index % 7 == 3 ? 1 : index % 11 == 5 ? 2 : 0;
        account.Text(1, leaf)
            .Text(2, std::string("明细") + leaf)
            .Int(3, 2)
            .Text(4, std::to_string(fz))
            .Text(5, fz == 1 ? "件" : fz == 2 ? "USD" : "")
            .Int(6, l % 3 == 0 ? -1 : 0)
            .Run();
        leaves.push_back({leaf, fz});
      }
    }
  }

  // The busy leaves with the share of the lines each takes, in per mille.
  std::vector<std::pair<std::size_t, int>> busy;
  // A code that matches no leaf, or a share of zero or less, adds nothing.
  auto addBusy = [&](const std::string& code, int perMille) {
    for (std::size_t i = 0; i < leaves.size(); ++i)
      if (!code.empty() && leaves[i].code == code && perMille > 0) busy.emplace_back(i, perMille);
  };
  addBusy(o.busyAccount, o.busyPerMille);
  for (const auto& [code, perMille] : o.moreBusy) addBusy(code, perMille);

  Statement line(db, "INSERT INTO P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                     "VALUES(?1,?2,?3,'',?4,?5,?6,?7,?8,?9,?10,'101','0',?11)");
  Statement head(db, "INSERT INTO CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) VALUES(?1,?2,'101',?3,0,'0',?4,?5,?6)");

  // Opening lines: most asset, liability and equity leaves; every ninth one carried with
  // a signed amount.
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    // Classes 4 and 5 are passed over without a draw; of the others about three in ten get no
    // opening line.
    if (leaves[i].code[0] > '3' || below(10) < 3) continue;
    const double amount = static_cast<double>(below(5'000'000) + 100) / 100.0;
    const double quantity = leaves[i].fz != 0 ? static_cast<double>(below(1000) + 1) : 0.0;
    int direction = leaves[i].code[0] == '1' ? 1 : -1;
    double stored = amount;
    // Both forms give the same product F × MY: a class 2 leaf with 250.00 is stored as F 1 and MY
    // -250.00 here, otherwise as F -1 and MY 250.00.
    if (i % 9 == 0) {  // carried from the previous year: F 1 and the signed net amount
      stored = direction * amount;
      direction = 1;
    }
    line.Text(1, monthStart[1]).Text(2, i % 4 == 0 ? "    " : "").Int(3, 0).Text(4, "期初余额").Text(5, leaves[i].code);
    line.Int(6, direction).Real(7, stored).Real(8, quantity).Text(9, "4").Text(10, "01").Text(11, "0").Run();
  }

  long written = 0;
  // The next serial of each business month; entry 0 is unused, so the month is the index.
  std::vector<int> numbers(13, 0);
  while (written < o.lines) {
    const int month = 1 + static_cast<int>(below(12));
    // A date inside the business month.
    int y = std::stoi(monthStart[static_cast<std::size_t>(month)].substr(0, 4));
    int m = std::stoi(monthStart[static_cast<std::size_t>(month)].substr(4, 2));
    int d = std::stoi(monthStart[static_cast<std::size_t>(month)].substr(6, 2));
    // Goes 0 to 26 days forward, one day at a time to cross month and year ends: ten steps from
    // 20251226 give 20260105.
    for (long step = below(27); step > 0; --step) {
      if (++d > DaysIn(y, m)) {
        d = 1;
        if (++m > 12) {
          m = 1;
          ++y;
        }
      }
    }
    const std::string date = Date(y, m, d);
    // Month 12 is exempt because entry 13 is the last day, not the day after it. Skipping comes
    // before a serial is taken, so it leaves no gap in the numbers.
    if (date >= monthStart[static_cast<std::size_t>(month == 12 ? 13 : month + 1)] && month < 12)
      continue;  // the month is shorter than the step
    // Four characters: a class character and a serial of three digits. The lower-case
    // classes come only past 32,967 vouchers in a month (years of more than about
    // 1,580,000 lines), so smaller years are as they were.
    static const char kClasses[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghjkmnpqrstuvwxyz";
    // The 1 taken off is the string's closing zero byte; 56 class characters give 55,944 vouchers
    // a month.
    constexpr int kSerials = 999 * (sizeof kClasses - 1);
    const int serial = numbers[static_cast<std::size_t>(month)]++;
    if (serial >= kSerials) {  // the month is full
      if (std::all_of(numbers.begin() + 1, numbers.end(), [](int n) { return n >= kSerials; })) break;
      continue;
    }
    char number[16];
    // Serial 0 becomes 1001, 998 becomes 1999 and 999 becomes 2001; 000 is not used.
    std::snprintf(number, sizeof number, "%c%03d", kClasses[serial / 999], 1 + serial % 999);
    char tt[4];
    std::snprintf(tt, sizeof tt, "%02d", month);
    // The head and all lines of a voucher share this state; ExportJournal takes only lines with MK
    // 4, so unreviewed vouchers stay out of the journal.
    const bool reviewed = below(100) >= o.unreviewedPercent;
    const std::string mk = reviewed ? "4" : "0";
    const std::string flag = std::to_string(below(10) == 0 ? 1 + below(2) : 0);
    head.Text(1, date).Text(2, number).Text(3, reviewed ? "102" : "").Text(4, mk).Text(5, tt).Text(6, flag).Run();

    const int count = 2 + static_cast<int>(below(5));
    // From 1 to count - 1, so both sides have at least one line, as split needs.
    const int debits = 1 + static_cast<int>(below(static_cast<std::uint64_t>(count - 1)));
    const long total = below(10'000'000) + 1000;  // cents
    auto split = [&](int parts, std::vector<long>& out) {
      out.assign(static_cast<std::size_t>(parts), 0);
      long left = total;
      for (int i = 0; i < parts - 1; ++i) {
        // Takes at most about half of what is left and keeps a cent for each later part, so no
        // part is zero. With 1000 cents in three parts, the first is 1 to 500; if it is 500, the
        // second is 1 to 250 and the last gets the rest.
        const long share = 1 + below(static_cast<std::uint64_t>(left - (parts - 1 - i)) / 2 + 1);
        out[static_cast<std::size_t>(i)] = share;
        left -= share;
      }
      out[static_cast<std::size_t>(parts - 1)] = left;
    };
    std::vector<long> debitParts, creditParts;
    split(debits, debitParts);
    split(count - debits, creditParts);
    for (int i = 0; i < count; ++i) {
      const bool debit = i < debits;
      const long cents = debit ? debitParts[static_cast<std::size_t>(i)]
                                : creditParts[static_cast<std::size_t>(i - debits)];
      std::size_t chosen = leaves.size();
      // Walks the shares by subtraction: with shares of 300 and 100, a draw of 350 leaves 50 and
      // picks the second, while 450 picks neither and falls to an even draw over all leaves, busy
      // ones included. Without busy leaves no random number is used up.
      long draw = busy.empty() ? 1000 : below(1000);
      for (const auto& [index, perMille] : busy) {
        if (draw < perMille) {
          chosen = index;
          break;
        }
        draw -= perMille;
      }
      const Leaf& leaf = leaves[chosen < leaves.size() ? chosen : static_cast<std::size_t>(below(leaves.size()))];
      const double quantity = leaf.fz != 0 ? static_cast<double>(below(100) + 1) : 0.0;
      line.Text(1, date).Text(2, number).Int(3, i + 1).Text(4, "业务").Text(5, leaf.code);
      line.Int(6, debit ? 1 : -1).Real(7, static_cast<double>(cents) / 100.0).Real(8, quantity);
      line.Text(9, mk).Text(10, tt).Text(11, flag).Run();
    }
    written += count;
  }
  trans.Commit();
  return written;
}

bool ExportJournal(CQvDatabase& db, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  // Turns 1001-01 into 1001:01, as the colon separates account levels in the journal;
  // LedgerFigures turns it back.
  auto account = [](std::string code) {
    for (char& c : code)
      if (c == '-') c = ':';
    return code;
  };
  auto day = [](const std::string& t) { return t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2); };
  const std::string first = SqlString(&db, "Select RTrim(CsVal) From SysCsTab Where CS=4 And CSN=1");
  char amount[64];
  {
    QV_Dbset rs(1, 1, 1, &db);
    rs.m_lNames = {"F"};
    rs.m_dNames = {"MY"};
    rs.m_strNames = {"KNO"};
    rs.Open("Select KNO,F,MY From P0 Where (CER='' Or CER Is Null) And MK='4' Order By KNO");
    out << day(first) << " opening\n";
    for (; !rs.IsEOF(); rs.MoveNext()) {
      // F gives the sign, so debits are positive and credits negative.
      std::snprintf(amount, sizeof amount, "%.2f", rs.m_lValues[0] * rs.m_dValues[0]);
      out << "    " << account(rs.m_strValues[0]) << "  " << amount << "\n";
    }
    // Left without an amount, this posting takes whatever balances the transaction, since the
    // random opening amounts do not add up to zero.
    out << "    equity:opening\n\n";
  }
  QV_Dbset rs(1, 1, 4, &db);
  rs.m_lNames = {"F"};
  rs.m_dNames = {"MY"};
  rs.m_strNames = {"T", "TT", "CER", "KNO"};
  // The order keeps a voucher's lines together, as a new transaction starts wherever the key
  // changes.
  rs.Open("Select T,TT,CER,KNO,F,MY From P0 Where CER<>'' And MK='4' Order By T,TT,CER,RN");
  std::string current;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    // Voucher numbers start again in each business month, so the month is part of the key, as in
    // 01_1001.
    const std::string key = rs.m_strValues[1] + "_" + rs.m_strValues[2];
    if (key != current) {
      if (!current.empty()) out << "\n";
      current = key;
      out << day(rs.m_strValues[0]) << " " << key << "\n";
    }
    std::snprintf(amount, sizeof amount, "%.2f", rs.m_lValues[0] * rs.m_dValues[0]);
    out << "    " << account(rs.m_strValues[3]) << "  " << amount << "\n";
  }
  out << "\n";
  // A failed write leaves the stream in its error state, so this one test covers all the output
  // before it.
  return static_cast<bool>(out.flush());
}

}  // namespace booksdata
