// Rows, cells and note fields of the base document; its title.

#include "docframe_fixture.h"

namespace {

using docframe::CellInfo;
using docframe::RegionName;
using docframe::Row;

// A document with a form given by the test (no database needed).
class RowsDoc : public CQvDoc {
 public:
  // Reads the public columns member, so a test fills columns before LoadFormDefinition and loads
  // again after changing them.
  void InitDefaultColumns(CFormDefinition& d) override { d.columns = columns; }
  void InitDefaultNotes(CFormDefinition& d) override { d.notes = notes; }
  // Rows and flags share an index, so both lists are cleared together and refilled through
  // AppendBlankRow. The form must be loaded first: the text goes into cell 0, which a row without
  // columns would not have. An empty list leaves the document with no rows.
  void SetRows(const std::vector<std::string>& firstCells) {
    m_rows.clear();
    m_rowFlags.clear();
    for (const std::string& text : firstCells) {
      AppendBlankRow();
      m_rows.back()[0] = text;
    }
  }
  // A row without cells reads "?", which keeps it apart from a row whose first cell is empty.
  std::vector<std::string> FirstCells() const {
    std::vector<std::string> cells;
    for (const Row& row : m_rows) cells.push_back(row.empty() ? "?" : row[0]);
    return cells;
  }
  std::vector<CFormColumn> columns;
  std::vector<CFormHeadNote> notes;
};

// Columns with codes 1 to 5 displayed in order 1, 2, 3, 4; 5 hidden.
std::unique_ptr<RowsDoc> MakeDoc() {
  auto doc = std::make_unique<RowsDoc>();
  // The code is the first argument without its hundreds: 103 is code 3, shown at position 2. The
  // plain 5 stays hidden, yet keeps its index 4 in the definition.
  doc->columns = {CFormColumn(101, 800, 0, 0, "名称/STRING/LEFT/00/0/"), CFormColumn(102, 1012, 0, 2, "数/NUMBER/RIGHT/10/0/"),
                  CFormColumn(103, 1520, 0, 0, "摘要/STRING/LEFT/00/0/"), CFormColumn(104, 1012, 0, 2, "额/NUMBER/RIGHT/10/0/"),
                  CFormColumn(5, 1000, 0, 0, "隐/STRING/LEFT/00/0/")};
  // X stands in the head and in the foot, so a search by name has to choose. The fifth argument is
  // 1 for a field and 0 for the label.
  doc->notes = {CFormHeadNote(0, 0, 10, 0, 1, "X", ""), CFormHeadNote(0, 1, 1520, 0, 1, "单位", ""),
                CFormHeadNote(1, 0, 10, 0, 1, "X", ""), CFormHeadNote(1, 0, 40, 0, 0, "标签", "制表：")};
  doc->LoadFormDefinition();
  return doc;
}

TEST(DocRowsTest, AppendAndInsertKeepRowsAndFlagsInStep) {
  auto doc = MakeDoc();
  doc->SetRows({"a", "b", "c", "d"});
  doc->InsertRows(1, 3, 1);  // the final row goes, a blank row comes at 1
  EXPECT_EQ(doc->FirstCells(), (std::vector<std::string>{"a", "", "b", "c"}));

  doc->SetRows({"a", "b", "c", "d"});
  doc->AppendRows(2);
  // Six rows stand here: a to d and two blank ones. The two after row 3 move up to row 1, so b, c
  // and d shift down and nothing is lost, unlike the first case, which has no spare row.
  doc->InsertRows(1, 3, 2);  // as pasting two rows at row 1 does
  EXPECT_EQ(doc->FirstCells(), (std::vector<std::string>{"a", "", "", "b", "c", "d"}));

  doc->SetRows({"a", "b", "c", "d", "e"});
  doc->InsertRows(3, 4, -1);  // a blank row after the last, the row before 3 goes
  EXPECT_EQ(doc->FirstCells(), (std::vector<std::string>{"a", "b", "d", "e", ""}));

  // Positions and counts outside the rows are clamped; the count never changes.
  for (auto [first, last, count] : {std::tuple{100, 200, 3}, {-5, -9, 2}, {2, 1, -100}, {0, 0, 2147483647}}) {
    doc->SetRows({"a", "b", "c", "d"});
    // The final case passes the largest int, so adding the count to a position before clamping it
    // would overflow.
    doc->InsertRows(first, last, count);
    EXPECT_EQ(doc->RowCount(), 4);
    EXPECT_EQ(doc->RowFlags().size(), 4u);
  }

  // A negative count removes rows. Taking 100 from four still leaves one blank row, with a cell
  // and a flag for each of the four displayed columns.
  doc->AppendRows(-100);
  ASSERT_EQ(doc->RowCount(), 1);
  EXPECT_EQ(doc->Rows()[0], (Row{"", "", "", ""}));
  EXPECT_EQ(doc->RowFlags(), (std::vector<std::string>{"0000"}));
  EXPECT_TRUE(doc->IsRowBlank(0));
}

TEST(DocRowsTest, CellsOutsideTheDocumentReadEmptyAndIgnoreWrites) {
  auto doc = MakeDoc();
  doc->SetRows({"a"});
  // Type and length depend on the column alone: row 5 does not exist, yet column 1 still reports
  // NUMBER and 12. Only the text needs an existing row.
  const struct {
    int row, col;
    RegionName region;
    const char* type;
    int length;
  } cases[] = {
      {0, 1, RegionName::TEXT, "NUMBER", 12},  {5, 1, RegionName::TEXT, "NUMBER", 12},
      {0, 9, RegionName::TEXT, "STRING", 0},   {-1, -1, RegionName::TEXT, "STRING", 0},
      {1, 0, RegionName::HEAD, "STRING", 15},  {1, 1, RegionName::HEAD, "STRING", 0},
      {7, 0, RegionName::FOOT, "STRING", 0},   {0, 0, RegionName::TAIL, "STRING", 0},
  };
  for (const auto& c : cases) {
    doc->SetCellText(c.row, c.col, c.region, "x");
    CellInfo info;
    // The old text shows whether GetCellInfo clears it for a cell that does not exist.
    info.text = "stale";
    doc->GetCellInfo(c.row, c.col, c.region, info);
    const bool exists = (c.region == RegionName::TEXT && c.row == 0 && c.col == 1) ||
                        (c.region == RegionName::HEAD && c.row == 1 && c.col == 0) ||
                        (c.region == RegionName::TAIL && c.row == 0 && c.col == 0);
    EXPECT_EQ(info.text, exists ? "x" : "") << c.row << "," << c.col;
    EXPECT_EQ(info.type, c.type);
    EXPECT_EQ(info.maxLength, c.length);
  }
  // Every region but TEXT and HEAD is the foot.
  for (RegionName region : {RegionName::FOOT, RegionName::FORMFOOT, RegionName::TOPIC}) {
    CellInfo info;
    doc->GetCellInfo(0, 0, region, info);
    EXPECT_EQ(info.text, "x");
  }
  EXPECT_EQ(doc->RowCount(), 1);
}

TEST(DocRowsTest, NotesAndColumnsAreFoundByName) {
  auto doc = MakeDoc();
  // The starting values differ from the expected ones, so a call that leaves them untouched fails
  // the checks.
  int row = -1, cell = -1;
  bool foot = true;
  ASSERT_TRUE(doc->FindNote("X", row, cell, foot));
  EXPECT_FALSE(foot);  // the head field comes first
  EXPECT_EQ(row, 0);
  doc->SetCellText(1, 0, RegionName::HEAD, "某单位");
  std::string value = "name";
  EXPECT_TRUE(doc->GetNoteText("单位", value));
  EXPECT_EQ(value, "某单位");
  EXPECT_FALSE(doc->GetNoteText("标签", value));  // a label is no field
  EXPECT_EQ(value, "");

  EXPECT_EQ(doc->GetDisplayColumn(103), 2);
  EXPECT_EQ(doc->GetDisplayColumn(5), -1);
  EXPECT_EQ(doc->GetColumnIndex(205), 4);
  int first = -1;
  std::vector<int> codes;
  // The wanted codes may come in either order; they are returned in display order. Codes 2 and 3
  // are neighbours from position 1, while 2 and 4 fail below because 3 stands between them.
  EXPECT_TRUE(doc->LocateColumnGroup(nullptr, first, codes, {3, 2}));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(codes, (std::vector<int>{2, 3}));
  codes.clear();
  EXPECT_FALSE(doc->LocateColumnGroup(nullptr, first, codes, {2, 4}));
  EXPECT_TRUE(doc->LocateColumnGroup(&doc->Definition(), first, codes, {5}));  // not displayed
  EXPECT_EQ(first, -1);
}

TEST(DocRowsTest, TotalsCaptionTakesTheWidestTextColumnBeforeTheNextNumber) {
  auto doc = std::make_unique<RowsDoc>();
  doc->columns = {CFormColumn(101, 1000, 0, 0, "a/NUMBER/RIGHT/10/0/"), CFormColumn(102, 800, 0, 0, "b/STRING/LEFT/00/0/"),
                  CFormColumn(103, 1200, 0, 0, "c/STRING/LEFT/00/0/"), CFormColumn(104, 1200, 0, 0, "d/STRING/LEFT/00/0/"),
                  CFormColumn(105, 1000, 0, 0, "e/NUMBER/RIGHT/10/0/"), CFormColumn(106, 3000, 0, 0, "f/STRING/LEFT/00/0/")};
  doc->LoadFormDefinition();
  // Columns 1 to 3 lie between the two numbers. Widths 1200 at 2 and 3 tie and the first wins; the
  // 3000 wide column comes after the next number and does not count.
  EXPECT_EQ(doc->FindTotalCaptionColumn(), 2);
  doc->columns = {CFormColumn(101, 1000, 0, 0, "a/NUMBER/RIGHT/10/0/")};
  doc->LoadFormDefinition();
  EXPECT_EQ(doc->FindTotalCaptionColumn(), -1);
}

TEST(DocRowsTest, TitlesLongerThanThirtyBytesAreCut) {
  const std::string fifteen = "一二三四五六七八九十一二三四五";  // 30 bytes
  // The limit decides whether to cut, not how long the result is: 31 letters become 28 and three
  // dots, again 31 bytes. In the last case 28 bytes would be the letter and thirteen and a half
  // characters, so 27 are kept.
  const struct {
    std::string name;
    std::string title;
  } cases[] = {
      {std::string(30, 'a'), std::string(30, 'a')},
      {std::string(31, 'a'), std::string(28, 'a') + "..."},
      {fifteen, fifteen},
      {"a" + fifteen, "a一二三四五六七八九十一二三..."},  // 28 bytes would split a character
  };
  for (const auto& c : cases) {
    RowsDoc doc;
    CFormTemplateEntry entry;
    entry.name = c.name;
    doc.AttachTemplate(nullptr, 1, 1, entry, true);
    doc.SetTitle("ignored");
    EXPECT_EQ(doc.GetTitle(), c.title);
  }
}

TEST(DocRowsTest, BlankRowsIgnoreSpacesAndLineBreaks) {
  auto doc = MakeDoc();
  doc->SetRows({" \t\r\n", "x"});
  EXPECT_TRUE(doc->IsRowBlank(0));
  EXPECT_FALSE(doc->IsRowBlank(1));
  // Row 9 does not exist and counts as blank.
  EXPECT_TRUE(doc->IsRowBlank(9));
  EXPECT_FALSE(doc->AreAllRowsBlank());
  doc->SetRows({" "});
  EXPECT_TRUE(doc->AreAllRowsBlank());
}

}  // namespace
