// The lists of the open-indicator-document dialogs: filters, command rules, delete and
// review from the list.

#include <gtest/gtest.h>

#include "foundation/db/qv_database.h"
#include "indicators/yszb_open_list.h"
#include "yszb_doc_fixture.h"

namespace indtest {
namespace {

// Stores small documents through the shared fixture and reads them back as one string of handling
// numbers, so that each comparison checks the order of the list as well as its content.
class YsZbOpenList : public YsZbDocTest {
 protected:
  /// A document of the kind with one own row of the account, department and month.
  void Doc(const std::string& dh, int lb, const std::string& account, const std::string& department,
           const std::string& month = "03", const std::string& reviewer = "", const std::string& word = "财预") {
    // The first digit of the account goes into the header, 3 for 30101, 4 for 40101 and 0 for
    // 0101, so an account of another group also makes a document of another group.
    CIndicatorRecord h = Header(dh, lb, account.substr(0, 1), month);
    h.WNZ = word;
    // Skips the first character, which may be a letter: 00002 gives 2. The rest must be digits, or
    // std::stoi throws.
    h.WNO = std::stoi(dh.substr(1));
    h.OPNO2 = reviewer;
    CIndicatorRecord r = Line(h, account, 10, "9010101");
    r.KNO1 = department;
    Store(h, {r});
  }
  // Takes the request by value, so nothing the loading might change in it reaches the caller's
  // next case.
  std::string List(qvind::IndicatorOpenRequest request) {
    std::string dhs;
    for (const CIndicatorRecord& r : qvind::LoadOpenList(request, db_)) dhs += (dhs.empty() ? "" : " ") + r.DH;
    return dhs;
  }
};

TEST_F(YsZbOpenList, FiltersSelectTheKindsDocuments) {
  AddItems(db_, {{"80101", "办公室一组"}, {"40101", "基金支出"}});
  Doc("00001", 0, "30101", "80101");
  Doc("00002", 10, "40101", "802", "04");
  Doc("00003", 20, "30101", "802", "03", "102");
  Doc("00004", 11, "30101", "801");
  Doc("00005", 0, "0101", "");  // an income budget table
  Doc("00006", 0, "30101", "801", "03", "", "财建");

  qvind::IndicatorOpenRequest r;
  // The pattern is held against the two-digit LB, so 0, 10 and 20 match and 11 does not, which
  // keeps 00004 out.
  r.lbPattern = "?0";
  struct Case {
    const char* name;
    int category;
    const char* department;
    const char* word;
    int unreviewed, reviewed;
    const char* month;
    const char* listed;
  };
  // The filters narrow each other. Department 801 finds 80101 as well, being a prefix, and both
  // review boxes together list nothing, since no document is reviewed and unreviewed at once.
  const Case cases[] = {
      {"every expenditure document", 0, "", "", 0, 0, "", "00006 00001 00002 00003"},
      {"基金预算支出", 2, "", "", 0, 0, "", "00002"},
      {"一般预算支出", 1, "", "", 0, 0, "", "00006 00001 00003"},
      {"department by prefix", 0, "801", "", 0, 0, "", "00006 00001"},
      {"word", 0, "", "财建", 0, 0, "", "00006"},
      {"not reviewed", 0, "", "", 1, 0, "", "00006 00001 00002"},
      {"reviewed", 0, "", "", 0, 1, "", "00003"},
      {"both boxes", 0, "", "", 1, 1, "", ""},
      {"month", 0, "", "", 0, 0, "04", "00002"},
  };
  // Listed by number word, number and handling number: 财建 before 财预.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One request serves all the cases, so every filter is set again each time; one left out would
    // carry over from the case before.
    r.categoryIndex = c.category;
    r.department = c.department;
    r.word = c.word;
    r.unreviewed = c.unreviewed;
    r.reviewed = c.reviewed;
    r.month = c.month;
    EXPECT_EQ(List(r), c.listed);
  }
  qvind::IndicatorOpenRequest superior;
  superior.lbPattern = "11";
  EXPECT_EQ(List(superior), "00004");
  qvind::IndicatorOpenRequest income;
  // 00005 has LB 0 like some expenditure documents, yet it appears only with this switch off.
  income.extended = false;
  EXPECT_EQ(List(income), "00005");
  // Takes the code in front of the name and adds the group digit 8. An empty choice must stay
  // empty, which means no filter.
  EXPECT_EQ(qvind::DepartmentFilterOf("01   办公室"), "801");
  EXPECT_EQ(qvind::DepartmentFilterOf(""), "");
  EXPECT_EQ(qvind::MonthFilterOf("03 月"), "03");
}

TEST(YsZbOpenListRules, CommandRules) {
  using Rows = std::vector<qvind::OpenListRow>;
  // The user is 101 in every check below. After the number come the operator, the second operator
  // and the reviewer, so 101 stands in a different place in each row but "others", where it is
  // missing.
  const qvind::OpenListRow mine{"00001", "101", "", ""};
  const qvind::OpenListRow others{"00002", "102", "", ""};
  const qvind::OpenListRow reviewedByMe{"00003", "102", "102", "101"};
  const qvind::OpenListRow secondIsMe{"00004", "102", "101", ""};
  qvind::IndicatorOpenRequest one;
  qvind::IndicatorOpenRequest two;
  two.twoOperators = true;
  qvind::IndicatorOpenRequest chooser;
  chooser.undistributed = true;
  struct Case {
    const char* name;
    int command;
    Rows rows;
    const qvind::IndicatorOpenRequest* request;
    bool kindRight, reviewRight, allowed;
  };
  // Each refusal differs from an allowed case in little, so it shows which condition decides.
  // Another's document alone cannot be deleted, but a selection of several is allowed whoever made
  // them. Cancelling on an unreviewed row works only with two operators and only for the one who
  // did the second operation.
  const Case cases[] = {
      {"new never", qvind::kListNew, {mine}, &one, true, true, false},
      {"paste never", qvind::kListPaste, {mine}, &one, true, true, false},
      {"open several", qvind::kListOpen, {mine, others}, &one, true, true, true},
      {"open several in the chooser", qvind::kListOpen, {mine, others}, &chooser, true, true, false},
      {"open one in the chooser", qvind::kListOpen, {mine}, &chooser, true, true, true},
      {"delete mine", qvind::kListDelete, {mine}, &one, true, true, true},
      {"delete another's", qvind::kListDelete, {others}, &one, true, true, false},
      {"delete several", qvind::kListDelete, {mine, others}, &one, true, true, true},
      {"delete without right", qvind::kListDelete, {mine}, &one, false, true, false},
      {"delete nothing", qvind::kListDelete, {}, &one, true, true, false},
      {"review unreviewed", qvind::kListReview, {mine}, &one, true, true, true},
      {"review reviewed", qvind::kListReview, {reviewedByMe}, &one, true, true, false},
      {"review without right 60", qvind::kListReview, {mine}, &one, true, false, false},
      {"cancel my review", qvind::kListCancelReview, {reviewedByMe}, &one, true, true, true},
      {"cancel unreviewed, one operator", qvind::kListCancelReview, {secondIsMe}, &one, true, true, false},
      {"cancel my second operation", qvind::kListCancelReview, {secondIsMe}, &two, true, true, true},
      {"cancel another's second", qvind::kListCancelReview, {others}, &two, true, true, false},
      {"overlay print", qvind::kListOverlayPrint, {mine}, &one, true, true, true},
      {"overlay print of nothing", qvind::kListOverlayPrint, {}, &one, true, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qvind::IsOpenListCommandAllowed(c.command, c.rows, *c.request, "101", c.kindRight, c.reviewRight),
              c.allowed)
        << c.name;
}

TEST_F(YsZbOpenList, DeleteReviewAndOk) {
  Doc("00001", 0, "30101", "801");
  Doc("00002", 0, "30101", "801");
  ui_.QueueAnswer(Answer::No);
  // The result holds the numbers still in the list, not those deleted, so answering No returns
  // both.
  EXPECT_EQ(qvind::DeleteListed({"00001", "00002"}, db_), (std::vector<std::string>{"00001", "00002"}));
  EXPECT_EQ(ui_.OnlyMessage(), "真的要删除这 2 个指标文书吗？");
  // Here the result holds the numbers that were changed, which is why the same call comes back
  // empty the second time.
  EXPECT_EQ(qvind::ReviewListed({"00002"}, false, db_), std::vector<std::string>{"00002"});
  EXPECT_EQ(qvind::ReviewListed({"00002"}, false, db_), std::vector<std::string>{});  // already reviewed
  ui_.Clear();
  ui_.QueueAnswer(Answer::Yes);
  // One question covers both documents, but each is judged by itself: 00001 goes although the
  // reviewed 00002 is refused, and only the latter is returned.
  EXPECT_EQ(qvind::DeleteListed({"00001", "00002"}, db_), std::vector<std::string>{"00002"});
  EXPECT_EQ(ui_.Texts(), (std::vector<std::string>{"真的要删除这 2 个指标文书吗？", "该单已被复核，不能删除！"}));
  qvind::IndicatorOpenRequest r;
  EXPECT_EQ(List(r), "00002");
  ui_.Clear();
  // An empty selection is refused with a message; otherwise the chosen numbers are put into the
  // request, where opening finds them.
  EXPECT_FALSE(qvind::TakeSelection({}, r));
  EXPECT_EQ(ui_.OnlyMessage(), "未选择单据！");
  EXPECT_TRUE(qvind::TakeSelection({"00002"}, r));
  EXPECT_EQ(r.handlingNumbers, std::vector<std::string>{"00002"});
}

}  // namespace
}  // namespace indtest
