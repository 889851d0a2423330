// Fixed-asset cards and their monthly depreciation: the four methods to the cent, the
// checks of a card in order, saving as one transaction, the card document's opening,
// listing and deleting, the 42-cell layout, the voucher lines and damaged rows.

#include <cmath>
#include <limits>

#include "accounting/voucher_class.h"
#include "accounting/voucher_generation.h"
#include "accounting/voucher_records.h"
#include "asset_fixture.h"
#include "doubleentry/asset_depreciation.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/sys_param.h"
#include "foundation/gbk.h"
#include "foundation/numbers.h"
#include "row_text.h"

namespace detest {
namespace {

using qvde::AssetField;
using qvde::DepreciationInput;

// ---- depreciation ----------------------------------------------------------------------

struct DepCase {
  const char* what;
  DepreciationInput in;
  double A;         // what the accumulated-depreciation account holds
  double expected;  // after rounding and the cap
};

// (V, S, n, K, y1, m1, y2, m2, m)
DepreciationInput In(double V, double S, double n, int K, int y1, int m1, int y2, int m2, double m) {
  // The values are placed by position, so this order must stay that of the members of
  // DepreciationInput. Most are plain numbers, and a swap such as V with S would still compile.
  return {V, S, n, K, y1, m1, y2, m2, m};
}

// Runs each case through the same two steps: compute the month's depreciation, then cap it by what
// is left to write off. y1 and m1 are the first month that depreciates, not the month of purchase,
// and m is the number of months or, for method 1, the work done.
TEST(FixedAssets, DepreciationOfTheFourMethodsToTheCent) {
  // Elapsed months e run from y1/m1 to y2/m2. Straight line, e=10 with m=3: two of the 12 months
  // are left, so 2000. Years' digits, e=10 with m=3: two months at weight 5 and one at weight 4
  // give 30000 * 14 / 360 = 1166.67. Double-declining, e=36 of 60: 10000 * 0.6^3 = 2160, spread
  // over 24 months, gives 90.
  const DepCase cases[] = {
      // Straight line: (V - S) m' / 12n.
      {"straight e=0", In(12000, 0, 1, 0, 2026, 1, 2026, 1, 1), 0, 1000.00},
      {"straight e=11", In(12000, 0, 1, 0, 2026, 1, 2026, 12, 1), 11000, 1000.00},
      {"straight capped", In(12000, 0, 1, 0, 2026, 1, 2026, 12, 1), 11500, 500.00},
      {"straight nothing left", In(12000, 0, 1, 0, 2026, 1, 2026, 12, 1), 12000, 0},
      {"straight after the life keeps one month", In(12000, 0, 1, 0, 2025, 1, 2026, 5, 1), 6000, 1000.00},
      {"straight after the life stops at the cap", In(12000, 0, 1, 0, 2025, 1, 2026, 5, 1), 11800, 200.00},
      {"straight period past the end", In(12000, 0, 1, 0, 2026, 1, 2026, 11, 3), 0, 2000.00},
      {"straight with residual", In(10000, 1000, 5, 0, 2026, 1, 2026, 3, 1), 0, 150.00},
      // Workload: (V - S) m / n.
      {"workload 5 of 100", In(10000, 1000, 100, 1, 2026, 1, 2026, 5, 5), 0, 450.00},
      {"workload above the total", In(10000, 1000, 100, 1, 2026, 1, 2026, 5, 101), 0, 0},
      // Sum of the years' digits: 2W(Y first + (Y-1) rest) / 12n(n+1).
      {"syd first year", In(15000, 0, 5, 2, 2026, 1, 2026, 1, 1), 0, 416.67},
      {"syd end of first year", In(15000, 0, 5, 2, 2025, 2, 2026, 1, 1), 0, 416.67},
      {"syd second year", In(15000, 0, 5, 2, 2025, 1, 2026, 3, 1), 0, 333.33},
      {"syd split at the anniversary", In(15000, 0, 5, 2, 2026, 1, 2026, 11, 3), 0, 1166.67},
      {"syd life over", In(15000, 0, 5, 2, 2021, 1, 2026, 1, 1), 0, 0},
      {"syd last month", In(15000, 0, 5, 2, 2021, 2, 2026, 1, 1), 0, 83.33},
      {"syd period past the end", In(15000, 0, 5, 2, 2021, 2, 2026, 1, 3), 0, 83.33},
      // Double-declining: V (2/n) q^k / 12, the last 24 months (V q^(n-2) - S) / 24.
      {"ddb first year", In(10000, 0, 5, 3, 2026, 1, 2026, 1, 1), 0, 333.33},
      {"ddb second year", In(10000, 0, 5, 3, 2025, 1, 2026, 6, 1), 0, 200.00},
      {"ddb last 24 months", In(10000, 0, 5, 3, 2023, 1, 2026, 1, 1), 0, 90.00},
      {"ddb last month", In(10000, 0, 5, 3, 2021, 2, 2026, 1, 1), 0, 90.00},
      {"ddb life over", In(10000, 0, 5, 3, 2021, 1, 2026, 1, 1), 0, 0},
      // Nothing to depreciate.
      {"bought this month", In(12000, 0, 1, 0, 2026, 6, 2026, 5, 1), 0, 0},
      {"no book cost", In(0, 0, 1, 0, 2026, 1, 2026, 5, 1), 0, 0},
      {"life 0 straight", In(12000, 0, 0, 0, 2026, 1, 2026, 5, 1), 0, 0},
      {"workload 0", In(12000, 0, 0, 1, 2026, 1, 2026, 5, 0), 0, 0},
      {"life 0 syd", In(12000, 0, 0, 2, 2026, 1, 2026, 5, 1), 0, 0},
      {"life 0 ddb", In(12000, 0, 0, 3, 2026, 1, 2026, 5, 1), 0, 0},
      {"negative life", In(12000, 0, -2, 0, 2026, 1, 2026, 5, 1), 0, 0},
      {"code 4 short life is straight line", In(12000, 0, 2, 4, 2026, 1, 2026, 5, 1), 0, 500.00},
      {"code 4 long life", In(12000, 0, 3, 4, 2026, 1, 2026, 5, 1), 0, 0},
      {"unknown method", In(12000, 0, 1, 7, 2026, 1, 2026, 5, 1), 0, 0},
      {"infinite life", In(12000, 0, std::numeric_limits<double>::infinity(), 0, 2026, 1, 2026, 5, 1), 0, 0},
      {"NaN residual", In(12000, std::nan(""), 1, 0, 2026, 1, 2026, 5, 1), 0, 0},
  };
  for (const DepCase& c : cases) {
    // The cap is V - S - A. In "straight capped" the month gives 1000 but 12000 - 0 - 11500 leaves
    // 500, so 500 is booked. Past the end of its life a straight-line asset still yields one
    // month's amount, and there the cap is what finally stops it.
    const double D = qvde::CappedDepreciation(qvde::ComputeMonthlyDepreciation(c.in), c.in.V, c.in.S, c.A);
    // The tolerance is far below a cent, so an unrounded 416.6666 would fail against 416.67. NaN
    // would fail too, which is why the infinite and NaN inputs must end as a plain 0.
    EXPECT_NEAR(D, c.expected, 1e-9) << c.what;
  }
}

// Depreciation starts in the month after the purchase, so December has to carry into the next
// year: 200612 gives 200701.
TEST(FixedAssets, FirstDepreciationMonthAndTheAcquisitionCheck) {
  int y = 0, m = 0;
  ASSERT_TRUE(qvde::FirstDepreciationMonth("200612", y, m));
  EXPECT_EQ(y * 100 + m, 200701);
  ASSERT_TRUE(qvde::FirstDepreciationMonth("202605", y, m));
  EXPECT_EQ(y * 100 + m, 202606);
  // Length, digits and month range are each tested. "2024-1" has the right length of six
  // characters but is not all digits, and "2024011" begins with a valid month but is one character
  // too long.
  for (const char* bad : {"202413", "202400", "20241", "abcdef", "x", "", "2024-1", "2024011"})
    EXPECT_FALSE(qvde::FirstDepreciationMonth(bad, y, m)) << bad;
  // This check also sets a lower bound for the year: 099912 is refused and 100012 is the first
  // December accepted.
  for (const char* bad : {"202413", "099912", "20241", "abcdef", "2024001"})
    EXPECT_FALSE(qvde::IsValidAcquisitionMonth(bad)) << bad;
  for (const char* good : {"202401", "100012", "999901"}) EXPECT_TRUE(qvde::IsValidAcquisitionMonth(good)) << good;
}

// ---- cards -----------------------------------------------------------------------------

TEST_F(AssetTest, ChecksRunInOrderAndNameTheField) {
  struct Case {
    const char* what;
    // Each lambda captures nothing and so converts to a plain function pointer. It damages a good
    // card in place, so one row describes exactly what differs from a valid card.
    void (*spoil)(CAstRecord&);
    AssetField field;
    const char* message;
  };
  // Some rows spoil two fields at once to fix the order of the checks: a negative residual is
  // reported before a negative period, the period before the life, the life before the quantity,
  // the code before the MO account and the MO account before the ZO account. Reordering the checks
  // changes which field is named.
  const Case cases[] = {
      {"residual", [](CAstRecord& c) { c.residual = -0.01; c.period = -1; }, AssetField::Residual, "残值应不小于零！"},
      {"period", [](CAstRecord& c) { c.period = -1; c.life = -1; }, AssetField::Period,
       "本期折旧期长(或工作量)应不小于零！"},
      {"life", [](CAstRecord& c) { c.life = -1; c.quantity = 0; }, AssetField::Life, "使用年限(或总工作量)应不小于零！"},
      {"quantity", [](CAstRecord& c) { c.quantity = 0.5; }, AssetField::Quantity, "数量应不小于1！"},
      {"price", [](CAstRecord& c) { c.price = -1; }, AssetField::Price, "买价应不小于零！"},
      {"fee", [](CAstRecord& c) { c.fee = -1; }, AssetField::Fee, "安装费应不小于零！"},
      {"method", [](CAstRecord& c) { c.method = 4; }, AssetField::Method, "折旧方法不正确！"},
      {"unit", [](CAstRecord& c) { c.unit.clear(); }, AssetField::Unit, "未给出固定资产计量单位！"},
      {"workload unit", [](CAstRecord& c) { c.method = 1; }, AssetField::WorkloadUnit,
       "未给出固定资产工作量的计量单位！"},
      {"month 13", [](CAstRecord& c) { c.acquired = "202413"; }, AssetField::Acquired,
       "未录入有效的固定资产购建年月！"},
      {"year below 1000", [](CAstRecord& c) { c.acquired = "099912"; }, AssetField::Acquired,
       "未录入有效的固定资产购建年月！"},
      {"five digits", [](CAstRecord& c) { c.acquired = "20241"; }, AssetField::Acquired,
       "未录入有效的固定资产购建年月！"},
      {"letters", [](CAstRecord& c) { c.acquired = "abcdef"; }, AssetField::Acquired,
       "未录入有效的固定资产购建年月！"},
      {"code with sub-accounts", [](CAstRecord& c) { c.code = "171"; c.moAccount = "9"; }, AssetField::Code,
       "固定资产应为最低级会计科目！"},
      {"unknown code", [](CAstRecord& c) { c.code = "171-09"; }, AssetField::Code, "固定资产应为最低级会计科目！"},
      {"MO", [](CAstRecord& c) { c.moAccount = "511"; c.zoAccount = ""; }, AssetField::DepreciationAccount,
       "累计折旧科目应为最低级会计科目！"},
      {"ZO", [](CAstRecord& c) { c.zoAccount = "511"; }, AssetField::ExpenseAccount, "折旧费科目应为最低级会计科目！"},
      {"ZO empty", [](CAstRecord& c) { c.zoAccount.clear(); }, AssetField::ExpenseAccount,
       "折旧费科目应为最低级会计科目！"},
  };
  for (const Case& c : cases) {
    // A fresh card for every case, since both the spoiling and the validation itself can change
    // the card they are given.
    CAstRecord card = GoodCard();
    c.spoil(card);
    const qvde::AssetCheck check = qvde::ValidateAssetCard(card, db_);
    EXPECT_EQ(check.field, c.field) << c.what;
    EXPECT_EQ(check.message, c.message) << c.what;
  }
  CAstRecord good = GoodCard();
  // Validation also normalises: the workload unit has a meaning for method 1 alone, so it is
  // emptied in the caller's card for other methods. With method 1 the same text must survive.
  good.workloadUnit = "公里";
  EXPECT_TRUE(qvde::ValidateAssetCard(good, db_).ok());
  EXPECT_EQ(good.workloadUnit, "") << "a method other than 1 empties the workload unit";
  good.method = 1;
  good.workloadUnit = "公里";
  EXPECT_TRUE(qvde::ValidateAssetCard(good, db_).ok());
  EXPECT_EQ(good.workloadUnit, "公里");
}

TEST_F(AssetTest, SavingIsOneTransactionWithBoundValues) {
  CAstRecord card = GoodCard();
  // A remark of 250 GBK bytes with quotes, a format directive and a backslash.
  std::string remark = "甲'\"%s\\";
  while (gbk::Length(remark) < 250) remark += "x";
  card.remark = remark;
  // The exact comparison after loading would fail if the price went through text with fewer
  // digits, for instance rounded to cents.
  card.price = 1234.5678901234;
  // The second argument of SaveAssetCard is the card as last stored. An empty record stands for
  // "nothing stored yet", so the first save has to write.
  const CAstRecord empty;
  EXPECT_EQ(qvde::SaveAssetCard(card, empty, db_), qvde::SaveOutcome::Written);
  CAstRecord loaded;
  ASSERT_TRUE(loaded.Load("171-01", false, db_));
  EXPECT_EQ(loaded.remark, remark);
  EXPECT_EQ(loaded.price, 1234.5678901234) << "doubles keep every bit";
  EXPECT_TRUE(loaded.IsSame(card));

  // An unchanged card writes nothing: an insert would fail here.
  db_.ExecNative("CREATE TRIGGER refuse BEFORE INSERT ON AST BEGIN SELECT RAISE(ABORT,'refused'); END");
  EXPECT_EQ(qvde::SaveAssetCard(loaded, loaded, db_), qvde::SaveOutcome::Unchanged);
  // A changed card whose insert fails keeps the stored card.
  CAstRecord changed = loaded;
  changed.remark = "新备注";
  const std::string before = AstRows();
  // The trigger stops inserts but not deletes. If the save removes the old row before inserting
  // the new one, only a rollback of the whole transaction can bring that row back, and comparing
  // the rows before and after proves it.
  EXPECT_THROW((void)qvde::SaveAssetCard(changed, loaded, db_), CQvDbException);
  EXPECT_EQ(AstRows(), before);
  db_.ExecNative("DROP TRIGGER refuse");

  // A new code is a new row; the row of the old code stays.
  changed.code = "171-02";
  // The stored card passed in has the code 171-01, yet saving under 171-02 must not treat this as
  // a renaming: the old row stays with its own remark.
  EXPECT_EQ(qvde::SaveAssetCard(changed, loaded, db_), qvde::SaveOutcome::Written);
  EXPECT_EQ(Rows(db_, "Select KNO,bz From AST Order By KNO"), "171-01|" + remark + ";171-02|新备注");
}

TEST_F(AssetTest, LoadWithExtrasReadsNamesAndBalances) {
  CAstRecord card = GoodCard();
  card.Insert(db_);
  Post("171-01", 1, 12000);
  // The accumulated depreciation is the balance of account 172 with the sign turned, so a posting
  // with direction -1 raises it. Were the unreviewed 500 counted, the result would be 2500 instead
  // of 3000.
  Post("172", -1, 3000);
  Post("172", 1, 500);
  db_.Execute("Update P0 Set MK='0' Where MY=500");  // not reviewed: not counted
  CAstRecord loaded;
  ASSERT_TRUE(loaded.Load("171-01", true, db_));
  EXPECT_EQ(loaded.cardName, "办公楼");
  EXPECT_EQ(loaded.moName, "累计折旧");
  EXPECT_EQ(loaded.zoName, "折旧费");
  EXPECT_DOUBLE_EQ(loaded.bookCost, 12000);
  EXPECT_DOUBLE_EQ(loaded.depreciationToDate, 3000);
  // The record still holds 171-01 from the load before. A failed load must clear it, or the caller
  // would go on with the wrong card.
  EXPECT_FALSE(loaded.Load("171-03", true, db_));
  EXPECT_EQ(loaded.code, "");
}

TEST_F(AssetTest, ListingAndDeletingCards) {
  // The codes go in unsorted, so the listing has to order them itself. 1710-01 begins with 171 too
  // but is not one of its sub-accounts, so a bare prefix match would return four codes instead of
  // three.
  for (const char* code : {"171-02", "171-01", "1710-01", "172"}) {
    CAstRecord card = GoodCard();
    card.code = code;
    card.Insert(db_);
  }
  db_.Execute("Insert Into AST(KNO) Values('171-99')");  // no account of that code
  std::vector<std::string> codes, names;
  EXPECT_EQ(qvde::ListAssetCards("171", codes, names, db_), 3);
  EXPECT_EQ(codes, (std::vector<std::string>{"171-01", "171-02", "171-99"}));
  EXPECT_EQ(names, (std::vector<std::string>{"办公楼", "汽车", ""}));
  // An empty account code sets no limit and returns all five rows, including the one whose account
  // does not exist.
  EXPECT_EQ(qvde::ListAssetCards("", codes, names, db_), 5);
  qvde::DeleteAssetCard("171-02", db_);
  EXPECT_EQ(qvde::ListAssetCards("171", codes, names, db_), 2);
  EXPECT_EQ(Rows(db_, "Select Count(*) From SUBT Where KNO='171-02'"), "1") << "the account stays";
}

// ---- the card document -------------------------------------------------------------------

TEST_F(AssetTest, OpensOnTheStoredParametersOrRestartsOn171) {
  CAstRecord card = GoodCard();
  card.Insert(db_);
  struct Case {
    std::vector<std::string> stored;
    std::string account, card;
  };
  // Each row gives the stored parameters, then the account and card expected. Two parameters are
  // taken as account and card; one, none or three lead to account 171 with no card chosen.
  const Case cases[] = {{{"171"}, "171", ""},
                        {{}, "171", ""},
                        {{"171", "171-01", "x"}, "171", ""},
                        {{"171", "171-01"}, "171", "171-01"},
                        {{"171", "171-03"}, "171", "171-03"}};
  for (const Case& c : cases) {
    CQvDocTemplate* cards = Module().FindTemplateByKind(CAstCardDoc::kKind);
    ASSERT_NE(cards, nullptr);
    const int form = cards->Entries().front().nForm;
    CSysParam store;
    // Closing the document of the previous case has saved a list under this same key, so it is
    // removed before the next case stores its own.
    store.DeleteList(9000, CAstCardDoc::kKind, form, &db_);
    store.SaveList(9000, CAstCardDoc::kKind, form, c.stored, &db_);
    // The template keeps its conditions in memory beside the stored list. Both are set alike so
    // that the case does not depend on which one the document reads.
    cards->RememberedConditions(form) = c.stored;
    CAstCardDoc* doc = OpenCards();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->AccountCode(), c.account);
    EXPECT_EQ(doc->Card().code, c.card);
    EXPECT_EQ(doc->Codes(), std::vector<std::string>{"171-01"});
    if (c.card == "171-03") {
      // A code without a row: an empty card keeping the code.
      EXPECT_EQ(doc->Card().unit, "");
      EXPECT_EQ(doc->Card().cardName, "电脑");
    }
    // Changing the code after opening shows that closing stores the code the card has at that
    // moment, not the one it was opened with.
    doc->Card().code = "171-02";
    doc_->OnCloseDocument();
    doc_ = nullptr;
    std::vector<std::string> kept;
    store.LoadList(9000, CAstCardDoc::kKind, form, kept, &db_);
    EXPECT_EQ(kept, (std::vector<std::string>{"171", "171-02"}));
  }
}

TEST_F(AssetTest, TheDocumentSavesChecksAndDeletes) {
  CAstCardDoc* doc = OpenCards();
  ASSERT_NE(doc, nullptr);
  ui_.Clear();
  // A new card typed over the empty one.
  doc->Card() = GoodCard();
  // Method 1 needs a workload unit to pass the checks. Saving it now gives the later change to
  // method 0 something to empty.
  doc->Card().method = 1;
  doc->Card().workloadUnit = "公里";
  std::string question;
  EXPECT_TRUE(doc->HasChangesToSave(question));
  CAstCardDoc::SaveResult saved = doc->SaveCurrentCard();
  EXPECT_TRUE(saved.ok);
  // codeChanged compares with the card as opened, whose code was empty, so the first save of a new
  // card reports a change and the code list is refreshed.
  EXPECT_TRUE(saved.codeChanged);
  EXPECT_EQ(doc->Codes(), std::vector<std::string>{"171-01"});
  EXPECT_FALSE(doc->HasChangesToSave(question));
  // Method 1 -> 0 empties the workload unit.
  doc->Card().method = 0;
  EXPECT_TRUE(doc->SaveCurrentCard().ok);
  EXPECT_EQ(AstRows(), "171-01|0|202512|||1|12000");
  // A refused check shows its message and writes nothing.
  doc->Card().quantity = 0.5;
  saved = doc->SaveCurrentCard();
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.field, AssetField::Quantity);
  EXPECT_EQ(ui_.OnlyMessage(), "数量应不小于1！");
  EXPECT_EQ(ui_.shown.back().icon, MessageIcon::Error);
  EXPECT_EQ(AstRows(), "171-01|0|202512|||1|12000");
  // The refused card stays in the document with its bad quantity. It must be made valid again, or
  // the next save would fail for the same reason.
  doc->Card().quantity = 2;
  // A new code: a second card; the first stays.
  doc->Card().code = "171-02";
  EXPECT_TRUE(doc->SaveCurrentCard().codeChanged);
  EXPECT_EQ(doc->Codes(), (std::vector<std::string>{"171-01", "171-02"}));

