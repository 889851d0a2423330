// Damaged form rows: whatever the form tables hold for a kind, opening a document of the
// kind ends with a document or a refusal, never a crash, a hang or a runaway allocation.

#include <chrono>
#include <random>

#include "docframe_fixture.h"
#include "foundation/db/db_exception.h"

namespace {

using docframe::CellInfo;
using docframe::RegionName;

// Zero, small, negative, near-hundred and extreme values, so that a stored column can hold numbers
// far outside a sensible range. The smallest int is written as a subtraction because 2147483648 by
// itself does not fit an int.
const std::vector<int> kNumbers = {0,  1,   2,     -1,         99,         100,        101,        199,
                                   -100, 1250, 9999, 2000000000, -2000000000, 2147483647, -2147483647 - 1};
// Pieces are joined with nothing between them, so neighbours form new tokens: "#c" then "12" reads
// "#c12", and "/" then "*" opens a comment. Two slashes in a row leave an empty field.
const std::vector<std::string> kPieces = {"/",  "NUMBER", "STRING", "MDBSTRING", "RIGHT", "MID", "12",
                                          "2",  "02",     "999",    "-2",        "400",   "-99999999999",
                                          "#c", "#c1",    ":",      "#c1:5",     "#c9:1", "#c1:999999",
                                          "@01", "@02",   "\"",     "//",        "/*",    "{",
                                          "1:", "*",      "+",      "金额",      "\t",    " "};

// The draws come from the one generator below, so a changed or added draw shifts the ones after
// it.
class FormFuzzTest : public DocframeTest {
 protected:
  int Number() { return kNumbers[Pick(kNumbers.size())]; }
  // n must be at least 1: the distribution includes both ends, and with n = 0 the unsigned n - 1
  // would wrap to the largest size.
  std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  std::string Text(std::size_t pieces) {
    std::string text;
    for (std::size_t i = 0; i < pieces; ++i) text += kPieces[Pick(kPieces.size())];
    return text;
  }
  // One change to the stored rows of kind 901; refused statements are skipped.
  void Mutate() {
    // The order here is the order of the rows in numberColumns and textColumns; a table added or
    // moved must be changed in all of them and in the computation of t. The list table repeats two
    // columns to fill its five places, so Pick(5) stays in range.
    const char* tables[] = {"QvFormList", "QvFormFormula", "QvFormTopWord", "QvFormHeadNote"};
    const std::string table = tables[Pick(4)];
    const char* numberColumns[4][5] = {{"nOpen", "nTopNum", "nForm", "nOpen", "nTopNum"},
                                       {"nType", "nFact", "nLess", "nMore", "nCol"},
                                       {"nCol1", "nRow1", "nCol2", "nRow2", "nForm"},
                                       {"bIsTail", "nRow", "nColPecent", "bIsUse", "bIsSystem"}};
    const char* textColumns[4] = {"sFna", "sFormula", "sWords", "sNote"};
    const std::size_t t = table == "QvFormList" ? 0 : table == "QvFormFormula" ? 1 : table == "QvFormTopWord" ? 2 : 3;
    try {
      switch (Pick(5)) {
        case 0:
          // The condition names only the kind, so one draw puts the same value into that column of
          // each row of kind 901 in the table.
          year_->Execute("Update " + table + " Set " + numberColumns[t][Pick(5)] + "=? Where nFlag=901", {Number()});
          break;
        case 1:
          year_->Execute("Update " + table + " Set " + textColumns[t] + "=? Where nFlag=901", {Text(1 + Pick(12))});
          break;
        case 2:
          year_->Execute("Update " + table + " Set " + numberColumns[t][Pick(5)] + "=Null Where nFlag=901");
          break;
        case 3:
          // Removes just the rows whose column equals the drawn number, which may be none.
          year_->Execute("Delete From " + table + " Where nFlag=901 And " + numberColumns[t][Pick(5)] + "=?",
                         {Number()});
          break;
        default:
          // A draw of the list table (t = 0) falls to the last branch and inserts a head note, so
          // this case adds no second list row.
          if (t == 1)
            year_->Execute(
                "Insert Into QvFormFormula(nFlag,nForm,nCol,nType,nFact,nLess,nMore,sFormula) Values(901,0,?,?,?,?,?,?)",
                {Number(), Number(), Number(), Number(), Number(), Text(1 + Pick(10))});
          else if (t == 2)
            year_->Execute("Insert Into QvFormTopWord(nFlag,nForm,nCol1,nRow1,nCol2,nRow2,sWords) Values(901,0,?,?,?,?,?)",
                           {Number(), Number(), Number(), Number(), Text(2)});
          else
            year_->Execute(
                "Insert Into QvFormHeadNote(nFlag,nForm,bIsTail,nRow,nColPecent,bIsUse,bIsSystem,sNote,sWords) "
                "Values(901,0,?,?,?,?,?,?,?)",
                {Number(), Number(), Number(), Number(), Number(), Text(1), Text(3)});
      }
    } catch (const CQvDbException&) {
      // A value the table refuses (too long for its column) is simply not stored.
    }
  }
  // Reads and writes cells all over the document and its view, moves rows, closes it.
  void Exercise(CQvDoc& doc) {
    // A failed ASSERT only leaves this method, and skips the closing at its end; the caller
    // therefore asks HasFatalFailure.
    ASSERT_GE(doc.RowCount(), 1);
    CForthView* view = doc.GetFirstView();
    view->OnInitialUpdate();
    // Rows and columns start one before the first and end two past the last: with one row, -1, 0,
    // 1 and 2. The bounds are read again on each pass because a write may change them.
    for (RegionName region : {RegionName::TEXT, RegionName::HEAD, RegionName::FOOT, RegionName::TAIL})
      for (int row = -1; row <= doc.RowCount() + 1; ++row)
        for (int col = -1; col <= doc.DisplayedCount() + 1; ++col) {
          CellInfo info;
          view->GetCellInfo(row, col, region, info);
          view->SetCellText(row, col, region, info.text + "1");
        }
    // Gives -3 to 3. The cast comes before the subtraction, since an unsigned 0 - 3 would wrap.
    const int count = static_cast<int>(Pick(7)) - 3;
    view->AppendRows(count);
    // The remainder keeps the sign of the number, -100 % 7 being -2, so negative positions and
    // counts are passed too.
    view->InsertRows(Number() % 7, Number() % 7, Number() % 5);
    ASSERT_GE(doc.RowCount(), 1);
    // Appending and inserting must keep one flag for each row.
    EXPECT_EQ(doc.RowFlags().size(), static_cast<std::size_t>(doc.RowCount()));
    (void)doc.FindTotalCaptionColumn();
    (void)doc.AreAllRowsBlank();
    doc.ComputeFormulaColumns();
    doc.NormaliseNumbers();
    view->CopyCellFromAbove();
    doc.OnCloseDocument();
  }
  // The fixed seed repeats the sequence of draws from run to run, but the clock decides how many
  // tries are made.
  std::mt19937 rng_{20260115};
};

TEST_F(FormFuzzTest, MutatedFormRowsOpenTheDemoKindWithoutHarm) {
  StoreDemoRow(0, 0, "钢笔", 3, 2.5, 0);
  StoreDemoRow(0, 1, "", 1e300, -1e300, 0.5);
  // The undamaged kind must open first; otherwise refusals in the loop would prove nothing.
  CQvDoc* first = DemoTemplate().OpenFormDocument(DemoEntry(), true, true, false);
  ASSERT_NE(first, nullptr);
  first->OnCloseDocument();

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  int opened = 0;
  // Tries go on until a document has opened, however slow the machine (400 at most); more
  // while the time lasts.
  for (int i = 0; i < 400 && (opened == 0 || std::chrono::steady_clock::now() < deadline); ++i) {
    const int changes = 1 + static_cast<int>(Pick(4));
    // The loop does not restore the rows, so each try adds its one to four changes to the damage
    // of the tries before.
    for (int k = 0; k < changes; ++k) Mutate();
    services_.Clear();
    // A null result is a refusal and is allowed; only a document that opened is exercised.
    if (CQvDoc* doc = DemoTemplate().OpenFormDocument(DemoEntry(), Pick(2) == 0, true, false)) {
      ++opened;
      Exercise(*doc);
    }
    // Holds after a refusal as well: a failed opening may not leave a document registered.
    EXPECT_EQ(DemoTemplate().CountOpenDocuments(), 0);
    if (HasFatalFailure()) return;
  }
  // Without this the test would pass even if each try had been refused.
  EXPECT_GT(opened, 0);
  RecordProperty("opened", opened);
}

}  // namespace
