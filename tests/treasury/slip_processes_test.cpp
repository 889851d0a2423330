// Two programs saving slips against one indicator at the same time: the check runs in
// the transaction that stores the slip, so together they never spend more than the
// indicator unseen, and a slip the person accepted is the only one over it.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "foundation/db/db_files.h"
#include "slip_fixture.h"

namespace trtest {
namespace {

using qvtreasury::SlipStoreOutcome;

class TwoPrograms : public SlipTest {
 protected:
  // Runs the work in two child processes released at the same moment; their exit codes.
  std::vector<int> RunTwo(const std::function<int(int program, CQvDatabase& db)>& work) {
    db_.Close();  // each program opens the file itself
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
    app_->SetYearDatabase(&db_);
    return codes;
  }

  // One operator saving `count` slips of 10.00 one after the other: a taken number is
  // tried again with the next one; the question is answered Yes `yes` times, then No.
  static int SaveSlips(CQvDatabase& db, int count, int yes) {
    for (int i = 0; i < count; ++i) {
      usleep(500);
      qvtreasury::SlipStoreRequest request = Request(0, CSlipRecord::NextNumber(0, db), {Line(10)});
      for (int attempt = 0; attempt < 200; ++attempt) {
        const qvtreasury::SlipStoreResult r = qvtreasury::StoreSlip(request, db);
        if (r.outcome == SlipStoreOutcome::NumberTaken) {
          request.head.DH = CSlipRecord::NextNumber(0, db);
          continue;
        }
        if (r.outcome == SlipStoreOutcome::OverQuota && yes > 0) {
          --yes;
          request.accepted = r.overruns;
          continue;
        }
        if (!r.Stored() && r.outcome != SlipStoreOutcome::OverQuota) return 1;
        break;
      }
    }
    return 0;
  }
};

TEST_F(TwoPrograms, NeverSpendMoreThanTheIndicatorTogether) {
  const std::vector<int> codes = RunTwo([](int, CQvDatabase& db) { return SaveSlips(db, 60, 0); });
  EXPECT_EQ(codes, (std::vector<int>{0, 0}));
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From YsMoney"), 100);
  EXPECT_DOUBLE_EQ(SqlDouble(&db_, "Select Sum(My) From YsMoney"), 1000);
  EXPECT_EQ(Rows("Select DH From YsMoney Group By DH Having Count(*)>1"), "");
}

TEST_F(TwoPrograms, OnlyTheAcceptedSlipGoesOver) {
  // The first goes on past the indicator, so it meets the question whatever the timing.
  const std::vector<int> codes =
      RunTwo([](int program, CQvDatabase& db) { return program == 0 ? SaveSlips(db, 120, 1) : SaveSlips(db, 60, 0); });
  EXPECT_EQ(codes, (std::vector<int>{0, 0}));
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From YsMoney"), 101);
  EXPECT_DOUBLE_EQ(SqlDouble(&db_, "Select Sum(My) From YsMoney"), 1010);
}

}  // namespace
}  // namespace trtest
