// 财政支付业务清单 (kind 236) and its conditions: the slip lines of a date range with the
// filters of dialog 938, the cells of a line, and the document opened through its
// template with a scripted condition dialog.

#include <gtest/gtest.h>

#include <ctime>
#include <optional>

#include "docframe/doc_template.h"
#include "foundation/db/qv_database.h"
#include "shell/period_calendar.h"
#include "treasury/bk_sheet_doc.h"
#include "treasury/payment_list_conditions.h"
#include "treasury/slip_period_query.h"
#include "report_rows.h"
#include "treasury_fixture.h"

namespace trtest {
namespace {

using qvtreasury::DateEdit;
using qvtreasury::DateEdits;

// The range decides how much of a slip's date is worth showing: 20260305 becomes "05" when both
// ends lie in one month, "03.05" when they lie in one year and "2026.03.05" when the years differ.
TEST(PaymentListCells, TimeSerialAmountAndRemarkFollowTheRangeAndKind) {
  struct {
    const char* from;
    const char* to;
    const char* shown;
  } times[] = {{"20260301", "20260331", "05"},
               {"20260101", "20261231", "03.05"},
               {"20251201", "20260331", "2026.03.05"}};
  for (const auto& c : times) EXPECT_EQ(qvtreasury::PaymentListTime("20260305", c.from, c.to), c.shown) << c.from;

  // Amounts carry at most two decimals and no trailing zeros, so 1234567.891 is cut to
  // "1234567.89" while 1200 stays without a decimal point and -20.1 keeps its sign.
  struct {
    double amount;
    const char* text;
  } amounts[] = {{1200, "1200"}, {1234.5, "1234.5"}, {1234567.891, "1234567.89"}, {-20.1, "-20.1"}};
  for (const auto& c : amounts) EXPECT_EQ(qvtreasury::PaymentListAmount(c.amount), c.text) << c.amount;

  // A remark names the line's own kind, both under the combined selector -1 and when one direct
  // kind is selected. Kinds 8 and 9 leave it empty.
  struct {
    int selector;
    int kind;
    const char* remark;
  } remarks[] = {{-1, 2, "电汇"}, {-1, 0, "拨款"}, {3, 3, "转账"}, {8, 8, ""}, {9, 9, ""}};
  for (const auto& c : remarks) EXPECT_EQ(qvtreasury::PaymentListRemark(c.selector, c.kind), c.remark) << c.kind;
}

TEST(PaymentListDialogRules, KindEntriesMapBothWays) {
  const std::vector<std::string> entries = qvtreasury::PaymentKindEntries();
  // A fatal check, because the loop below indexes the vector with positions up to 6.
  ASSERT_EQ(entries.size(), 7u);
  // Index and kind are not a fixed distance apart. Entry 0 stands for the combined kind -1, the
  // direct kinds sit at kind + 1, and 8 and 9 follow at 5 and 6 because the numbers 4 to 7 have no
  // entry.
  struct {
    int kind;
    int index;
    const char* entry;
  } cases[] = {{-1, 0, "0～3.直接支付单据"}, {0, 1, "0.拨款"}, {2, 3, "2.电汇"}, {3, 4, "3.转账"},
               {8, 5, "8.支付额度单"},      {9, 6, "9.额度支付清单"}};
  for (const auto& c : cases) {
    EXPECT_EQ(qvtreasury::PaymentKindIndex(c.kind), c.index) << c.kind;
    EXPECT_EQ(qvtreasury::PaymentKindFromIndex(c.index), c.kind) << c.index;
    EXPECT_EQ(entries[static_cast<std::size_t>(c.index)], c.entry);
  }
  // An empty combo selection must give the same kind as entry 0, so that the two mean the same
  // search.
  EXPECT_EQ(qvtreasury::PaymentKindFromIndex(-1), -1) << "no selection";
}

TEST(PaymentListDialogRules, DatesAreCheckedInOrderWithTheirEdit) {
  const std::string first = "20260101";
  const std::string last = "20261231";
  // Each row fixes which complaint wins and which edit gets the focus. The third start date is
  // wrong in year, month and day, yet the month is reported, so the month check precedes the other
  // two. A reversed range points at the start month, and a date outside first..last points at the
  // year of the end that left it.
  struct {
    DateEdits from;
    DateEdits to;
    const char* message;
    DateEdit edit;
  } cases[] = {
      {{"2026", "04", "31"}, {"2026", "05", "01"}, "日期超界！", DateEdit::FromDay},
      {{"1899", "04", "01"}, {"2026", "05", "01"}, "年份超界！", DateEdit::FromYear},
      {{"1899", "", "40"}, {"2026", "05", "01"}, "月份超界！", DateEdit::FromMonth},
      {{"2026", "05", "20"}, {"2026", "05", "01"}, "时间倒置！", DateEdit::FromMonth},
      {{"2025", "12", "31"}, {"2026", "05", "01"}, "时间不在本会计年度内！", DateEdit::FromYear},
      {{"2026", "01", "01"}, {"2027", "01", "01"}, "时间不在本会计年度内！", DateEdit::ToYear},
      {{"2026", "01", "01"}, {"2026", "13", "01"}, "月份超界！", DateEdit::ToMonth},
      {{"2026", "2", "28"}, {"2026", "12", "31"}, "", DateEdit::None},
  };
  for (const auto& c : cases) {
    const qvtreasury::DateVerdict v = qvtreasury::CheckPaymentListDates(c.from, c.to, first, last);
    EXPECT_EQ(v.message, c.message) << c.from.year << c.from.month << c.from.day;
    EXPECT_EQ(v.edit, c.edit) << c.message;
  }
  // The verdict also returns both dates in stored form, with a typed month of "2" padded so that
  // the result is 20260228. Queries compare such eight-digit texts, which sort by date only when
  // padded.
  const qvtreasury::DateVerdict ok = qvtreasury::CheckPaymentListDates({"2026", "2", "28"}, {"2026", "12", "31"}, first, last);
  EXPECT_EQ(ok.from, "20260228");
  EXPECT_EQ(ok.to, "20261231");
}

TEST(PaymentListDialogRules, StoredFormsOfDepartmentAndRememberedTexts) {
  // The stored code is "8" followed by the leading digits of the entry, so "01 业务一处" gives "801".
  // The blank entry stays blank instead of turning into a bare "8", which would be a filter of its
  // own.
  EXPECT_EQ(qvtreasury::DepartmentOfEntry("01 业务一处", 2), "801");
  EXPECT_EQ(qvtreasury::DepartmentOfEntry("", 2), "");
  // The search returns a position in the list, and an empty text finds the blank entry at 0 rather
  // than some department.
  EXPECT_EQ(qvtreasury::EntryBeginningWith({"", "01 业务一处", "02 业务二处"}, "02"), 2);
  EXPECT_EQ(qvtreasury::EntryBeginningWith({"", "01 业务一处"}, ""), 0);

  // A remembered list of the wrong shape is replaced in the caller's vector by eight defaults:
  // both dates take the given day, the kind becomes -1 and the rest is empty.
  std::vector<std::string> texts = {"x"};
  const auto c = qvtreasury::PaymentListConditions::FromParameters(texts, "20260315");
  EXPECT_EQ(texts, (std::vector<std::string>{"20260315", "20260315", "-1", "", "", "", "", ""}));
  EXPECT_EQ(c.kind, -1);
  EXPECT_EQ(c.from, "20260315");
  qvtreasury::PaymentListConditions changed = c;
  changed.kind = 9;
  changed.department = "801";
  // Writing back and reading again must be lossless. The fallback day is empty here, so the second
  // read has to live on the stored texts.
  changed.ToParameters(texts);
  EXPECT_EQ(qvtreasury::PaymentListConditions::FromParameters(texts, "").department, "801");
  EXPECT_EQ(texts[2], "9");
}

class PaymentListTest : public TreasuryTest {
 protected:
  void SetUp() override {
    TreasuryTest::SetUp();
    AddItems(db_, {{"80101", "业务一科"}});
    // The scripted dialog first records the conditions it was offered, then either cancels or
    // overwrites them with the prepared answer. It captures this fixture, so TearDown has to
    // uninstall it before the object goes away.
    qvtreasury::InstallPaymentListDialog([this](CQvDatabase&, qvtreasury::PaymentListConditions& c) {
      asked_ = c;
      if (!answer_) return false;
      c = *answer_;
      return true;
    });
  }
  void TearDown() override {
    // The document is closed while the database and template of the base fixture still exist,
    // hence before the base TearDown. The pointer is null when the last opening failed or was
    // cancelled.
    if (doc_ != nullptr) doc_->OnCloseDocument();
    qvtreasury::InstallPaymentListDialog(nullptr);
    TreasuryTest::TearDown();
  }
  CBkSheetDoc* Open(bool open = true) {
    CQvDocTemplate* t = Treasury().FindTemplateByKind(qvtreasury::kPaymentListKind);
    if (t == nullptr) return nullptr;
    // The entry is copied, so opening a document works on a local value and not on the template's
    // own entry.
    CFormTemplateEntry entry = *t->FindEntry(0);
    // A cancelled dialog yields a null document, which the cast passes on as null. A document of
    // another class would also come out as null.
    doc_ = dynamic_cast<CBkSheetDoc*>(t->OpenFormDocument(entry, open, false, false));
    return doc_;
  }
  std::string Cell(int row, int code) { return doc_->CellText(row, doc_->GetDisplayColumn(code)); }
  // Renders each row as DH-RN:Fs, for example "00001-1:1", so one comparison covers which rows
  // were selected, their order and their kind. RN is the stored number counted from 0, unlike the
  // serial cell of the sheet, which shows it plus one.
  std::vector<std::string> Serials(const qvtreasury::SlipPeriodFilter& f) {
    std::vector<qvtreasury::SlipPeriodRow> rows;
    qvtreasury::QuerySlipPeriodRows(f, rows, db_);
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.DH + "-" + std::to_string(r.RN) + ":" + std::to_string(r.Fs));
    return out;
  }

