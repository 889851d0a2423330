// The balance table of the double-entry books: the items of one dimension with their
// debit, credit and closing figures, the drop flags, quantities, the head lines and the
// steps into an item and back.

#include "docframe/doc_template.h"
#include "doubleentry/ck_fse_doc.h"
#include "doubleentry/sub_account_balances.h"
#include "foundation/text_helpers.h"
#include "sub_book_fixture.h"

namespace detest {
namespace {

// Checks the balance table at two depths. Figures lists the items and collects their sums
// directly, while Open installs an answer for the conditions dialog and opens the real document
// through its template. Request supplies a period of January and February that a test may narrow.
// The member levelsAll_ decides whether Figures lists the whole tree or the next level alone, so
// it holds for the calls that follow within a test. An open document is kept in doc_ and closed by
// the test or by TearDown.
class SubBalances : public SubBooksTest {
 protected:
  void TearDown() override {
    // Tests that close the document themselves set doc_ to null, so it is not closed a second time
    // here.
    if (doc_ != nullptr) doc_->OnCloseDocument();
    doc_ = nullptr;
    qvde::InstallSubBalanceDialog(nullptr);
    SubBooksTest::TearDown();
  }
  // "code name debit credit closing [qty: debit credit closing]" per item.
  std::string Figures(const qvde::SubBalanceRequest& request, bool& quantities) {
    std::vector<std::string> codes, names;
    const int m = request.outputDimension;
    std::string code = request.codes[static_cast<std::size_t>(m)];
    // The list must be made first, since the collector works on these items and shortens codes and
    // names together when a drop flag is set.
    qvde::ListBalanceItems(code, levelsAll_, codes, names, db_);
    qvbooks::AccountFigures f;
    (void)qvde::CollectSubAccountBalances(request, quantities, codes, names, f, db_);
    std::string out;
    for (std::size_t i = 0; i < codes.size(); ++i)
      out += FormatString("%s|%s|%.2f|%.2f|%.2f|%.1f/%.1f/%.1f\n", codes[i].c_str(), names[i].c_str(), f[0][i], f[2][i],
                          f[4][i], f[1][i], f[3][i], f[5][i]);
    return out;
  }
  qvde::SubBalanceRequest Request(const std::string& account, const std::array<std::string, 5>& codes, int m) {
    qvde::SubBalanceRequest r;
    r.account = account;
    r.codes = codes;
    r.outputDimension = m;
    r.startDate = "20260101";
    r.endDate = "20260228";
    return r;
  }
  CCkFseDoc* Open(const qvde::SubBalanceConditions& answer) {
    // The answer is captured by value because the callback stays installed after Open has
    // returned. Returning true stands for a confirmed dialog.
    qvde::InstallSubBalanceDialog([answer](CQvDatabase&, qvde::SubBalanceConditions& c) {
      c = answer;
      return true;
    });
    // If no template matches, doc_ keeps its old value. A test that opens again must therefore
    // reset it first, or its null check would see the earlier document.
    for (const auto& t : app_->DocTemplates())
      if (t->GetKind() == 106 && t->GetModule() == CCkType::kModuleId) {
        auto* dt = dynamic_cast<CQvDocTemplate*>(t.get());
        doc_ = dynamic_cast<CCkFseDoc*>(dt->OpenFormDocument(dt->Entries().front(), true, false, false));
      }
    return doc_;
  }

