// 银行账户表 (kind 230) opened through its template without windows: the filter dialog,
// the rows and their groups, File New refused, and the view's commands.

#include <gtest/gtest.h>

#include "docframe/doc_template.h"
#include "shell/right_codes.h"
#include "treasury/bank_dialog_hooks.h"
#include "treasury/ys_bank_doc.h"
#include "treasury_fixture.h"

namespace trtest {
namespace {

// The two bank dialogs are replaced by functions, so a table can be opened and extended without a
// person. Open goes through the template, the document asks the filter function, and that one
// notes the proposed filter in asked_ and returns answer_, or cancels when answer_ is empty. The
// entry function logs its call in entries_ and, for a new account, inserts one and reports its
// code through onSaved. A test therefore sets answer_ before Open, and a document left in doc_ is
// closed by TearDown.
class BankTableTest : public TreasuryTest {
 protected:
  void SetUp() override {
    TreasuryTest::SetUp();
    // Both functions capture this test object, so TearDown has to take them out again before the
    // object is gone.
    qvtreasury::InstallBankDialogs(
        [this](CQvDatabase&, CBankAccountRecord& filter, bool& inUse, bool& closed) {
          asked_ = filter;
          // A cancel leaves the caller's filter and flags as they were.
          if (!answer_) return false;
          filter = *answer_;
          inUse = false;
          closed = false;
          return true;
        },
        [this](CQvDatabase& db, bool isNew, const std::string& code,
               const std::function<void(const std::string&)>& onSaved) {
          entries_.push_back((isNew ? "new " : "modify ") + code);
          if (isNew) {
            CBankAccountRecord a;
            a.KNO = CBankAccountRecord::NextCode(db);
            a.jb = CBankAccountRecord::kCommon;
            a.NA = "新账户";
            a.T0 = "20260101";
            // onSaved runs after a successful insert, not after a refused one; the table's new
            // reading hangs on it.
            if (a.Insert(db)) onSaved(a.KNO);
          }
        });
  }
  void TearDown() override {
    // The document goes first, while the dialogs and the fixture's database are still in place.
    if (doc_ != nullptr) doc_->OnCloseDocument();
    qvtreasury::InstallBankDialogs(nullptr, nullptr);
    TreasuryTest::TearDown();
  }
  CYsBankDoc* Open(bool open = true) {
    CQvDocTemplate* t = Treasury().FindTemplateByKind(qvtreasury::kBankTableKind);
    if (t == nullptr) return nullptr;
    CFormTemplateEntry entry = *t->FindEntry(0);
    // Null when the opening was cancelled or refused, so doc_ then holds nothing for TearDown to
    // close.
    doc_ = dynamic_cast<CYsBankDoc*>(t->OpenFormDocument(entry, open, false, false));
    return doc_;
  }
  // Each cell is followed by "|", so a blank cell still shows, as the last one in "财政账户|本级单位||".
  std::string Column(int col) {
    std::string out;
    for (int row = 0; row < doc_->RowCount(); ++row) out += doc_->CellText(row, col) + "|";
    return out;
  }

  std::optional<CBankAccountRecord> answer_;
  CBankAccountRecord asked_;
  std::vector<std::string> entries_;
  CYsBankDoc* doc_ = nullptr;
};

TEST_F(BankTableTest, TheTableOpensOnlyThroughItsFilterAndListsGroupedAccounts) {
  EXPECT_EQ(Open(false), nullptr) << "File New makes nothing";
  EXPECT_TRUE(ui_.shown.empty());
  // answer_ has not been set yet, which the filter function takes as a cancel; asked_ is filled
  // all the same.
  EXPECT_EQ(Open(), nullptr) << "the filter dialog cancelled";
  EXPECT_EQ(asked_.jb, 0) << "a fresh file proposes kind 0";
  EXPECT_EQ(asked_.Fs, 0);

  db_.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
              "Values('0003','9101','专项','1','','农业银行','','20260101','','0','3','')");
  CBankAccountRecord any;
  any.jb = -1;
  any.Fs = -1;
  answer_ = any;
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(doc_->RowCount(), 3);
  // 0002 and 0003 belong to the same unit, so they follow each other and the unit's name stands on
  // the first of them alone.
  EXPECT_EQ(doc_->RowCode(0) + doc_->RowCode(1) + doc_->RowCode(2), "000100020003");
  // Columns shown by default: 单位 资金性质 开户行 账号 户名 开户时间 销户时间.
  EXPECT_EQ(Column(0), "财政账户|本级单位||");
  EXPECT_EQ(Column(1), "财政资金|基本经费|专项|");