  // Empty means the user cancels the dialog.
  std::optional<qvtreasury::PaymentListConditions> answer_;
  qvtreasury::PaymentListConditions asked_;
  CBkSheetDoc* doc_ = nullptr;
};

TEST_F(PaymentListTest, TheQuerySelectsByRangeKindAndBoundFilters) {
  SlipLine a;
  a.KNO1 = "80101";  // slips carry the lowest-level department
  PutSlipLine(db_, a);
  SlipLine a2 = a;
  a2.RN = 1;
  a2.KNO1 = "802";
  PutSlipLine(db_, a2);
  // Same number and department as the first slip but kind 8, dated within March: it must stay out
  // of the direct kinds and show up only when kind 8 is asked for.
  SlipLine quota = a;
  quota.Fs = "8";
  quota.T = "20260306";
  PutSlipLine(db_, quota);
  SlipLine other = a;
  other.Fs = "3";
  other.DH = "00002";
  other.T = "20260401";
  other.KNO4 = "92001";
  other.KNO1 = "";
  other.MNO1 = "0003";
  PutSlipLine(db_, other);
  // The doubled quote is SQL escaping, so the stored bank name is O'Brien银行. Looking it up later
  // shows that a quote in a filter value reaches the query as data.
  db_.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
              "Values('0003','92001','专项','9','下级','O''Brien银行','','20260101','','1','3','')");