  bool levelsAll_ = true;
  CCkFseDoc* doc_ = nullptr;
};

TEST_F(SubBalances, ItemsOfOneDimension) {
  AddItems({{"3010201", "甲二一"}});
  PostIssueFigures();
  Post("01", "20", "0003", 1, "1001", {"30102"}, 1, 5);
  Post("02", "20", "0002", 1, "1001", {"30102"}, -1, 5);
  bool quantities = false;
  // Item 01 sums its lower items: debit 300.25 + 5 = 305.25 and credit 100.25 + 5 = 105.25. The
  // opening 1000 counts in the closing balance alone, 1000 + 305.25 - 105.25 = 1200. With the
  // whole tree listed, names are indented by two spaces a level.
  EXPECT_EQ(Figures(Request("1001", {"3"}, 0), quantities),
            "01|甲|305.25|105.25|1200.00|0.0/0.0/0.0\n"
            "0101|  甲一|300.25|100.25|1200.00|0.0/0.0/0.0\n"
            "0102|  甲二|5.00|5.00|0.00|0.0/0.0/0.0\n"
            "010201|    甲二一|0.00|0.00|0.00|0.0/0.0/0.0\n"
            "02|乙|0.00|0.00|0.00|0.0/0.0/0.0\n");
  // A later start: what came before is only in the closing balance.
  qvde::SubBalanceRequest feb = Request("1001", {"301"}, 0);
  feb.startDate = "20260201";
  // From here on the next level alone is listed, so 010201 drops out and the names lose their
  // indent.
  levelsAll_ = false;
  EXPECT_EQ(Figures(feb, quantities),
            "0101|甲一|49.75|0.00|1200.00|0.0/0.0/0.0\n"
            "0102|甲二|0.00|5.00|0.00|0.0/0.0/0.0\n");
  qvde::SubBalanceRequest idle = Request("1001", {"301"}, 0);
  // Both items have movements, so dropping idle ones removes neither, even though 0102 closes at
  // zero.
  idle.dropIdle = true;
  EXPECT_EQ(Figures(idle, quantities),
            "0101|甲一|300.25|100.25|1200.00|0.0/0.0/0.0\n"
            "0102|甲二|5.00|5.00|0.00|0.0/0.0/0.0\n");
  qvde::SubBalanceRequest flat = Request("1001", {"301"}, 0);
  // The debit 5 and credit 5 of item 0102 cancel out, so this flag removes it.
  flat.dropFlat = true;
  EXPECT_EQ(Figures(flat, quantities), "0101|甲一|300.25|100.25|1200.00|0.0/0.0/0.0\n");
}

TEST_F(SubBalances, QuantitiesOfTheOutputDimension) {
  Post("01", "10", "0001", 1, "1002", {"30101", "40101"}, 1, 200, 2);
  Post("01", "11", "0002", 1, "1002", {"30101", "40101"}, -1, 50, 0.5);
  levelsAll_ = false;
  struct Case {
    std::array<std::string, 5> codes;
    int m;
    int quantityDimension;
    std::string rows;
    bool quantities;
  } cases[] = {
      // The items named by the postings: their quantities count.
      {{"30101", "401"}, 1, 1, "0101|螺纹钢|200.00|50.00|150.00|2.0/0.5/1.5\n", true},
      // A parent listed: no posting names it, quantities are left out and their columns go.
      {{"30101", "4"}, 1, 1, "01|钢材|200.00|50.00|150.00|0.0/0.0/0.0\n", false},
      // A fixed leaf of the quantity group in another dimension: quantities count for every item.
      {{"3", "40101"}, 0, 1, "01|甲|200.00|50.00|150.00|2.0/0.5/1.5\n02|乙|0.00|0.00|0.00|0.0/0.0/0.0\n", true},
  };
  for (const Case& c : cases) {
    qvde::SubBalanceRequest r = Request("1002", c.codes, c.m);
    r.quantityDimension = c.quantityDimension;
    // Starts as true, so the case of the listed parent shows that the collector clears it.
    bool quantities = true;
    EXPECT_EQ(Figures(r, quantities), c.rows) << c.codes[1];
    EXPECT_EQ(quantities, c.quantities) << c.codes[1];
  }
}

// The totals line sums quantities and shows unit prices only when the quantities belong
// to a fixed leaf of another dimension; otherwise amounts alone.
TEST_F(SubBalances, TotalsLineTakesQuantitiesOfAFixedLeaf) {
  Post("01", "10", "0001", 1, "1002", {"30101", "40101"}, 1, 200, 2);
  Post("01", "11", "0002", 1, "1002", {"30101", "40101"}, -1, 50, 0.5);
  Post("01", "12", "0003", 1, "1002", {"302", "40101"}, 1, 30, 1);
  // With the leaf 40101 fixed, debit is 200 + 30 = 230 for 3 units, credit 50 for 0.5 and closing
  // 180 for 2.5, which gives the prices 76.6667, 100 and 72. In the second case the posting on 302
  // falls outside 30101, so the debit is 200, and the cells for quantity and price are absent.
  struct Case {
    std::array<std::string, 5> codes;
    int m;
    const char* totals;
  } cases[] = {
      {{"3", "40101"}, 0, "4=;25=借;20=0;23=230;24=50;26=180;30=0;33=3.00;34=0.50;36=2.50;40=;43=76.6667;44=100;46=72"},
      {{"30101", "4"}, 1, "4=;25=借;20=0;23=200;24=50;26=150"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.codes[1]);
    qvde::SubBalanceConditions c;
    c.account = "1002";
    c.codes = k.codes;
    c.outputDimension = k.m;
    c.startDate = "20260101";
    c.endDate = "20260228";
    c.balanceOnly = false;
    ASSERT_NE(Open(c), nullptr);
    auto* view = dynamic_cast<CCkFseView*>(doc_->GetFirstView());
    ASSERT_NE(view, nullptr);
    std::string totals;
    for (const auto& [code, text] : view->TotalCells()) totals += (totals.empty() ? "" : ";") + std::to_string(code) + "=" + text;
    EXPECT_EQ(totals, k.totals);
    doc_->OnCloseDocument();
    doc_ = nullptr;
  }
}

TEST_F(SubBalances, DocumentListsTheOutputDimensionAndStepsIntoItems) {
  PostIssueFigures();
  // Account 1004 has its group in K2 while K0 and K1 stay empty, so its codes sit in the third
  // place of a posting. The same items must be listed for it as for 1001, which uses the first
  // place.
  db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
              "Values('1004','三维',1,'a','0','','0',0,0,'','','3','','')");
  Post("01", "10", "0009", 1, "1004", {"", "", "30101"}, 1, 8);
  struct Case {
    std::string account;
    int m;
    std::string codes;
  } cases[] = {{"1001", 0, "01;0101;0102;02;"}, {"1004", 2, "01;0101;0102;02;"}};
  for (const Case& k : cases) {
    // No item codes are given, so the document has to take the group from the account; itemCodes
    // is back at 3 after stepping out. Levels 0 lists 0101 and 0102 along with their parent.
    qvde::SubBalanceConditions c;
    c.account = k.account;
    c.outputDimension = k.m;
    c.levels = "0";
    c.startDate = "20260101";
    c.endDate = "20260228";
    c.balanceOnly = false;
    ASSERT_NE(Open(c), nullptr) << k.account;
    std::string codes;
    for (int r = 0; r < doc_->RowCount(); ++r) codes += doc_->RowAccount(r) + ";";
    EXPECT_EQ(codes, k.codes) << k.account;
    EXPECT_EQ(doc_->titleLines.size(), 2u);
    EXPECT_EQ(doc_->titleLines[1], "账户：(" + k.account + ")" + (k.account == "1001" ? "现金" : "三维"));
    // Into 01 (it has lower items) and back out to the group.
    EXPECT_FALSE(doc_->SetCurrentAccount("0101", true));
    EXPECT_FALSE(doc_->SetCurrentAccount("01'", true));
    // 0101 was refused because nothing lies below it, and 01' because it is no code. Stepping into
    // 01 narrows the dimension to 301, with the group digit put in front.
    ASSERT_TRUE(doc_->SetCurrentAccount("01", true));
    EXPECT_EQ(doc_->itemCodes[static_cast<std::size_t>(k.m)], "301");
    std::string code;
    // Stepping out returns the item just left, 01, and widens the dimension to the group again.
    // From there no step out remains, so the next call fails.
    ASSERT_TRUE(doc_->GetCurrentAccount(code, true));
    EXPECT_EQ(code, "01");
    EXPECT_EQ(doc_->itemCodes[static_cast<std::size_t>(k.m)], "3");
    EXPECT_FALSE(doc_->GetCurrentAccount(code, false));
    doc_->OnCloseDocument();
    doc_ = nullptr;
  }
  // An ordinary account: the accounts table.
  qvde::SubBalanceConditions plain;
  plain.account = "1009";
  plain.startDate = "20260101";
  plain.endDate = "20260228";
  ASSERT_NE(Open(plain), nullptr);
  EXPECT_FALSE(doc_->IsMultiDimensional());
  EXPECT_EQ(doc_->sAccount, "1009");
}

}  // namespace
}  // namespace detest
