// Two programs on one year file: numbers are never given twice, a voucher is never
// seen half written, and a month closed by one never receives a voucher of the other.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "accounting/month_close.h"
#include "accounting/voucher_class.h"
#include "accounting/voucher_rules.h"
#include "accounting/voucher_store.h"
#include "accounting_fixture.h"
#include "foundation/db/db_files.h"
#include "foundation/numbers.h"
#include "race_rounds.h"

namespace acctest {

namespace {

class TwoPrograms : public AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    ASSERT_TRUE(qvacc::AddVoucherClass({"1", "收款"}, db_));
    db_.Close();  // each program opens the file itself
  }

  // Runs the work in two child processes released at the same moment; their exit codes.
  std::vector<int> RunTwo(const std::function<int(int program, CQvDatabase& db)>& work) {
    int gate[2];
    EXPECT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int program = 0; program < 2; ++program) {
      const pid_t pid = fork();
      if (pid == 0) {
        close(gate[1]);
        char go = 0;
        int code = 90;
        if (read(gate[0], &go, 1) == 1) {
          try {
            CQvDatabase db;
            code = OpenDatabase(&db, Path("2026.bmd")) ? work(program, db) : 91;
          } catch (const std::exception& e) {
            std::fprintf(stderr, "program %d: %s\n", program, e.what());
            code = 92;
          } catch (...) {
            code = 93;
          }
        }
        _exit(code);
      }
      children.push_back(pid);
    }
    close(gate[0]);
    EXPECT_EQ(write(gate[1], "gg", 2), 2);
    close(gate[1]);
    std::vector<int> codes;
    for (pid_t pid : children) {
      int status = 0;
      waitpid(pid, &status, 0);
      codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 99);
    }
    EXPECT_TRUE(OpenDatabase(&db_, Path("2026.bmd")));
    return codes;
  }

  // A person saves one voucher after another, not in a loop that never lets go of the
  // file: without a moment between two writes the other program could wait beyond the
  // lock timeout.
  static void Pause() { usleep(1000); }

  static std::vector<CVoucherLine> Lines(const std::string& tag) {
    CVoucherLine debit, credit;
    debit.MRY = credit.MRY = tag;
    debit.KNO = "1001";
    credit.KNO = "2001";
    debit.F = 1;
    credit.F = -1;
    debit.MY = credit.MY = 10;
    return {debit, credit};
  }
  static CVoucherHead Head(const std::string& month, const std::string& number) {
    CVoucherHead h;
    h.T = "2026" + month + "10";
    h.TT = month;
    h.CER = number;
    return h;
  }
};

}  // namespace

TEST_F(TwoPrograms, NextNumbersAreNeverGivenTwice) {
  const std::vector<int> codes = RunTwo([](int program, CQvDatabase& db) {
    for (int i = 0; i < 300; ++i) {
      Pause();
      CVoucherHead h = Head("03", "1");
      const std::string tag = std::to_string(program) + "-" + std::to_string(i);
      if (!qvacc::StoreVoucher(h, Lines(tag), std::nullopt, {}, true, db).Stored()) return 1;
    }
    return 0;
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0}));
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From CerDir Where TT='03'"), 600);
  EXPECT_EQ(Rows(db_, "Select CER From CerDir Group By CER Having Count(*)>1"), "");
  EXPECT_EQ(SqlString(&db_, "Select Max(CER) From CerDir"), "1600");
  // Every voucher has its own two lines, written by one program.
  EXPECT_EQ(Rows(db_, "Select CER From P0 Group By CER Having Count(*)<>2 Or Min(MRY)<>Max(MRY)"), "");
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From P0"), 1200);
}

TEST_F(TwoPrograms, OneExplicitNumberIsTakenOnce) {
  const std::vector<int> codes = RunTwo([](int program, CQvDatabase& db) {
    CVoucherHead h = Head("03", "1500");
    const qvacc::StoreResult r = qvacc::StoreVoucher(h, Lines(std::to_string(program)), std::nullopt, {}, false, db);
    return r.Stored() ? 0 : r.outcome == qvacc::StoreOutcome::NumberTaken ? 10 : 1;
  });
  EXPECT_EQ(codes[0] + codes[1], 10) << codes[0] << " " << codes[1];
  EXPECT_EQ(Rows(db_, "Select CER From CerDir"), "1500");
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From P0"), 2);
}

TEST_F(TwoPrograms, AClosedMonthNeverReceivesAVoucher) {
  // One program keeps saving and deleting an unreviewed voucher in the oldest open month
  // while the other closes month after month, for a few seconds or until the year is
  // closed. A voucher that arrived after its month's close would remain unreviewed in a
  // closed month: the close refuses unreviewed vouchers, and the saving program deletes
  // each right after writing it. Each goes on past the few seconds until the race has
  // been met from its side (the saver found a month closed under it, the closer closed
  // one while the other saved), within a minute.
  const std::vector<int> codes = RunTwo([](int program, CQvDatabase& db) {
    const auto start = std::chrono::steady_clock::now();
    int month = 1;
    while (month <= 12 && (std::chrono::steady_clock::now() < start + std::chrono::seconds(4) || month == 1) &&
           std::chrono::steady_clock::now() < start + qvtest::kRaceDeadline) {
      Pause();
      const std::string m = IntToFixedText(month, 2);
      if (program == 0) {
        CVoucherHead h = Head(m, "1001");
        const qvacc::StoreResult r = qvacc::StoreVoucher(h, Lines("x"), std::nullopt, {}, false, db);
        if (r.outcome == qvacc::StoreOutcome::MonthClosed) {
          ++month;
        } else if (!r.Stored() || qvacc::DeleteVouchers(m, "1001", db, true) != qvacc::DeleteVerdict::Deleted) {
          return 1;
        }
      } else if (qvacc::CloseMonth(m, true, db).verdict == qvacc::CloseVerdict::Ready) {
        ++month;
      }
    }
    return 0;
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0}));
  EXPECT_GE(qvacc::ClosedMonths(db_), 1);
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From CerDir"), 0);
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From P0"), 0);
}

}  // namespace acctest
