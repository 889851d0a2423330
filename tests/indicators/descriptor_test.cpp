// The module descriptor: what it registers in each form, its rights, references and
// menu, its check of business-month changes and its veto on template-list commands.

#include "docframe/command_list.h"
#include "docframe/module_window.h"
#include "indicator_fixture.h"

namespace indtest {
namespace {

struct Registered {
  std::vector<int> kinds;
  std::vector<std::string> entries;  // "kind:number name open-only right icon"
  std::vector<std::string> rights;   // "code name"
  std::vector<std::string> menu;     // texts, "-" for a separator
};

Registered RegisterUnder(const std::string& extension) {
  InstallIndicatorClasses();
  IndicatorApp app(extension);
  app.CreateModules();
  auto& module = *dynamic_cast<CZbDataType*>(app.FindDataType(CZbDataType::kModuleId));
  Registered r;
  for (CQvDocTemplate* t : module.Templates()) {
    r.kinds.push_back(t->GetKind());
    for (const CFormTemplateEntry& e : t->Entries())
      r.entries.push_back(std::to_string(t->GetKind()) + ":" + std::to_string(e.nForm) + " " + e.name + " " +
                          (e.openOnly ? "1" : "0") + " " + e.rightCode + " " + std::to_string(e.icon));
  }
  std::vector<std::string> codes, names;
  module.ListRights(codes, names);
  for (std::size_t i = 0; i < codes.size(); ++i) r.rights.push_back(codes[i] + " " + names[i]);
  docframe::CommandList menu;
  module.BuildModuleMenu(menu);
  for (const docframe::CommandItem& item : menu.Items())
    r.menu.push_back(item.separator ? "-" : std::to_string(item.id) + " " + item.text);
  EXPECT_EQ(module.GetLabel(), "预算");
  return r;
}

TEST(IndicatorDescriptor, BmdFormInAnyCaseKeepsOnlyTheDepartmentBudgetTable) {
  ScriptedServices ui;
  for (const char* extension : {"bmd", "BMD", "bMd"}) {
    SCOPED_TRACE(extension);
    const Registered r = RegisterUnder(extension);
    EXPECT_EQ(r.kinds, std::vector<int>{235});
    EXPECT_EQ(r.entries, std::vector<std::string>{"235:0 部门预算表 1 1270 629"});
    EXPECT_EQ(r.rights, (std::vector<std::string>{"70 部门预算数据查询", "71 部门预算数据操作"}));
    EXPECT_EQ(r.menu, (std::vector<std::string>{"43802 科目 ...", "44421 拷贝当前数据文件 ..."}));
  }
}

TEST(IndicatorDescriptor, FullFormRegistersElevenKindsThirteenRightsAndTheWholeMenu) {
  ScriptedServices ui;
  const Registered r = RegisterUnder("cwd");
  EXPECT_EQ(r.kinds, (std::vector<int>{235, 220, 221, 222, 223, 224, 225, 226, 229, 228, 234}));
  EXPECT_EQ(r.entries.size(), 13u);
  EXPECT_EQ(r.entries[3], "221:1 本级指标预留 0 1250 673");
  EXPECT_EQ(r.entries[5], "222:2 支出指标文书（二） 1 1250 676");
  EXPECT_EQ(r.entries[12], "234:0 预算指标表 1 1263 669");
  ASSERT_EQ(r.rights.size(), 13u);
  EXPECT_EQ(r.rights[2], "01 注册文号字");
  EXPECT_EQ(r.rights[12], "63 预算指标表");
  EXPECT_EQ(r.menu, (std::vector<std::string>{"43802 科目 ...", "-", "44400 注册文号字 ...",
                                              "44412 指标文书打印页面设置 ...", "-", "43813 报出报表 ...",
                                              "43814 载入报表 ...", "43815 数据汇总 ..."}));
}

class DescriptorTest : public IndicatorTest {
 protected:
  std::string References(const std::string& kind) {
    std::vector<std::string> tables, fields, conditions;
    Module().ListReferences(kind, tables, fields, conditions);
    std::string out;
    for (std::size_t i = 0; i < tables.size(); ++i) out += tables[i] + "." + fields[i] + "[" + conditions[i] + "];";
    return out;
  }
};

TEST_F(DescriptorTest, ReferencesNameTheTablesThatHoldOperatorsAndItems) {
  EXPECT_EQ(References("OPR"), "YsZBDir.OPNO0[];YsZBDir.OPNO1[];YsZBDir.OPNO2[];YsZBDir.OPNO3[];");
  EXPECT_EQ(References("PRG"),
            "YsZbDir.KNO0[];YsZbDir.KNO1[];YsZB.KNO0[];YsZB.KNO1[];YsZB.KNO2[];YsZB.KNO3[];YsZB.KNO4[];"
            "YsZbDir.DM[LB='20' And DM<>''];YsZb.DM[LB='20' And DM<>''];BmYs.DNO[];");
  for (const char* kind : {"SUBT", "CERDIR_DELETE", "opr", ""}) EXPECT_EQ(References(kind), "") << kind;
  // Every reference names a real column of the file.
  std::vector<std::string> tables, fields, conditions;
  Module().ListReferences("PRG", tables, fields, conditions);
  for (std::size_t i = 0; i < tables.size(); ++i)
    EXPECT_NO_THROW((void)SqlLong(&db_, "Select Count(*) From " + tables[i] + " Where " + fields[i] + "<>''" +
                                            (conditions[i].empty() ? "" : " And " + conditions[i])));
}

TEST_F(DescriptorTest, PeriodChangeIsRefusedOverASlipAndYearEndMayMoveLater) {
  AddSlip("20260315");
  struct Case {
    int row;
    const char* newDate;
    const char* oldDate;
    bool allowed;
  };
  const Case cases[] = {
      {13, "20261231", "20260301", true},   // year end later over the slip: no question
      {13, "20260301", "20261231", false},  // year end earlier over it
      {3, "20260316", "20260301", false},   // month start later over it
      {4, "20260310", "20260401", false},   // earlier over it
      {3, "20260315", "20260301", false},   // the new date on the slip
      {4, "20260320", "20260315", false},   // the old date on the slip
      {2, "20260205", "20260201", true},    // nothing between
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + " " + c.newDate + " " + c.oldDate);
    ui_.Clear();
    EXPECT_EQ(Module().CheckPeriodChange(c.row, c.newDate, c.oldDate), c.allowed);
    if (c.allowed)
      EXPECT_TRUE(ui_.shown.empty());
    else
      EXPECT_EQ(ui_.OnlyMessage(), "在修改的范围内已有拨款单，修改失败!");
  }
  // Before the slip table exists there are no slips.
  db_.Execute("Drop Table YsMoney");
  EXPECT_TRUE(Module().CheckPeriodChange(3, "20260316", "20260301"));
}

// The template list as the descriptor sees it.
struct FakeList : docframe::ModuleWindow {
  int SelectedCount() const override { return selected; }
  int FirstSelected() const override { return first; }
  docframe::ListViewStyle ViewStyle() const override { return docframe::ListViewStyle::Details; }
  void SetViewStyle(docframe::ListViewStyle) override {}
  void Refill() override {}
  void SelectRow(int) override {}
  int selected = 1;
  int first = 0;
};

class FullFormTest : public DescriptorTest {
 protected:
  FullFormTest() { extension_ = "cwd"; }
};

TEST_F(FullFormTest, TemplateListCommandsOnTheBudgetTableFollowItsRows) {
  FakeList list;
  Module().SetModuleWindow(&list);
  constexpr int kDelete = CZbDataType::kDeleteCommand, kPaste = CZbDataType::kPasteCommand,
                kLoad = CZbDataType::kLoadStructuresCommand, kCopy = CZbDataType::kAddCopyCommand, kOpen = 43005;
  // Empty table: everything allowed with one row selected; delete not with two.
  for (int command : {kDelete, kPaste, kLoad, kCopy, kOpen}) EXPECT_TRUE(Module().IsCommandEnabled(command)) << command;
  list.selected = 2;
  EXPECT_FALSE(Module().IsCommandEnabled(kDelete));
  list.selected = 1;
  // A row of another form of the kind: the entry (form 0) may still go, paste and load not.
  AddRows({Row("901", 1, "30101", "", {1})});
  EXPECT_TRUE(Module().IsCommandEnabled(kDelete));
  EXPECT_FALSE(Module().IsCommandEnabled(kPaste));
  EXPECT_FALSE(Module().IsCommandEnabled(kLoad));
  AddRows({Row("901", 0, "30101", "", {1})});
  EXPECT_FALSE(Module().IsCommandEnabled(kDelete));
  // Another kind's entry is never vetoed.
  list.first = 1;
  EXPECT_TRUE(Module().IsCommandEnabled(kDelete));
  // No selection: nothing to veto.
  list.first = -1;
  list.selected = 0;
  EXPECT_TRUE(Module().IsCommandEnabled(kDelete));
  Module().SetModuleWindow(nullptr);
}

TEST_F(DescriptorTest, BmdFormRefusesStructuralCommandsOnTheBudgetTable) {
  FakeList list;
  Module().SetModuleWindow(&list);
  for (int command : {CZbDataType::kDeleteCommand, CZbDataType::kAddCopyCommand,
                      CZbDataType::kLoadStructuresCommand, CZbDataType::kPasteCommand})
    EXPECT_FALSE(Module().IsCommandEnabled(command)) << command;
  EXPECT_TRUE(Module().IsCommandEnabled(43005));
  Module().SetModuleWindow(nullptr);
}

}  // namespace
}  // namespace indtest
