// Voucher classes and entry templates kept by their set-up dialogs: lengths of class
// codes, deletions that keep used classes, pastes between year files, template and line
// numbers, and the right that guards changes.
#include <gtest/gtest.h>

#include "accounting/entry_template_edit_logic.h"
#include "accounting/entry_template_setup_logic.h"
#include "accounting/voucher_class_logic.h"
#include "chart_fixture.h"
#include "foundation/lists/list_commands.h"

namespace acctest {

using qvacc::CheckTemplateNumber;
using qvacc::EntryTemplateSetupLogic;
using qvacc::TemplateDirEditLogic;
using qvacc::TemplateLineEditLogic;
using qvacc::VoucherClassEditLogic;
using qvacc::VoucherClassLogic;

namespace {

// Columns are joined with "|" and rows with ";", so two classes read "12|收款%s;13|收款". Rtrim keeps
// the padding of the columns out of the comparison.
std::string Classes(CQvDatabase& db) { return Rows(db, "Select Rtrim(CNO),Rtrim(NA) From CerCls Order By CNO"); }

CEntryTemplateLine TemplateLine(int rn, const std::string& summary) {
  CEntryTemplateLine l;
  l.RN = rn;
  l.MRY = summary;
  l.KNO = "1001";
  l.FML = "zw(\"1001\")";
  return l;
}

}  // namespace

// The steps share one database and build on each other: the length rule depends on how many
// classes are left at that moment.
TEST_F(AccountDialogs, ClassCodeLengthFollowsTheClasses) {
  // Two classes: the length is fixed.
  VoucherClassEditLogic two(db_, {"1", "收款"}, false);
  two.code = "12";
  EXPECT_FALSE(two.Save());
  EXPECT_EQ(ui_.OnlyMessage(), "类别字应为1个字符，请重输!");
  EXPECT_EQ(two.FocusControl(), VoucherClassEditLogic::kEditCode);
  // One class and no voucher: any length.
  db_.Execute("Delete From CerCls Where CNO='2'");
  // The last argument separates modifying (false) from adding (true). When modifying, the class
  // passed in is the one that gets replaced, so "1" becomes "12" and no second row appears.
  VoucherClassEditLogic one(db_, {"1", "收款"}, false);
  EXPECT_EQ(one.LongestCode(), 2);
  one.code = "12";
  // The "%s" must come back unchanged from both the table and the log, which shows that the name
  // is never used as a format string.
  one.name = "收款%s";
  EXPECT_TRUE(one.Save());
  EXPECT_EQ(Classes(db_), "12|收款%s");
  EXPECT_EQ(LogRows().back(), "102 修改凭证类别：12(收款%s)");
  // Adding beside it takes its length; a taken code is refused.
  VoucherClassEditLogic add(db_, {"12", "收款"}, true);
  EXPECT_EQ(add.code, "");
  EXPECT_EQ(add.name, "收款");
  EXPECT_EQ(add.LongestCode(), 2);
  // Each code breaks one rule only. "3" is a valid character but too short beside "12", and "a'"
  // has the right length but characters that are not allowed.
  const std::pair<const char*, const char*> refusals[] = {
      {"", "类别字不能为空，请重输!"}, {"3", "类别字应为2个字符，请重输!"}, {"12", "类别字已存在，请重输!"},
      {"a'", "类别字只能是1～2个数字或大写字母，请重输!"}};
  for (const auto& [code, message] : refusals) {
    // Clearing between rounds matters because shown.front() would otherwise still be the message
    // of the first refusal.
    ui_.Clear();
    add.code = code;
    EXPECT_FALSE(add.Save());
    EXPECT_EQ(ui_.OnlyMessage(), message);
    EXPECT_EQ(ui_.shown.front().caption, "Quvane软件");
  }
  // The same object saves after four refusals, so a refused Save leaves it usable.
  add.code = "13";
  EXPECT_TRUE(add.Save());
  EXPECT_EQ(Classes(db_), "12|收款%s;13|收款");
}

TEST_F(AccountDialogs, UsedClassesAreKeptWhenDeleting) {
  ASSERT_TRUE(qvacc::AddVoucherClass({"3", "转账"}, db_));
  // Voucher 1001 belongs to class 1, because the first character of its number is the class code.
  // Classes 2 and 3 stay unused.
  WriteBalanced("01", "1001");
  VoucherClassLogic classes(db_);
  ASSERT_TRUE(classes.Open());
  // The deletion is not all or nothing: class 1 is kept with a message while 2 and 3 go, and the
  // log names just those two. The answer is still 0.
  EXPECT_EQ(classes.Delete({"1", "2", "3"}, 3), 0);
  EXPECT_EQ(ui_.OnlyMessage(), "类别字“1”已存在记账凭证，不能删除！");
  EXPECT_EQ(Classes(db_), "1|收款");
  EXPECT_EQ(LogRows().back(), "102 删除凭证类别：2 3");
  // A year with vouchers and no class: the dialog closes at once.
  db_.Execute("Delete From CerCls");
  ui_.Clear();
  // The voucher written above is what makes Open fail here. The table had to be emptied by SQL,
  // since Delete keeps a class that is in use.
  EXPECT_FALSE(classes.Open());
  EXPECT_EQ(ui_.OnlyMessage(), "本年度已有记账凭证，不能再设置凭证类别！");
}

TEST_F(AccountDialogs, ClassPastes) {
  CQvDatabase& other = Other();
  // The source file gets codes of two characters while the target still has codes of one, which
  // sets up the length refusal below.
  ASSERT_TRUE(qvacc::AddVoucherClass({"11", "现收"}, other));
  ASSERT_TRUE(qvacc::AddVoucherClass({"12", "现付"}, other));
  VoucherClassLogic classes(db_);
  ASSERT_TRUE(classes.Open());
  const std::string before = Snapshot(db_);
  // Each entry gives the source file, the copied codes and the message. The code "3" has the
  // fitting length, so the missing file is the only obstacle there. The last two entries carry SQL
  // text and a lone quote, which must be refused as codes.
  const std::tuple<std::string, std::vector<std::string>, std::string> refusals[] = {
      {db_.GetName(), {"1"}, "不能就地粘贴！"},
      {other.GetName(), {"11"}, "类别字长度不相等，不能粘贴！"},
      {Path("missing.bmd"), {"3"}, "打开源数据库：" + Path("missing.bmd") + " 失败！"},
      {other.GetName(), {"1;Delete From P0"}, "剪贴板上的内容不是有效的凭证类别，不能粘贴！"},
      {other.GetName(), {"'"}, "剪贴板上的内容不是有效的凭证类别，不能粘贴！"}};
  for (const auto& [file, items, message] : refusals) {
    ui_.Clear();
    PutOnClipboard(qvacc::kVoucherClassClipboardFormat, file, items);
    EXPECT_EQ(classes.PasteFromClipboard(), -1);
    EXPECT_EQ(ui_.OnlyMessage(), message);
  }
  // One snapshot taken before the loop covers all five refusals: none of them may have written
  // anything.
  EXPECT_EQ(Snapshot(db_), before);
  // The same file under another spelling of its path is still the same file.
  ui_.Clear();
  PutOnClipboard(qvacc::kVoucherClassClipboardFormat, Path("./2026.bmd"), {"1"});
  EXPECT_EQ(classes.PasteFromClipboard(), -1);
  EXPECT_EQ(ui_.OnlyMessage(), "不能就地粘贴！");

  db_.Execute("Delete From CerCls");
  // The rows were removed behind the dialog's back, so it has to read the table again. With no
  // class left there is no length to match, and codes of two characters may come in.
  classes.Reload();
  // Code "99" does not exist in the source. It is skipped without failing the paste, and the log
  // lists only 11 and 12.
  PutOnClipboard(qvacc::kVoucherClassClipboardFormat, other.GetName(), {"11", "12", "99"});
  EXPECT_EQ(classes.PasteFromClipboard(), 1);
  EXPECT_EQ(Classes(db_), "11|现收;12|现付");
  EXPECT_EQ(LogRows().back(), "102 从" + other.GetName() + "粘贴凭证类别：11 12");
}

TEST_F(AccountDialogs, TemplateNumbers) {
  // The range is checked at its edges: 0 and 999 pass, 1000 and -1 do not. Blanks around a number
  // are ignored, but "1;Delete" is refused although it starts with a digit.
  const std::tuple<const char*, int, const char*> cases[] = {
      {"0", 0, ""}, {" 999 ", 999, ""}, {"1000", -1, "模板序号必须是0～999的整数，请重输!"},
      {"abc", -1, "模板序号必须是0～999的整数，请重输!"}, {"-1", -1, "模板序号必须是0～999的整数，请重输!"},
      {"", -1, "模板序号不能为空，请重输!"}, {"1;Delete", -1, "模板序号必须是0～999的整数，请重输!"}};
  for (const auto& [text, number, message] : cases) {
    // Starting at -1, outside the allowed range, tells an accepted "0" apart from a refusal.
    int n = -1;
    EXPECT_EQ(CheckTemplateNumber(text, n), message) << text;
    EXPECT_EQ(n, number) << text;
  }
  int n = 0;
  EXPECT_EQ(qvacc::CheckTemplateLineNumber("abc", n), "分录序号必须是0～999的整数，请重输!");

  // For an added template the dialog proposes the number itself; with no templates stored that is
  // 1.
  TemplateDirEditLogic first(db_, CEntryTemplate(), true);
  EXPECT_EQ(first.numberText, "1");
  EXPECT_EQ(first.Caption(), "增加自动凭证模板目录...");
  first.name = "工资";
  first.numberText = "abc";
  const std::string before = Snapshot(db_);
  EXPECT_FALSE(first.Save());
  EXPECT_EQ(ui_.OnlyMessage(), "模板序号必须是0～999的整数，请重输!");
  EXPECT_EQ(Snapshot(db_), before);
  first.numberText = "1";
  EXPECT_TRUE(first.Save());
  // Adding from the template just saved keeps its name but proposes the next number, 2. Typing 1
  // again then collides with the first template.
  TemplateDirEditLogic second(db_, first.Saved(), true);
  EXPECT_EQ(second.numberText, "2");
  EXPECT_EQ(second.name, "工资");
  second.numberText = "1";
  ui_.Clear();
  EXPECT_FALSE(second.Save());
  EXPECT_EQ(ui_.OnlyMessage(), "模板序号已存在，请重输!");
  EXPECT_EQ(second.FocusControl(), TemplateDirEditLogic::kEditNumber);

  // The line passed in has number 0, yet the dialog shows 1, the next number within template 1.
  TemplateLineEditLogic line(db_, 1, TemplateLine(0, ""), true);
  EXPECT_EQ(line.numberText, "1");
  EXPECT_EQ(line.Caption(), "增加模板(1)分录取数公式...");
  // The tab, the quotes and "%s" must reach the table as typed; the query further down compares
  // them literally.
  line.summary = "计提\t\"%s\"";
  line.account = "1001";
  line.amountFormula = "zw(\"1001\",\"01\")*2";
  line.numberText = "1000";
  ui_.Clear();
  EXPECT_FALSE(line.Save());
  EXPECT_EQ(ui_.OnlyMessage(), "分录序号必须是0～999的整数，请重输!");
  line.numberText = "1";
  // A line that is not a debit is stored with F = -1.
  line.debit = false;
  EXPECT_TRUE(line.Save());
  EXPECT_EQ(Rows(db_, "Select N,RN,MRY,F,FML From AutCer"), "1|1|计提\t\"%s\"|-1|zw(\"1001\",\"01\")*2");
  // Two saves succeeded and three were refused; the log holds an entry for the two alone.
  EXPECT_EQ(LogRows(), (std::vector<std::string>{"103 增加凭证分录模板", "103 增加凭证分录模板记录"}));
}

TEST_F(AccountDialogs, TemplatePastesAndTheRight) {
  CEntryTemplate t;
  t.N = 1;
  t.NA = "工资";
  ASSERT_TRUE(qvacc::InsertEntryTemplate(t, db_));
  t.N = 2;
  t.NA = "折旧";
  ASSERT_TRUE(qvacc::InsertEntryTemplate(t, db_));
  // Both lines go to template 1. Template 2 stays empty so that it can take the same numbers
  // later.
  for (int rn : {1, 2}) ASSERT_TRUE(qvacc::InsertEntryTemplateLine(1, TemplateLine(rn, "行" + std::to_string(rn)), db_));
  EntryTemplateSetupLogic setup(db_, false);
  setup.ReloadTemplates();
  // The argument is a position in the list, not a template number: position 0 holds template 1, as
  // the caption shows.
  setup.SelectTemplate(0);
  EXPECT_EQ(setup.LineCaption(), "(1)工资的分录：");
  ASSERT_EQ(setup.Lines().size(), 2u);

  // Lines copied into their own template: every number is taken and named.
  setup.CopyLines({1, 2});
  EXPECT_EQ(setup.PasteLines(), -1);
  EXPECT_EQ(ui_.OnlyMessage(), "以下分录序号在本模板中已存在，没有粘贴：1、2");
  // The rows inserted directly through the store leave no log entry either, so the log is still
  // empty at this point.
  EXPECT_TRUE(LogRows().empty());
  // Into another template they are copied.
  setup.SelectTemplate(1);
  ui_.Clear();
  EXPECT_EQ(setup.PasteLines(), 1);
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_EQ(Rows(db_, "Select N,RN,MRY From AutCer Where N=2"), "2|1|行1;2|2|行2");
  EXPECT_EQ(LogRows(), std::vector<std::string>{"103 从" + db_.GetName() + "粘贴凭证分录模板记录"});

  // Templates: not in place; from another file with their lines.
  setup.CopyTemplates({1});
  ui_.Clear();
  EXPECT_EQ(setup.PasteTemplates(), -1);
  EXPECT_EQ(ui_.OnlyMessage(), "不能就地粘贴！");
  CQvDatabase& other = Other();
  t.N = 7;
  t.NA = "外来";
  ASSERT_TRUE(qvacc::InsertEntryTemplate(t, other));
  ASSERT_TRUE(qvacc::InsertEntryTemplateLine(7, TemplateLine(3, "外"), other));
  PutOnClipboard(qvacc::kTemplateClipboardFormat, other.GetName(), {"7", "8"});
  // One template arrived and the answer is 2, so this is not a count. It fits the position of
  // template 7 in the list 1, 2, 7.
  EXPECT_EQ(setup.PasteTemplates(), 2);
  // The pasted template is the selected one without a further SelectTemplate call.
  EXPECT_EQ(setup.LineCaption(), "(7)外来的分录：");
  EXPECT_EQ(Rows(db_, "Select N,RN,MRY From AutCer Where N=7"), "7|3|外");

  // Without "0122": new, modify, delete and paste are refused; picking works.
  app_->SetRightsText("0121");
  EntryTemplateSetupLogic picking(db_, true);
  EXPECT_FALSE(picking.MayModify());
  for (int command : {qvlist::kCmdNew, qvlist::kCmdModify, qvlist::kCmdDelete, qvlist::kCmdPaste}) {
    EXPECT_FALSE(picking.IsTemplateCommandAllowed(command, 1)) << command;
    EXPECT_FALSE(picking.IsLineCommandAllowed(command, 1, 1)) << command;
  }
  EXPECT_TRUE(picking.IsTemplateCommandAllowed(qvlist::kCmdOpen, 1));
  picking.ReloadTemplates();
  picking.SelectTemplate(0);
  const std::string before = Snapshot(db_);
  // The method is called directly, past the command check above, and must refuse by itself.
  // Template 1 exists, so the right is what stands in the way.
  EXPECT_EQ(picking.DeleteTemplates({1}), -1);
  PutOnClipboard(qvacc::kTemplateClipboardFormat, other.GetName(), {"7"});
  EXPECT_EQ(picking.PasteTemplates(), -1);
  EXPECT_EQ(Snapshot(db_), before);
}

}  // namespace acctest
