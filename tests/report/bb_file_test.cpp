/*
 * Checks that a report saved and loaded again is the same report, that the bytes written are the
 * expected ones, and that refused loads and saves leave the model or the old file as it was.
 * Models and byte strings come from the sample functions, go into a temporary directory through
 * SaveFile or WriteAll, and come back through LoadFile or ReadAll. The extension picks the format:
 * QVN holds a whole report, BSJ a sub-table, and a txt file is refused. Messages land in the
 * scripted services, where the cases check their text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/qv_archive.h"
#include "report/bb_data.h"
#include "sample_report.h"
#include "scripted_services.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that byte counts and offsets match the file. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
  // The stream is a temporary: it is flushed and closed at the end of this statement, so the file
  // is complete before a test loads it.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Compares group by group with EXPECT, so one run names every group that differs instead of
// stopping at the first.
void ExpectSameReport(const CQvbbData& a, const CQvbbData& b) {
  EXPECT_TRUE(a.SameHeader(b));
  EXPECT_TRUE(a.SamePrintSettings(b));
  EXPECT_TRUE(a.SamePageBreaks(b));
  EXPECT_TRUE(a.SameSizes(b));
  EXPECT_TRUE(a.SameAttributes(b));
  EXPECT_TRUE(a.SameCells(b));
  EXPECT_TRUE(a.SameVariables(b));
}

class ReportFile : public ::testing::Test {
 protected:
  ScriptedServices services_;
  TempDir dir_;
};

TEST_F(ReportFile, ReportRoundTripsInEveryGroupWithEitherCaseOfExtension) {
  const CQvbbData report = sample::ThreeByFour();
  for (const char* name : {"r.QVN", "r.qvn"}) {
    std::string path = dir_.File(name);
    ASSERT_TRUE(report.SaveFile(path)) << name;
    // A model that held other lists gets exactly the file's.
    CQvbbData loaded;
    loaded.aColBreak = {7, 8, 9};
    loaded.aExtraArea = {{1, 1, 1, 1}};
    loaded.varTable.Add({"#old", "1", 4, ""});
    ASSERT_TRUE(loaded.LoadFile(path, false)) << name;
    ExpectSameReport(loaded, report);
    EXPECT_EQ(loaded.sizePaper, (qvbb::Size{2970, 2100})) << "paper as used, turned";
    EXPECT_EQ(loaded.aExtraArea, report.aExtraArea);
    EXPECT_EQ(loaded.ptCurrent, report.ptCurrent);
    EXPECT_EQ(loaded.ptRangeEnd, report.ptRangeEnd);
    EXPECT_EQ(loaded.nSelMode, 1);
    // Character positions in the Chinese cell survive their trip through GBK bytes.
    EXPECT_EQ(loaded.nFirstChar, 1);
    EXPECT_EQ(loaded.nCaret, 3);
    EXPECT_EQ(loaded.nTextSelStart, 1);
    EXPECT_EQ(loaded.nTextSelEnd, 6);
  }
  EXPECT_TRUE(services_.shown.empty());
  // The 300-byte cell is written with the three-byte prefix FF 2C 01.
  std::string bytes = ReadAll(dir_.File("r.QVN"));
  // 300 is 0x012C, stored low byte first as 2C 01 after the marker FF.
  EXPECT_NE(bytes.find(std::string("\xFF\x2C\x01") + sample::Ascii(300, 'z')), std::string::npos);
}

TEST_F(ReportFile, GoldenOneByOneFileIsWhatTheWriterWrites) {
  const CQvbbData report = sample::OneByOne();
  std::string path = dir_.File("golden.QVN");
  ASSERT_TRUE(report.SaveFile(path));
  EXPECT_EQ(ReadAll(path), sample::OneByOneBytes());

  WriteAll(path, sample::OneByOneBytes());
  CQvbbData loaded;
  ASSERT_TRUE(loaded.LoadFile(path, false));
  ExpectSameReport(loaded, report);
  EXPECT_EQ(loaded.CellText(0, 0), "中");
  EXPECT_EQ(loaded.nCaret, 1);
  EXPECT_EQ(loaded.sizePaper, (qvbb::Size{2970, 2100}));
  EXPECT_EQ(loaded.varTable.Module(), CQvbbData::kVariableModule);

  // The same file with the cell as a wide text: FF FE FF, one unit, U+4E2D.
  std::string wide = sample::OneByOneBytes();
  // Finds the cell by its length byte 2 and the two GBK bytes of the character. The wide form that
  // replaces these 3 bytes takes 6, with the unit's low byte first: 2D 4E.
  std::size_t cell = wide.find("\x02\xD6\xD0");
  wide.replace(cell, 3, std::string("\xFF\xFE\xFF\x01\x2D\x4E", 6));
  WriteAll(path, wide);
  CQvbbData fromWide;
  ASSERT_TRUE(fromWide.LoadFile(path, false));
  EXPECT_EQ(fromWide.CellText(0, 0), "中");
}

TEST_F(ReportFile, AFileWithoutVariablesGetsTheReportDefaults) {
  // The provider adds its row for the report module alone, so #z turns up below only if the load
  // asks for that module's defaults.
  SetDefaultVariablesProvider([](int module, CQvVarTable& table) {
    if (module == CQvbbData::kVariableModule) table.Add({"#z", "zw()", 5, "当前年度文件名"});
  });
  CQvbbData report = sample::OneByOne();
  report.varTable.RemoveAll();
  ASSERT_TRUE(report.SaveFile(dir_.File("novars.QVN")));
  CQvbbData loaded;
  ASSERT_TRUE(loaded.LoadFile(dir_.File("novars.QVN"), false));
  // Taken out before the count is asserted, because a fatal failure there leaves the test at once
  // and would keep the lambda installed for later tests.
  SetDefaultVariablesProvider(nullptr);
  ASSERT_EQ(loaded.varTable.Count(), 1);
  EXPECT_EQ(loaded.varTable.GetAt(0).name, "#z");
  EXPECT_EQ(loaded.varTable.Module(), CQvbbData::kVariableModule);
}

TEST_F(ReportFile, HeaderOnlyAndSubTableFiles) {
  CQvbbData report = sample::ThreeByFour();
  ASSERT_TRUE(report.SaveFile(dir_.File("r.QVN")));
  CQvbbData header;
  ASSERT_TRUE(header.LoadFile(dir_.File("r.QVN"), true));
  EXPECT_EQ(header.sWritePsd, "Mod1fy");
  EXPECT_EQ(header.sReadPsd, "r3ad");
  EXPECT_EQ(header.nRowNum, 0);

  // A sub-table file holds counts and texts only; loading it changes no attribute.
  CQvbbData values = report;
  values.aCell.assign(12, "");
  values.aCell[3] = "42";
  ASSERT_TRUE(values.SaveFile(dir_.File("s.bsj")));
  // Two four-byte counts, one length byte for each of the 12 cells, and the two characters of the
  // one filled cell: 22 bytes.
  EXPECT_EQ(ReadAll(dir_.File("s.bsj")).size(), 8u + 12u + 2u);
  CQvbbData target = report;
  ASSERT_TRUE(target.LoadFile(dir_.File("s.bsj"), false));
  EXPECT_TRUE(target.SameAttributes(report));
  EXPECT_TRUE(target.SameSizes(report));
  EXPECT_EQ(target.aCell, values.aCell);
}

TEST_F(ReportFile, RefusedReadsShowTheirMessageAndLeaveTheModel) {
  const std::string good = sample::OneByOneBytes();
  std::string badSignature = good;
  badSignature[1] = 'X';
  std::string noColumns = good;
  // The search length 5 is given because the pattern holds zero bytes. It finds the column count 1
  // followed by the first byte of the row count; the first four bytes become 0, and the next line
  // changes the four after them to 0x7FFFFFFF, the 2147483647 in the expected message.
  noColumns.replace(noColumns.find("\x01\x00\x00\x00\x01", 0, 5), 4, std::string("\x00\x00\x00\x00", 4));
  std::string hugeRows = good;
  hugeRows.replace(hugeRows.find("\x01\x00\x00\x00\x01", 0, 5) + 4, 4, "\xFF\xFF\xFF\x7F");
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;  // "" when the failure is silent
    bool namesFile;
  } cases[] = {
      {"sig.QVN", badSignature, "非Quvane报表软件！", false},
      {"empty.QVN", noColumns, "空文件！", false},
      {"cut.QVN", good.substr(0, good.size() - 3),
       "已损坏，无法读取：文件在第" + std::to_string(good.size() - 3) + "字节处意外结束（还需要1字节）。", true},
      {"huge.QVN", hugeRows, "已损坏，无法读取：报表的行数2147483647或栏数1过大。", true},
      {"zero.QVN", "", "", false},
      {"other.txt", good, "", false},
  };
  for (const Case& c : cases) {
    std::string path = dir_.File(c.name);
    WriteAll(path, c.bytes);
    // The model starts out full and unlike the file, so a load that stored some fields before
    // failing would show in the comparison.
    CQvbbData model = sample::ThreeByFour();
    services_.Clear();
    EXPECT_FALSE(model.LoadFile(path, false)) << c.name;
    ExpectSameReport(model, sample::ThreeByFour());
    if (c.message.empty()) {
      EXPECT_TRUE(services_.shown.empty()) << c.name;
    } else {
      std::string shown = services_.OnlyMessage();
      EXPECT_NE(shown.find(c.message), std::string::npos) << c.name << ": " << shown;
      if (c.namesFile) {
        EXPECT_NE(shown.find(path), std::string::npos) << "the message names the file";
      }
    }
  }
  EXPECT_FALSE(CQvbbData().LoadFile(dir_.File("missing.QVN"), false));
  EXPECT_NE(services_.LastMessage().find("无法打开文件"), std::string::npos);
}

TEST_F(ReportFile, RefusedSavesLeaveTheOldFile) {
  std::string path = dir_.File("keep.txt");
  WriteAll(path, "precious");
  CQvbbData report = sample::ThreeByFour();
  EXPECT_FALSE(report.SaveFile(path));
  EXPECT_EQ(services_.OnlyMessage(), "文件“" + path + "”的扩展名不是QVN或BSJ，不予存盘。");
  EXPECT_EQ(ReadAll(path), "precious");

  std::string qvn = dir_.File("keep.QVN");
  WriteAll(qvn, "precious");
  // A row count of zero and a negative one are refused alike, before the existing file is touched.
  for (int rows : {0, -3}) {
    CQvbbData broken = report;
    broken.nRowNum = rows;
    services_.Clear();
    EXPECT_FALSE(broken.SaveFile(qvn));
    EXPECT_EQ(services_.OnlyMessage(), "空文件，不予存盘");
  }
  EXPECT_EQ(ReadAll(qvn), "precious");
  // A grid whose arrays are shorter than its counts is written with defaults, never read past.
  CQvbbData shortArrays = report;
  // Raises the count alone and resizes no array, so row 4 has no elements behind it and must come
  // back as empty text.
  shortArrays.nRowNum = 5;
  ASSERT_TRUE(shortArrays.SaveFile(qvn));
  CQvbbData back;
  ASSERT_TRUE(back.LoadFile(qvn, false));
  EXPECT_EQ(back.nRowNum, 5);
  EXPECT_EQ(back.CellText(0, 4), "");
}

}  // namespace

namespace {

TEST(ReportFileData, GoldenFileInTheRepositoryIsTheAssembledOne) {
  const char* data = std::getenv("QV_TEST_DATA");
  // Fatal, since building a string from a null pointer on the next line would be undefined.
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(ReadAll(std::string(data) + "/golden.QVN"), sample::OneByOneBytes());
}

}  // namespace