  qvtreasury::SlipPeriodFilter f;
  f.from = "20260301";
  f.to = "20260331";
  EXPECT_EQ(Serials(f), (std::vector<std::string>{"00001-0:1", "00001-1:1"})) << "direct kinds of March";
  // Widening the range to the year's end adds the slip of 1 April, which makes three. The kind 8
  // slip is still left out.
  f.to = "20261231";
  EXPECT_EQ(Serials(f).size(), 3u);
  f.kind = 8;
  EXPECT_EQ(Serials(f), (std::vector<std::string>{"00001-0:8"}));

  // Departments and units match by prefix: "801" finds 80101 but not 802, and "8" finds both but
  // not the slip without a department. Payee, payer and bank are compared with the account's own
  // data, and since the slips are all paid from 0001, payer 0002 finds nothing.
  struct {
    const char* field;
    std::string value;
    std::vector<std::string> expected;
  } filters[] = {
      {"department", "801", {"00001-0:1"}},  // a two-level department lists its slips
      {"department", "8", {"00001-0:1", "00001-1:1"}},
      {"department", "8'", {}},
      {"unit", "9", {"00001-0:1", "00001-1:1", "00002-0:3"}},
      {"unit", "92", {"00002-0:3"}},
      {"unit", "9*", {}},  // typed characters match themselves
      {"bank", "O'Brien银行", {"00002-0:3"}},
      {"bank", "工商银行", {"00001-0:1", "00001-1:1"}},
      {"payee", "0003", {"00002-0:3"}},
      {"payer", "0002", {}},
  };
  for (const auto& c : filters) {
    // A fresh filter for each row, otherwise the conditions of earlier rows would pile up.
    qvtreasury::SlipPeriodFilter g;
    g.from = "20260101";
    g.to = "20261231";
    std::string field = c.field;
    if (field == "department") g.department = c.value;
    if (field == "unit") g.unitPrefix = c.value;
    if (field == "bank") g.bankName = c.value;
    if (field == "payee") g.payeeAccount = c.value;
    if (field == "payer") g.payerAccount = c.value;
    EXPECT_EQ(Serials(g), c.expected) << c.field << " " << c.value;
  }
}