  // Deleting two cards asks first.
  ui_.Clear();
  // The answers are used in turn: the first call gets No and must leave both cards, the second
  // gets Yes and deletes them. Each call asks once for the whole selection, hence two questions
  // and not four.
  ui_.QueueAnswer(Answer::No);
  EXPECT_FALSE(doc->DeleteCards({"171-01", "171-02"}));
  EXPECT_EQ(doc->Codes().size(), 2u);
  ui_.QueueAnswer(Answer::Yes);
  EXPECT_TRUE(doc->DeleteCards({"171-01", "171-02"}));
  EXPECT_EQ(ui_.Texts(), (std::vector<std::string>{"真的要删除被选择固定资产卡片吗？", "真的要删除被选择固定资产卡片吗？"}));
  EXPECT_TRUE(doc->Codes().empty());
  EXPECT_EQ(AstRows(), "");

  // Without the edit right: read-only, no save, no delete, no question.
  app_->SetRightsText("0129");
  EXPECT_TRUE(doc->IsReadOnly());
  EXPECT_EQ(doc->GetCommandState(57603), 0);
  EXPECT_FALSE(doc->HasChangesToSave(question));
  ui_.Clear();
  // The right is checked before the question is put, so a user without it sees no message at all,
  // and the call just returns false.
  EXPECT_FALSE(doc->DeleteCards({"171-01"}));
  EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(AssetTest, TheCardHas42CellsValuesOnlyWhenPrinted) {
  CAstCardDoc* doc = OpenCards();
  ASSERT_NE(doc, nullptr);
  CAstRecord card = GoodCard();
  card.method = 2;
  card.remark = "见附件\\甲";  // a backslash in a value is no line break
  card.Insert(db_);
  Post("171-01", 1, 12345.5);
  Post("172", -1, 1000);
  // The card is selected after its row and postings are in, because selecting it reads the names
  // and balances and builds the page checked below.
  doc->SelectCard("171-01");
  const std::vector<CCardCell>& cells = doc->CardPage().cells;
  ASSERT_EQ(cells.size(), 42u);
  struct Expect {
    int cell;
    const char* screen;
    const char* printed;
    int left, top, right, bottom;
  };
  // Labels, account names and posted balances read the same in both columns. Values kept in the
  // card itself are empty on screen and filled in print, such as the price in cell 17. A backslash
  // in a label breaks the line, so the one in the remark is replaced by its full-width form in
  // cell 41.
  const Expect table[] = {
      {0, "代码", "代码", 0, 0, 100, 10},
      {1, "", "171-01", 100, 0, 300, 10},
      {3, "办公楼", "办公楼", 400, 0, 900, 10},
      {10, "原值", "原值", 0, 30, 100, 40},
      {11, "12,345.50", "12,345.50", 100, 30, 300, 40},
      {13, "", "1", 400, 30, 600, 40},
      {17, "", "12,000.00", 100, 40, 300, 50},
      {22, "累计折\\旧科目", "累计折\\旧科目", 0, 50, 100, 60},
      {24, "累计折旧", "累计折旧", 300, 50, 900, 60},
      {27, "折旧费", "折旧费", 300, 60, 900, 70},
      {29, "", "202512", 100, 70, 300, 80},
      {31, "", "年数和法", 400, 70, 600, 80},
      {36, "已提折旧", "已提折旧", 300, 80, 400, 90},
      {37, "1,000.00", "1,000.00", 400, 80, 600, 90},
      {38, "折旧计提期或当期工作量", "折旧计提期或当期工作量", 600, 80, 800, 90},
      {40, "备\\注", "备\\注", 0, 90, 50, 120},
      {41, "", "见附件＼甲", 50, 90, 900, 120},
  };
  for (const Expect& e : table) {
    const CCardCell& c = cells[static_cast<std::size_t>(e.cell)];
    EXPECT_EQ(c.text, e.screen) << e.cell;
    EXPECT_EQ((std::vector<int>{c.left, c.top, c.right, c.bottom}),
              (std::vector<int>{e.left, e.top, e.right, e.bottom}))
        << e.cell;
  }
  EXPECT_EQ(cells[0].alignment, 6);
  EXPECT_EQ(cells[1].alignment, 0);
  EXPECT_EQ(cells[0].leftLine, 2) << "outer border";
  EXPECT_EQ(cells[41].bottomLine, 2);
  EXPECT_EQ(cells[12].leftLine, 1) << "inner rule";
  // The flag asks for the printed form. The page is rebuilt, so the loop below fetches the cells
  // anew through CardPage().
  doc->BuildCardLayout(true);
  for (const Expect& e : table) EXPECT_EQ(doc->CardPage().cells[static_cast<std::size_t>(e.cell)].text, e.printed) << e.cell;
  EXPECT_EQ(doc->GetCardTitle(0), "固定资产卡片");
  EXPECT_EQ(doc->GetTitleHeight(0), 10);
  EXPECT_EQ(doc->CardPage().screenWidth, 662);
}

// ---- the voucher -----------------------------------------------------------------------------

TEST_F(AssetTest, DepreciationLinesMergeIntoOneVoucher) {
  CAstRecord a = GoodCard();  // 12000 over one year: 1000 a month
  a.Insert(db_);
  CAstRecord b = GoodCard();  // workload 10 of 100 on 9000 - 1000: 800
  b.code = "171-02";
  b.method = 1;
  b.life = 100;
  b.period = 10;
  b.residual = 1000;
  b.workloadUnit = "公里";
  b.Insert(db_);
  CAstRecord later = GoodCard();  // bought in May: nothing yet
  later.code = "171-03";
  later.acquired = "202605";
  later.Insert(db_);
  Post("171-01", 1, 12000);
  Post("171-02", 1, 9000);
  Post("171-03", 1, 5000, "05");
  // If this June posting were counted, the book cost would be 16777 and the second card would give
  // (16777 - 1000) * 10 / 100 = 1577.70 instead of 800.
  Post("171-02", 1, 7777, "06");  // after May: not counted

  std::vector<CVoucherLine> lines;
  qvde::GenerateDepreciationLines(db_, 2026, "05", lines);
  // Each card with depreciation gives a pair of lines, the expense account with direction 1 and
  // then account 172 with -1. The third card starts in June and adds none, so two cards make four
  // lines.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].MRY, "计提05月折旧");
  EXPECT_EQ(lines[0].KNO, "510");
  EXPECT_EQ(lines[0].F, 1);
  EXPECT_DOUBLE_EQ(lines[0].MY, 1000);
  EXPECT_EQ(lines[1].KNO, "172");
  EXPECT_EQ(lines[1].F, -1);
  EXPECT_DOUBLE_EQ(lines[3].MY, 800);

  // The voucher class has to exist first, since the input below names class 1 and the preparation
  // of the head is asserted to succeed.
  ASSERT_TRUE(qvacc::AddVoucherClass({"1", "转账"}, db_));
  CVoucherHead head;
  qvacc::GenInput input{"2026", "05", "20", "1"};
  ASSERT_TRUE(qvacc::PrepareGeneratedHead(input, head, db_).ok);
  head.CER = "1001";
  qvacc::GenHooks hooks;
  // The hook supplies raw lines, still one pair per card. Merging lines of the same account and
  // direction is left to GenerateVoucher: 1000 + 800 = 1800 on each side.
  hooks.generate = [this](std::vector<CVoucherLine>& out) {
    qvde::GenerateDepreciationLines(db_, 2026, "05", out);
    return true;
  };
  std::vector<CVoucherLine> generated;
  ui_.Clear();
  ASSERT_TRUE(qvacc::GenerateVoucher(head, generated, hooks, db_).ok) << ui_.LastMessage();
  EXPECT_EQ(Rows(db_, "Select MRY,KNO,F,MY From P0 Where TT='05' And CER='1001' Order By RN"),
            "计提05月折旧|510|1|1800;计提05月折旧|172|-1|1800");
}

TEST_F(AssetTest, NoCardWithDepreciationRefusesTheVoucher) {
  CAstRecord a = GoodCard();
  a.acquired = "202605";  // bought in the voucher's month
  a.Insert(db_);
  // With a book cost posted, the purchase month is the one thing that keeps this card from
  // depreciating. Without the posting the test would pass for the wrong reason.
  Post("171-01", 1, 12000);
  ASSERT_TRUE(qvacc::AddVoucherClass({"1", "转账"}, db_));
  CVoucherHead head;
  qvacc::GenInput input{"2026", "05", "20", "1"};
  ASSERT_TRUE(qvacc::PrepareGeneratedHead(input, head, db_).ok);
  head.CER = "1001";
  qvacc::GenHooks hooks;
  // The hook reports success although it adds no line, so the refusal and its message must come
  // from GenerateVoucher finding the list empty.
  hooks.generate = [this](std::vector<CVoucherLine>& out) {
    qvde::GenerateDepreciationLines(db_, 2026, "05", out);
    return true;
  };
  std::vector<CVoucherLine> lines;
  ui_.Clear();
  EXPECT_FALSE(qvacc::GenerateVoucher(head, lines, hooks, db_).ok);
  EXPECT_EQ(ui_.OnlyMessage(), "未生成有效的会计分录行！");
}

TEST_F(AssetTest, DamagedRowsGiveNoDepreciationAndNoCrash) {
  Post("171-01", 1, 12000);
  // Each row is a good card with one thing spoilt (native SQL: no layer rules).
  const char* spoilt[] = {
      "BT='abcdef'", "BT='20241'", "BT='202413'", "BT=NULL", "K='x'", "K=NULL", "K='9'", "uy=NULL", "zt=NULL",
      "zy=NULL", "uy='abc'", "uy=9e999", "zy=-9e999", "zt=9e999", "KNO=NULL", "MO=NULL", "KNO='171-01 '",
      "bz=char(39)||char(10)||'%s'", "MO='172'||char(9)",
  };
  // (Over-long texts cannot be put in: the file's length checks refuse them.)
  for (const char* s : spoilt) {
    // The table is emptied for each case, so the UPDATE below, which has no condition, touches
    // just the one fresh card.
    db_.ExecNative("DELETE FROM AST");
    CAstRecord card = GoodCard();
    card.Insert(db_);
    db_.ExecNative(std::string("UPDATE AST SET ") + s);
    std::vector<CVoucherLine> lines;
    // These kinds of damage leave the amount computable, so lines may still appear and are checked
    // for finite amounts alone. With any other damage, such as a broken date, an unknown method or
    // a missing life, the card must yield no line.
    const bool harmless = std::string(s).rfind("bz=", 0) == 0 || std::string(s).rfind("MO=", 0) == 0 ||
                          std::string(s) == "zy=NULL" || std::string(s) == "KNO='171-01 '";
    ASSERT_NO_THROW(qvde::GenerateDepreciationLines(db_, 2026, "05", lines)) << s;
    if (!harmless) EXPECT_TRUE(lines.empty()) << s;
    for (const CVoucherLine& l : lines) EXPECT_TRUE(std::isfinite(l.MY)) << s;
    std::vector<std::string> codes, names;
    ASSERT_NO_THROW((void)qvde::ListAssetCards("171", codes, names, db_)) << s;
    CAstRecord loaded;
    // If the damage hides the row from the listing, loading is still tried with the usual code, so
    // the path for a card that is not found is covered as well.
    const std::string code = codes.empty() ? "171-01" : codes.front();
    ASSERT_NO_THROW((void)loaded.Load(code, true, db_)) << s;
    // The limits are in GBK bytes, not characters, as for the 250-byte remark in the saving test.
    // Loading must also replace infinite numbers such as 9e999 with finite ones.
    EXPECT_LE(gbk::Length(loaded.remark), 250u) << s;
    EXPECT_LE(gbk::Length(loaded.specification), 60u) << s;
    EXPECT_TRUE(std::isfinite(loaded.life) && std::isfinite(loaded.residual) && std::isfinite(loaded.period)) << s;
  }
}

}  // namespace
}  // namespace detest
