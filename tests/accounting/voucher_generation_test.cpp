// Generating one voucher from a module's data: the typed head, the built lines and the
// save with the module's rows in one transaction.
#include <gtest/gtest.h>

#include "accounting/voucher_generation.h"
#include "voucher_fixture.h"

namespace acctest {

namespace {

class VoucherGeneration : public Vouchers {
 protected:
  // Generates with the given lines into head 03_1001 (date 2026-03-15).
  qvacc::GenStep Generate(std::vector<CVoucherLine> generated, std::function<bool()> afterSave = {}) {
    // Head dates the voucher on the 10th; the next line moves it to the 15th, so a test can tell
    // that the given date was stored.
    head_ = Head("03", "1001");
    head_.T = "20260315";
    qvacc::GenHooks hooks;
    hooks.generate = [&](std::vector<CVoucherLine>& lines) {
      lines = generated;
      return true;
    };
    // Without a callback the hook stays empty, so generation is also exercised with no module rows
    // to save.
    if (afterSave)
      hooks.afterSave = [&](const CVoucherHead&, const std::vector<CVoucherLine>&, CQvDatabase& db) {
        // The row goes in before the callback decides, so when the callback returns false or
        // throws, this insert has to be rolled back together with the voucher.
        db.Execute("Insert Into FKR(Kind,TT,CER) Values('g','03','1001')");
        return afterSave();
      };
    ui_.Clear();
    return qvacc::GenerateVoucher(head_, lines_, hooks, db_);
  }
  CVoucherHead head_;
  std::vector<CVoucherLine> lines_;
};

// Renders a line as side, account, amount/quantity and summary, such as "借1001 150/3 a". Amount
// and quantity are cut to whole numbers, so fractions would not show up in a comparison.
std::string Texts(const std::vector<CVoucherLine>& lines) {
  std::string out;
  for (const CVoucherLine& l : lines)
    out += (out.empty() ? "" : ";") + std::string(l.F > 0 ? "借" : "贷") + l.KNO + " " + std::to_string(int(l.MY)) +
           "/" + std::to_string(int(l.NU)) + " " + l.MRY;
  return out;
}

}  // namespace

TEST_F(VoucherGeneration, EqualLinesAreMergedDebitsFirstWithTheirQuantities) {
  std::vector<CVoucherLine> lines = {Line("1001", 1, 100, "a"), Line("2001", -1, 60, "b"), Line("1001", 1, 50, "c"),
                                     Line("2001", -1, 40, "d"), Line("1002-01", -1, 50, "e")};
  lines[0].NU = 1;
  lines[2].NU = 2;
  lines[1].NU = 4;
  ASSERT_TRUE(qvacc::BuildVoucherLines(lines, db_).ok);
  // The two 1001 debits merge to 100+50=150 with quantity 1+2=3, and the 2001 credits to 60+40=100
  // with quantity 4+0=4. A merged line keeps the summary of its first part, here "a" and "b".
  EXPECT_EQ(Texts(lines), "借1001 150/3 a;贷2001 100/4 b;贷1002-01 50/0 e");
  EXPECT_TRUE(ui_.shown.empty());

  std::vector<CVoucherLine> none;
  EXPECT_EQ(qvacc::BuildVoucherLines(none, db_).focus, qvacc::GenField::Year);
  EXPECT_EQ(ui_.OnlyMessage(), "未生成有效的会计分录行！");
}

TEST_F(VoucherGeneration, ARefusalLeavesNothingWritten) {
  const std::string before = Snapshot(db_);
  // Each case breaks one rule: 1002 has the sub-account 1002-01, 1009 is not in the chart, and
  // lines with a zero amount do not count as entries.
  struct Case {
    std::vector<CVoucherLine> lines;
    const char* message;
  } cases[] = {
      {{Line("1002", 1, 5), Line("2001", -1, 5)}, "会计科目(1002)非最低级！"},
      {{Line("1009", 1, 5), Line("2001", -1, 5)}, "会计科目(1009)不存在！"},
      {{Line("1001", 1, 0), Line("2001", -1, 0)}, "没有生成有效的分录行！"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Generate(c.lines).ok);
    EXPECT_EQ(ui_.OnlyMessage(), c.message);
    EXPECT_EQ(Snapshot(db_), before);
  }
  // The module's rows fail after the voucher was stored: all of it goes.
  EXPECT_FALSE(Generate({Line("1001", 1, 5), Line("2001", -1, 5)}, [] { return false; }).ok);
  // When the hook returns false, the generator adds no message of its own.
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_EQ(Snapshot(db_), before);
  // An exception from the hook reaches the caller unchanged, yet the file must still be rolled
  // back.
  EXPECT_THROW(Generate({Line("1001", 1, 5), Line("2001", -1, 5)}, []() -> bool { throw CQvDbException("磁盘已满"); }),
               CQvDbException);
  EXPECT_EQ(Snapshot(db_), before);

  // Closes the books up to March, the month of the generated voucher. The update changes the file
  // itself, so a new snapshot is taken for the comparison.
  db_.Execute("Update SysTab Set MM=3");
  const std::string closed = Snapshot(db_);
  qvacc::GenStep step = Generate({Line("1001", 1, 5), Line("2001", -1, 5)});
  EXPECT_EQ(step.focus, qvacc::GenField::Day);
  EXPECT_EQ(ui_.OnlyMessage(), "本月已作月结，不能再作凭证！");
  EXPECT_EQ(Snapshot(db_), closed);
}

TEST_F(VoucherGeneration, AGeneratedVoucherIsStoredWithTheModulesRows) {
  WriteBalanced("03", "1001");
  EXPECT_EQ(Generate({Line("1001", 1, 5), Line("2001", -1, 5)}).focus, qvacc::GenField::Number);
  EXPECT_EQ(ui_.OnlyMessage(), "该凭证号已存在，不能存盘！");

  // Head and lines are both removed, which frees number 03_1001 for the successful run.
  db_.Execute("Delete From CerDir");
  db_.Execute("Delete From P0");
  ASSERT_TRUE(Generate({Line("1001", 1, 5), Line("2001", -1, 5)}, [] { return true; }).ok);
  EXPECT_EQ(ui_.OnlyMessage(), "凭证生成完毕！");
  EXPECT_EQ(ui_.shown[0].icon, MessageIcon::Information);
  EXPECT_EQ(Rows(db_, "Select T,TT,CER,OPP From CerDir"), "20260315|03|1001|102");
  EXPECT_EQ(Count("Select Count(*) From P0 Where CER='1001'"), 2);
  EXPECT_EQ(Count("Select Count(*) From FKR Where Kind='g'"), 1);
}

TEST_F(VoucherGeneration, TheTypedHeadIsCheckedFieldByField) {
  // The order of the checks shows in the focus: 31 April is a wrong day, not a wrong month, and
  // 2025-12-31 is a real date outside the file's year, reported on the day. Empty attachments are
  // refused, while "0" is accepted.
  struct Case {
    const char *year, *month, *day, *attachments;
    qvacc::GenField focus;
    const char* message;  // "" when accepted
  } cases[] = {
      {"06", "03", "15", "1", qvacc::GenField::Year, "年份不合适！"},
      {"2026", "04", "31", "1", qvacc::GenField::Day, "日期不合适！"},
      {"2026", "13", "01", "1", qvacc::GenField::Month, "月份不合适！"},
      {"2025", "12", "31", "1", qvacc::GenField::Day, "时间不在本年度内！"},
      {"2026", "03", "15", "", qvacc::GenField::Attachments, "未录入附件数！"},
      {"2026", "3", "5", "0", qvacc::GenField::None, ""},
  };
  for (const Case& c : cases) {
    ui_.Clear();
    qvacc::GenInput input{c.year, c.month, c.day, c.attachments};
    CVoucherHead h;
    qvacc::GenStep step = qvacc::PrepareGeneratedHead(input, h, db_);
    EXPECT_EQ(step.focus, c.focus) << c.year << c.month << c.day;
    // An empty expected message also stands for acceptance, so ok must be true exactly there.
    EXPECT_EQ(step.ok, c.message[0] == 0);
    if (c.message[0]) {
      EXPECT_EQ(ui_.OnlyMessage(), c.message);
    }
  }
  qvacc::GenInput input{"2026", "3", "5", "2"};
  CVoucherHead h;
  ASSERT_TRUE(qvacc::PrepareGeneratedHead(input, h, db_).ok);
  // The input is padded in place, month "3" to "03" and day "5" to "05", so the caller sees the
  // same values that went into the head.
  EXPECT_EQ(input.year + input.month + input.day, "20260305");
  EXPECT_EQ(h.T + "|" + h.TT + "|" + std::to_string(h.PN) + "|" + h.OPP, "20260305|03|2|102");
}

}  // namespace acctest
