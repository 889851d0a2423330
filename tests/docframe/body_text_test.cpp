// The body of a document as a tab-separated GBK text file.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "docframe/body_text.h"
#include "docframe_fixture.h"
#include "foundation/gbk.h"

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class BodyTextTest : public DocframeTest {};

TEST_F(BodyTextTest, RowsBecomeLinesOfTabSeparatedCellsInGbk) {
  StoreDemoRow(0, 0, "钢笔", 3, 2.5, 0);
  StoreDemoRow(0, 1, "墨水", 1234.5, 1, 0.125);
  StoreDemoRow(0, 2, "尺子", 2, 1.5, 1);
  CQvDoc* doc = DemoTemplate().OpenFormDocument(DemoEntry(), true, true, false);
  ASSERT_NE(doc, nullptr);
  const std::string expected =
      "钢笔\t3\t2.5\t\t7.5\r\n"
      "墨水\t1234.5\t1\t0.13\t1234.63\r\n"
      "尺子\t2\t1.5\t1\t4";
  EXPECT_EQ(docframe::BodyAsText(*doc), expected);

  const std::string path = dir_.File("单据.txt");
  { std::ofstream(path) << "old"; }
  EXPECT_EQ(docframe::ExportBodyText(*doc, path), "");
  EXPECT_EQ(ReadBytes(path), gbk::FromUtf8(expected));  // no line break after the last row

  // A file that cannot be written is reported; nothing is left behind.
  const std::string missing = dir_.File("无此目录/单据.txt");
  EXPECT_NE(docframe::ExportBodyText(*doc, missing), "");
  EXPECT_FALSE(std::filesystem::exists(missing));
  // An existing target that cannot be replaced (a folder) stays as it was.
  const std::string folder = dir_.File("占用");
  std::filesystem::create_directory(folder);
  EXPECT_NE(docframe::ExportBodyText(*doc, folder), "");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  doc->OnCloseDocument();
}

}  // namespace
