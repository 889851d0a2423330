// The standard-interface files of the accounting books, compared byte for byte (GBK).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "accounting/interface_files.h"
#include "books_fixture.h"
#include "foundation/gbk.h"

namespace bookstest {
namespace {

// Exports a small set of books and compares the written files with the expected text, field by
// field and in the target encoding. SetUp adds to the fixture's books the awkward cases: codes of
// uneven length, a name with a tab and a quote, and a voucher with foreign currency and a missing
// quantity. Read returns the raw bytes for exact comparison, Lines the decoded rows for tests that
// pick single ones. The tests go from code conversion through the separate files to the format
// description and a folder that cannot be written.
class InterfaceFiles : public BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    // The three-digit part makes the second level three wide, so 1002-01 has to be padded; the
    // zero part of 2001-00 adds nothing to its code.
    Account("1002-115");
    Account("2001-00");
    // Tab and quote are the file's own separators. The export puts blanks in their place, or the
    // row would break into wrong fields.
    db_.Execute("Update SUBT Set NA=? Where KNO='1004'", {"外\t币\"户"});
    // April: a foreign-currency credit line and a quantity line without quantity.
    Head("04", "20260405", "0001");
    // 35 for 5 USD gives the rate 7.000000. The two debits of 10 and 25 balance the voucher.
    Line("04", "20260405", "0001", 1, "1004", -1, 35, 5, "4", "0", "购汇😀");
    Line("04", "20260405", "0001", 2, "1003", 1, 10, 0);
    Line("04", "20260405", "0001", 3, "1001", 1, 25);
    out_ = dir_.Path() / "out";
    std::filesystem::create_directories(out_);
    info_ = {"测试单位", "4.6", 2026};
  }
  // The file's bytes read back as UTF-8.
  std::string Read(const std::string& name) {
    // Binary mode keeps the line ends as written. A file that does not exist reads as an empty
    // text, so it fails the comparison.
    std::ifstream in(out_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Decodes first and then cuts at the line ends; the one after the last row leaves no empty
  // entry.
  std::vector<std::string> Lines(const std::string& name) {
    std::vector<std::string> lines;
    const std::string text = gbk::ToUtf8(Read(name));
    std::size_t from = 0;
    while (from < text.size()) {
      const std::size_t end = text.find("\r\n", from);
      lines.push_back(text.substr(from, end - from));
      from = end + 2;
    }
    return lines;
  }

  std::filesystem::path out_;
  qvacc::InterfaceBookInfo info_;
};

TEST_F(InterfaceFiles, CodesAndStructure) {
  std::vector<int> widths;
  // The width of a level is that of its longest part: four digits at the top and three below,
  // because of 115.
  EXPECT_EQ(qvacc::GetLevelWidths(db_, widths), 2);
  EXPECT_EQ(qvacc::StructureText(widths), "4,3");
  struct Case {
    const char* code;
    const char* written;
  } cases[] = {{"1001", "1001"}, {"1002-01", "1002001"}, {"1002-115", "1002115"}, {"2001-00", "2001"},
               {"1002-1234", "1002234"}, {"1002-01-05", "1002001"}};
  // Parts are filled with zeros from the left, so 01 becomes 001. A part that is too long keeps
  // its last digits, 1234 becoming 234, and parts below the known levels are dropped.
  for (const Case& c : cases) EXPECT_EQ(qvacc::InterfaceCode(c.code, widths), c.written) << c.code;
  std::vector<int> single;
  db_.Execute("Delete From SUBT Where KNO Like '*-*'");
  qvacc::GetLevelWidths(db_, single);
  // Without subaccounts only the top level remains.
  EXPECT_EQ(qvacc::StructureText(single), "4");
}

TEST_F(InterfaceFiles, HeaderChartAndItems) {
  qvacc::WriteInterfaceFiles(out_, db_, info_);
  EXPECT_TRUE(ui_.shown.empty());
  // The last field is the code structure derived from the chart; unit name, version and year come
  // from info_.
  EXPECT_EQ(Read("DZZB.txt"),
            gbk::FromUtf8("\"001\"\t\"测试单位会计账簿\"\t\"测试单位\"\t\"002\"\t\"未定义\"\t\"未定义\"\t\"Quvane软件公司\"\t"
                          "\"4.6版\"\t\"2026\"\t\"人民币\"\t\"4,3\"\r\n"));
  // The number after the name is the level, which tells 2001 from 2001-00, as both are written
  // with the code 2001. Of these accounts only 1005 has items, so it alone carries the mark 1 and
  // the name of the item group.
  EXPECT_EQ(Read("KJKM.txt"),
            gbk::FromUtf8("\"1001\"\t\"科目1001\"\t1\t\"0\"\t\"\"\t\"资产\"\t\"\"\t\"借\"\r\n"
                          "\"1002\"\t\"科目1002\"\t1\t\"0\"\t\"\"\t\"资产\"\t\"\"\t\"借\"\r\n"
                          "\"1002001\"\t\"科目1002-01\"\t2\t\"0\"\t\"\"\t\"资产\"\t\"\"\t\"借\"\r\n"
                          "\"1002002\"\t\"科目1002-02\"\t2\t\"0\"\t\"\"\t\"资产\"\t\"\"\t\"借\"\r\n"
                          "\"1002115\"\t\"科目1002-115\"\t2\t\"0\"\t\"\"\t\"资产\"\t\"\"\t\"借\"\r\n"
                          "\"1003\"\t\"科目1003\"\t1\t\"0\"\t\"\"\t\"资产\"\t\"件\"\t\"借\"\r\n"
                          "\"1004\"\t\"外 币 户\"\t1\t\"0\"\t\"\"\t\"资产\"\t\"\"\t\"借\"\r\n"
                          "\"1005\"\t\"科目1005\"\t1\t\"1\"\t\"项目1\"\t\"资产\"\t\"\"\t\"借\"\r\n"
                          "\"2001\"\t\"科目2001\"\t1\t\"0\"\t\"\"\t\"资产\"\t\"\"\t\"借\"\r\n"
                          "\"2001\"\t\"科目2001-00\"\t2\t\"0\"\t\"\"\t\"资产\"\t\"\"\t\"借\"\r\n"));
  EXPECT_EQ(Read("XM1.txt"), gbk::FromUtf8("\"1001\"\t\"甲项目\"\r\n\"1002\"\t\"乙项目\"\r\n"));
  // Group 0 means that an account has no items, so it gets no file.
  EXPECT_FALSE(std::filesystem::exists(out_ / "XM0.txt"));
}

TEST_F(InterfaceFiles, Vouchers) {
  ASSERT_TRUE(qvacc::ExportVouchers(out_, db_));
  const std::vector<std::string> lines = Lines("JZPZ.txt");
  // The fields after the item are the same in all rows of reviewed vouchers: the persons involved
  // and, at the end, booked 1 and void 0.
  const std::string tail = "\t\"\"\t\"\"\t\"\"\t\"\"\t2\t\"101\"\t\"102\"\t\"102\"\t\"\"\t\"1\"\t\"0\"";
  // Picks rows by their beginning. The date comes first, and each date looked up here belongs to
  // one voucher.
  auto find = [&](const std::string& head) {
    std::vector<std::string> found;
    for (const std::string& l : lines)
      if (l.rfind(head, 0) == 0) found.push_back(l);
    return found;
  };
  // Three PM lines against two: the line of 1005 gives way to its PM lines of its side.
  EXPECT_EQ(find("\"20260125\""),
            (std::vector<std::string>{
                "\"20260125\"\t\"\"\t\"0003\"\t1\t\"分项\"\t\"1005\"\t60.00\t0.00\t\"\"\t0.00\t0.00\t0.000000\t0.0000\t"
                "0.0000\t\"1001\"" + tail,
                "\"20260125\"\t\"\"\t\"0003\"\t2\t\"分项\"\t\"1005\"\t40.00\t0.00\t\"\"\t0.00\t0.00\t0.000000\t0.0000\t"
                "0.0000\t\"1002\"" + tail,
                "\"20260125\"\t\"\"\t\"0003\"\t3\t\"摘要\"\t\"1001\"\t0.00\t100.00\t\"\"\t0.00\t0.00\t0.000000\t0.0000\t"
                "0.0000\t\"\"" + tail,
            }));
  // Two against two: replaced line by line.
  EXPECT_EQ(find("\"20260220\"").size(), 2u);
  // The second item line takes the place of the credit of 50 on 1005 and keeps its line number 2.
  // Above, the split of 100 into 60 and 40 instead moved the line of 1001 from its place to number
  // 3.
  EXPECT_EQ(find("\"20260220\"")[1].rfind(
                "\"20260220\"\t\"\"\t\"0003\"\t2\t\"分项\"\t\"1005\"\t0.00\t50.00\t\"\"\t0.00\t0.00", 0),
            0u);
  // A foreign credit line; a quantity line without quantity has price 0; "?" for 😀.
  EXPECT_EQ(find("\"20260405\""),
            (std::vector<std::string>{
                "\"20260405\"\t\"\"\t\"0001\"\t1\t\"购汇?\"\t\"1004\"\t0.00\t35.00\t\"USD\"\t0.00\t5.00\t7.000000\t"
                "0.0000\t0.0000\t\"\"" + tail,
                "\"20260405\"\t\"\"\t\"0001\"\t2\t\"摘要\"\t\"1003\"\t10.00\t0.00\t\"\"\t0.00\t0.00\t0.000000\t"
                "0.0000\t0.0000\t\"\"" + tail,
                "\"20260405\"\t\"\"\t\"0001\"\t3\t\"摘要\"\t\"1001\"\t25.00\t0.00\t\"\"\t0.00\t0.00\t0.000000\t"
                "0.0000\t0.0000\t\"\"" + tail,
            }));
  // The unreviewed voucher: not booked.
  ASSERT_EQ(find("\"20260305\"").size(), 2u);
  // The persons for review and booking are empty and the booked mark is 0, while the rows
  // themselves are still exported.
  EXPECT_NE(find("\"20260305\"")[0].find("\t\"\"\t\"\"\t\"\"\t\"0\"\t\"0\""), std::string::npos);
}

TEST_F(InterfaceFiles, Balances) {
  ASSERT_TRUE(qvacc::ExportBalances(out_, db_));
  const std::vector<std::string> lines = Lines("KMYE.txt");
  // Every account of P0 (7) and every account and item combination of PM (3): 12 months.
  EXPECT_EQ(lines.size(), 10u * 12u);
  // Finds an account's row by its first fields and by the month in the last one. A missing row
  // gives "none", which cannot equal a real row.
  auto month = [&](const std::string& head, const std::string& monthText) {
    for (const std::string& l : lines)
      if (l.rfind(head, 0) == 0 && l.size() >= 4 && l.substr(l.size() - 4) == "\"" + monthText + "\"") return l;
    return std::string("none");
  };
  auto row = [](const std::string& code, const std::string& currency, const std::string& aux,
                const std::string& figures, const std::string& month) {
    return "\"" + code + "\"\t\"" + currency + "\"\t\"" + aux + "\"\t" + figures + "\t\"" + month + "\"";
  };
  const std::string z = "0.000000";
  // The figures come in four groups of three: opening, debit, credit and closing, each starting
  // with the amount. January gives 1000 + 300 - 220 = 1080.
  EXPECT_EQ(month("\"1001\"\t\"\"\t\"\"", "01"), row("1001", "", "",
                          "1000.000000\t" + z + "\t" + z + "\t300.000000\t" + z + "\t" + z + "\t220.000000\t" + z +
                              "\t" + z + "\t1080.000000\t" + z + "\t" + z,
                          "01"));
  // February opens with January's closing balance: 1080 + 130 - 50 = 1160.
  EXPECT_EQ(month("\"1001\"\t\"\"\t\"\"", "02"), row("1001", "", "",
                          "1080.000000\t" + z + "\t" + z + "\t130.000000\t" + z + "\t" + z + "\t50.000000\t" + z +
                              "\t" + z + "\t1160.000000\t" + z + "\t" + z,
                          "02"));
  // Months without a voucher of their own still get a row.
  EXPECT_NE(month("\"1001\"\t\"\"\t\"\"", "12"), "none");
  bool foreign = false;
  bool item = false;
  for (const std::string& l : lines) {
    // The foreign account's opening, in amount and in USD.
    if (l.rfind("\"1004\"\t\"USD\"\t\"\"\t700.000000\t" + z + "\t100.000000\t", 0) == 0) foreign = true;
    // A PM row of 1005 carries its item (without the group digit) as its auxiliary text.
    if (l.rfind("\"1005\"\t\"\"\t\"1002\"\t" + z + "\t" + z + "\t" + z + "\t40.000000\t", 0) == 0) item = true;
  }
  EXPECT_TRUE(foreign);
  EXPECT_TRUE(item);
}

TEST_F(InterfaceFiles, FormatText) {
  // Only the borders between blocks are compared, which fixes their order and the blank line
  // between them without repeating the whole text.
  const std::string text = qvacc::InterfaceFormatText(db_);
  EXPECT_EQ(text.rfind("[电子账簿]\r\nDZZB.txt\r\n电子账簿编号,C..5\r\n", 0), 0u);
  EXPECT_NE(text.find("科目结构,C..30\r\n\r\n[会计科目]\r\n"), std::string::npos);
  EXPECT_NE(text.find("余额方向,C..4\r\n\r\n[辅助核算项档案]\r\n项目1\r\n\r\n[项目1]\r\nXM1.txt\r\n项目1编号,C..30\r\n"
                      "项目1名称,C..60\r\n\r\n[科目余额及发生额]\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("会计月度,C2\r\n\r\n[记账凭证]\r\nJZPZ.txt\r\n"), std::string::npos);
  const std::string end = "记账标志,C1\r\n作废标志,C1\r\n";
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
  // Without a multi-dimensional account: no item block, no item file.
  db_.Execute("Update SUBT Set OP='0' Where KNO='1005'");
  const std::string plain = qvacc::InterfaceFormatText(db_);
  EXPECT_EQ(plain.find("[辅助核算项档案]"), std::string::npos);
  // The balance block now follows the chart directly, with no empty item block between them.
  EXPECT_NE(plain.find("余额方向,C..4\r\n\r\n[科目余额及发生额]"), std::string::npos);
  qvacc::WriteInterfaceFiles(out_, db_, info_);
  // This test wrote no files before, so the absence shows that none was produced.
  EXPECT_FALSE(std::filesystem::exists(out_ / "XM1.txt"));
}

TEST_F(InterfaceFiles, UnwritableFolderIsToldPerFile) {
  // The folder is never created. Each file fails for itself and the export goes on with the next
  // one, so the messages follow the order of writing: header, chart, items, vouchers, balances.
  qvacc::WriteInterfaceFiles(out_ / "missing", db_, info_);
  EXPECT_EQ(ui_.Texts(), (std::vector<std::string>{"创建电子账簿文件失败！", "创建会计科目文件失败！",
                                                   "创建XM1.txt文件失败！", "创建记账凭证文件失败！",
                                                   "创建科目余额表文件失败！"}));
  // The export does not create the folder on its own, nor does it write anywhere else in out_.
  EXPECT_TRUE(std::filesystem::is_empty(out_));
}

}  // namespace
}  // namespace bookstest