TEST_F(PaymentListTest, TheListOpensOnlyThroughItsConditionsAndShowsEachLine) {
  // The clock is set to 9 July 2030, outside the 2026 books. Months count from 0 in std::tm, so 6
  // is July, and noon keeps the date unchanged if a daylight saving hour is applied.
  std::tm day{};
  day.tm_year = 2030 - 1900;
  day.tm_mon = 6;
  day.tm_mday = 9;
  day.tm_hour = 12;
  ui_.fixedNow = std::mktime(&day);
  EXPECT_EQ(Open(false), nullptr) << "File New makes nothing";
  EXPECT_EQ(Open(), nullptr) << "cancelled";
  // Neither attempt may show a message, so whatever was shown is reported as a failure with its
  // text.
  for (const auto& m : ui_.shown) ADD_FAILURE() << m.text;
  EXPECT_EQ(asked_.from, "20260709") << "today of the accounting year";
  EXPECT_EQ(asked_.to, "20260709");
  EXPECT_EQ(asked_.kind, -1);

  // One slip with three lines, RN 0 to 2, where only the second has a payee account that cannot be
  // found. The line has to be listed all the same.
  SlipLine s;
  s.Fs = "2";
  PutSlipLine(db_, s);
  s.RN = 1;
  s.My = 1234.5;
  s.MNO1 = "0099";  // no longer in YsBank
  PutSlipLine(db_, s);
  s.RN = 2;
  s.My = 0.25;
  s.MNO1 = "0002";
  PutSlipLine(db_, s);
  qvtreasury::PaymentListConditions march;
  march.from = "20260301";
  march.to = "20260331";
  march.unit = "9";
  answer_ = march;
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(doc_->RowCount(), 3);
  EXPECT_EQ(Cell(0, CBkSheetDoc::kTime), "05");
  EXPECT_EQ(Cell(0, CBkSheetDoc::kSerial), "00001-1");
  EXPECT_EQ(Cell(2, CBkSheetDoc::kSerial), "00001-3");
  EXPECT_EQ(Cell(0, CBkSheetDoc::kSummary), "办公用品");
  EXPECT_EQ(Cell(0, CBkSheetDoc::kAmount), "600");
  EXPECT_EQ(Cell(1, CBkSheetDoc::kAmount), "1234.5");
  EXPECT_EQ(Cell(0, CBkSheetDoc::kRemark), "电汇");
  EXPECT_EQ(Cell(0, CBkSheetDoc::kPayeeName), "本级单位");
  EXPECT_EQ(Cell(0, CBkSheetDoc::kPayeeNo), "300400");
  EXPECT_EQ(Cell(1, CBkSheetDoc::kPayeeName), "") << "a lost payee account leaves its cells empty";
  EXPECT_EQ(Cell(1, CBkSheetDoc::kPayeeNo), "");
  // A column that is not displayed has a negative display position, so it cannot be read through
  // Cell.
  EXPECT_LT(doc_->GetDisplayColumn(CBkSheetDoc::kUnit), 0) << "单位 is hidden in a new definition";
  EXPECT_EQ(doc_->RememberedConditions(),
            (std::vector<std::string>{"20260301", "20260331", "-1", "", "9", "", "", ""}));
  EXPECT_TRUE(doc_->IsReadOnly());

  CFormDefinition definition = doc_->Definition();
  // The hundreds part of nType carries the display state, and the remainder keeps the rest of the
  // type.
  for (CFormColumn& column : definition.columns) column.nType %= 100;  // every column hidden
  doc_->ApplyColumnVisibility(definition);
  // The definition passed in is read again after the call, so forcing the time column to stay
  // visible must be written back into it.
  for (const CFormColumn& column : definition.columns)
    EXPECT_EQ(column.IsDisplayed(), column.Code() == CBkSheetDoc::kTime) << column.sFormula;
}

}  // namespace
}  // namespace trtest
