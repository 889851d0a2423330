// The account list (form kind 109): its lines, and the document descending into an
// account's sub-accounts and back.
#include <gtest/gtest.h>

#include "accounting/account_list_rows.h"
#include "accounting/zw_subt_prn_doc.h"
#include "chart_fixture.h"
#include "docframe/doc_template.h"

namespace acctest {

namespace {

// Fields are joined with "|" and lines with ";", so the indentation inside a name stays visible
// and an empty field leaves two bars together.
std::string Lines(const std::vector<qvacc::AccountListLine>& lines) {
  std::string out;
  for (const auto& l : lines)
    out += (out.empty() ? "" : ";") + l.code + "|" + l.name + "|" + l.level + "|" + l.multi + "|" + l.direction + "|" +
           l.auxiliary;
  return out;
}

CQvDocTemplate* AccountListTemplate(CQvApp& app) {
  // The kind is compared before the cast; nullptr comes back when the application has no such
  // template, so callers assert on it first.
  for (const auto& t : app.DocTemplates())
    if (t->GetKind() == CZwSubtPrnDoc::kKind) return dynamic_cast<CQvDocTemplate*>(t.get());
  return nullptr;
}

}  // namespace

TEST_F(AccountDialogs, AccountListLinesAndLevels) {
  AddAccount("1002-01-1");
  AddAccount("1002-02");
  // DL='1' on 1002 gives its own line 多栏. A direction appears just on the two accounts directly
  // below it: 贷 for DLF=-1 on 1002-01, and 借 for 1002-02, whose DLF is not set here.
  db_.Execute("Update Subt Set DL='1' Where KNO='1002'");
  db_.Execute("Update Subt Set DLF=-1,FZ='1' Where KNO='1002-01'");
  db_.Execute("Update Subt Set FZ='2' Where KNO='1002-02'");
  // The starting account is left out, but levels still count from the top of the chart: 1002-01 is
  // level 2 with two spaces although it opens this list.
  EXPECT_EQ(Lines(qvacc::BuildAccountList(qvacc::LoadAccountsBelow(1, "1002", db_), "1002", true)),
            "1002-01|  科目1002-01|2||贷|数量核算;1002-01-1|    科目1002-01-1|3|||;1002-02|  科目1002-02|2||借|外币核算");
  EXPECT_EQ(Lines(qvacc::BuildAccountList(qvacc::LoadAccountsBelow(1, "", db_), "", false)),
            "1001|科目1001|1|||;1002|科目1002|1|多栏||;1002-01|  科目1002-01|2||贷|数量核算;"
            "1002-01-1|    科目1002-01-1|3|||;1002-02|  科目1002-02|2||借|外币核算;2001|科目2001|1|||");
}

TEST_F(AccountDialogs, AccountListDocumentGoesDownAndBack) {
  CQvDocTemplate* t = AccountListTemplate(*app_);
  ASSERT_NE(t, nullptr);
  auto* doc = dynamic_cast<CZwSubtPrnDoc*>(t->OpenFormDocument(t->Entries().front(), true, false, false));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Definition().sFna, "账户目录表");
  EXPECT_EQ(doc->RowKeys(), (std::vector<std::string>{"1001", "1002", "1002-01", "2001"}));
  EXPECT_FALSE(doc->HasSubAccounts(0));
  // A refused descent must leave the rows as they are, because the next call still takes row 1 for
  // 1002.
  EXPECT_FALSE(doc->Forward(0));
  ASSERT_TRUE(doc->Forward(1));
  EXPECT_EQ(doc->CurrentCode(), "1002");
  EXPECT_EQ(doc->RowKeys(), std::vector<std::string>{"1002-01"});
  EXPECT_EQ(doc->Back(), 1);  // the cursor goes back to 1002
  EXPECT_EQ(doc->CurrentCode(), "");
  EXPECT_EQ(doc->Back(), -1);
  (void)doc->OnFileClose();

  // An empty chart opens no document.
  db_.Execute("Delete From Subt");
  // Earlier messages are dropped so that OnlyMessage sees just the refusal.
  ui_.Clear();
  EXPECT_EQ(t->OpenFormDocument(t->Entries().front(), true, false, false), nullptr);
  EXPECT_EQ(ui_.OnlyMessage(), "本年度尚未建立账户目录");
}

}  // namespace acctest