  // The filter is kept in the entry's parameter texts.
  doc_->OnCloseDocument();
  // Without this, the next Open failing early or TearDown could use a document that is already
  // closed.
  doc_ = nullptr;
  std::vector<std::string>& kept =
      Treasury().FindTemplateByKind(qvtreasury::kBankTableKind)->RememberedConditions(0);
  ASSERT_EQ(kept.size(), 10u);
  // The fresh file proposed 0 for kind and method, so the -1 comes from the filter that was
  // accepted.
  EXPECT_EQ(kept[9], "-1");

  CBankAccountRecord none;
  // No account here has kind 4. The empty result still gets one row, and its empty code tells it
  // from a real account.
  none.jb = 4;
  none.Fs = -1;
  answer_ = none;
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(doc_->RowCount(), 1) << "one blank row";
  EXPECT_EQ(doc_->RowCode(0), "");
}

TEST_F(BankTableTest, TheViewsCommandsNeedTheSettingRight) {
  CBankAccountRecord any;
  any.jb = -1;
  any.Fs = -1;
  answer_ = any;
  ASSERT_NE(Open(), nullptr);
  auto* view = dynamic_cast<CYsBankView*>(doc_->GetFirstView());
  ASSERT_NE(view, nullptr);
  // "增加 ..." of the context menu and 新建 of the window follow right 0111 alone: the
  // table itself is read-only.
  view->OnInitialUpdate();  // as its window does: the context menu completed
  // -1 not on the menu, 0 greyed, 1 enabled.
  auto added = [view] {
    // The menu is fetched at each call, so it reflects the rights set just before.
    docframe::CommandList menu = view->ContextMenuNow();
    const docframe::CommandItem* item = menu.FindItem(CYsBankView::kCmdNew);
    return item == nullptr ? -1 : item->enabled ? 1 : 0;
  };
  app_->SetRightsText("");
  EXPECT_FALSE(view->UpdateContextMenuCommands(CYsBankView::kCmdNew));
  EXPECT_FALSE(view->UpdateContextMenuCommands(CYsBankView::kCmdDeleteAccounts));
  EXPECT_EQ(added(), 0);
  EXPECT_EQ(doc_->GetCommandState(CYsBankView::kCmdNew), 0);
  // True means the command was recognised, not that it ran; the empty entries_ shows that no
  // dialog came up.
  EXPECT_TRUE(view->RunModuleCommand(CYsBankView::kCmdNew));
  EXPECT_TRUE(entries_.empty());

  app_->SetRightsText(ModuleRightCode(CZysDataType::kModuleId, "11"));
  // The right opens the commands on accounts but does not make the cells editable.
  EXPECT_FALSE(view->IsEditable());
  EXPECT_TRUE(view->UpdateContextMenuCommands(CYsBankView::kCmdNew));
  EXPECT_EQ(added(), 1);
  EXPECT_EQ(doc_->GetCommandState(CYsBankView::kCmdNew), 1);
  EXPECT_TRUE(view->RunModuleCommand(CYsBankView::kCmdNew));
  EXPECT_EQ(entries_, (std::vector<std::string>{"new "}));
  // The two accounts of the fixture plus the one the entry function inserted.
  EXPECT_EQ(doc_->RowCount(), 3) << "read again after the save";
}

}  // namespace
}  // namespace trtest
