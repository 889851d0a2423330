// The module descriptor: registration, lookups, notices, voucher copies and the base
// behaviour of its own operations.

#include "de_fixture.h"
#include "docframe/class_factories.h"
#include "docframe/command_list.h"
#include "docframe/module_api.h"
#include "doubleentry/postings.h"
#include "shell/app_session.h"
#include "shell/qv_environment.h"
#include "treasury/zys_data_type.h"

namespace detest {
namespace {

using DoubleEntry = DoubleEntryTest;

TEST_F(DoubleEntry, RegisteredAsModuleOne) {
  CCkType* module = GetDoubleEntryDataType();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->GetModuleId(), 1);
  EXPECT_EQ(module->GetLabel(), "复式账");
  EXPECT_EQ(module->Levels().Rows().size(), 60u);

  std::vector<std::string> codes, names;
  module->ListRights(codes, names);
  // back() pins the last right alone, so a right added before it passes unnoticed while one
  // appended after it fails here. The two lists run in parallel, code beside name.
  EXPECT_EQ(codes.back(), "41");
  EXPECT_EQ(names.back(), "数据报出载入");

  std::vector<std::string> tables, fields, conditions;
  module->ListReferences("CERDIR_UPDATE_MK", tables, fields, conditions);
  // Each table takes one entry in the parallel lists; several fields of the same table are joined
  // by commas inside that single string.
  EXPECT_EQ(tables, (std::vector<std::string>{"PM"}));
  EXPECT_EQ(fields, (std::vector<std::string>{"TT,Cer,Mk"}));
  // tables still holds PM from the first call. Emptying it makes the check below speak for the PRG
  // lookup alone.
  tables.clear();
  module->ListReferences("PRG", tables, fields, conditions);
  EXPECT_TRUE(tables.empty());

  docframe::CommandList menu;
  module->BuildModuleMenu(menu);
  ASSERT_EQ(menu.Count(), 8u);
  EXPECT_EQ(menu.Items()[0].id, 43802);
  EXPECT_EQ(menu.Items()[7].text, "多维子目数据管理 ...");

  std::string description, extension;
  module->GetExportFileKind(description, extension);
  EXPECT_EQ(extension, "ckbb");
  EXPECT_EQ(module->GetExchangeCaption(true), "载入多维子目数据");
  EXPECT_TRUE(module->CheckItemEdit(ItemEdit::Delete, "301", db_));
  EXPECT_FALSE(module->GetItemExtraColumns(3, "3", nullptr, nullptr));
}

TEST(DoubleEntryLookup, TreasuryIsTheDoubleEntryModule) {
  // The lookup takes no argument, so it has to find this local application by itself. A
  // CZysDataType registered as the sole module must come back as the CCkType of module 1.
  struct TreasuryApp : CQvApp {
    void CreateModules() override { CreateModule(std::make_unique<CZysDataType>()); }
  } app;
  app.CreateModules();
  ASSERT_NE(GetDoubleEntryDataType(), nullptr);
  EXPECT_EQ(GetDoubleEntryDataType(), app.FindDataType(1));
}

TEST(DoubleEntryLookup, NoneWithoutTheModule) {
  struct OtherApp : CQvApp {
    void CreateModules() override { CreateModule(std::make_unique<ItemUserModule>()); }
  } app;
  app.CreateModules();
  EXPECT_EQ(GetDoubleEntryDataType(), nullptr);
}

TEST(DoubleEntryLookup, KindsOnlyWithTheirDocumentClass) {
  docframe::InstallFrameworkClasses();
  // The document class has to be installed before CreateModules, because the voucher template is
  // made only if its class is known by then. The registry lies outside the app, so the last line
  // takes the class out again for later tests.
  docframe::InstallDocumentClass("CCkDoc", docframe::MakeDocument<CQvDoc>());
  struct App : CQvApp {
    void CreateModules() override { CreateModule(std::make_unique<CCkType>()); }
  } app;
  app.CreateModules();
  CCkType* module = GetDoubleEntryDataType();
  ASSERT_NE(module, nullptr);
  // The voucher once its class is there; the sub-account ledger, the account list and
  // the fixed-asset cards are always there.
  ASSERT_EQ(module->Templates().size(), 4u);
  EXPECT_EQ(module->Templates()[0]->GetKind(), 100);
  EXPECT_EQ(module->Templates()[0]->Entries().at(0).name, "记账凭证");
  EXPECT_EQ(module->Templates()[1]->GetKind(), 260);
  EXPECT_EQ(module->Templates()[1]->Entries().at(0).name, "多维子目明细账");
  EXPECT_EQ(module->Templates()[2]->GetKind(), 109);
  EXPECT_EQ(module->Templates()[2]->Entries().at(0).name, "账户表");
  EXPECT_EQ(module->Templates()[3]->GetKind(), 111);
  EXPECT_EQ(module->Templates()[3]->Entries().at(0).name, "固定资产卡片");
  docframe::InstallDocumentClass("CCkDoc", nullptr);
}

TEST_F(DoubleEntry, UnitSubReportNotices) {
  AddItems({{"901", "一处"}});
  // Three notices that must write nothing: no space after the number, no number before the space,
  // and a notice code other than 1.
  Module().OnNotify(1, "12");
  Module().OnNotify(1, " 12");
  Module().OnNotify(2, "12 ");
  EXPECT_EQ(Rows(db_, "Select Count(*) From bbInfo7"), "0");
  Module().OnNotify(1, "12 ");
  EXPECT_EQ(Rows(db_, "Select nNo,sSubNo,sNa From bbInfo7"), "12|1|一处");
  // The text after the space is the parent path, and the unit's own number is added to it: 2\4
  // becomes 2\4\1. With an empty path, as for report 12, the unit is simply 1.
  Module().OnNotify(1, "13 2\\4");
  EXPECT_EQ(Rows(db_, "Select sSubNo From bbInfo7 Where nNo=13"), "2\\4\\1");
}

TEST_F(DoubleEntry, PastedVoucherGetsFreshPostings) {
  CPostingRecord p;
  p.T = "20260105";
  p.TT = "01";
  p.Cer = "0003";
  p.KNO = "501";
  p.KNOn = {"301", "", "", "", "901"};
  p.F = 1;
  p.MY = 12.5;
  p.Opno = "101";
  p.Mk = 4;
  ASSERT_EQ(qvde::InsertPostings(0, {p, p}, db_), 2);
  CQvSession session(*app_, false);
  // Operator 102 differs from the 101 stored in the source rows, so the result shows that the copy
  // takes the operator from the session.
  session.Environment().SetPathAndOperator(Path("2026.bmd"), "102");
  Module().CopyVoucherExtras("01", "0003", "20260220", "02", "0011", db_, db_);
  // Date, TT and voucher number come from the target arguments and Mk falls from 4 to 0, while the
  // item codes and the amount are carried over.
  EXPECT_EQ(Rows(db_, "Select T,TT,Cer,RN,Opno,Mk,KNO0,KNO4,MY From PM Where Cer='0011' Order By RN"),
            "20260220|02|0011|1|102|0|301|901|12.5;20260220|02|0011|2|102|0|301|901|12.5");
}

TEST_F(DoubleEntry, LoadedUnitRows) {
  CPostingRecord p;
  p.TT = "03";
  p.Cer = "0001";
  p.KNO = "501";
  p.KNOn = {"301", "", "", "", "901"};
  p.F = 1;
  p.MY = 1;
  ASSERT_EQ(qvde::InsertPostings(1, {p}, db_), 1);
  // A unit item below 901. Unit 01 covers both codes, so the deletion at the end must remove both
  // rows.
  p.KNOn[4] = "90101";
  ASSERT_EQ(qvde::InsertPostings(1, {p}, db_), 1);
  EXPECT_TRUE(Module().CountUnitRows("01", "03", db_));
  EXPECT_FALSE(Module().CountUnitRows("02", "03", db_));
  Module().DeleteLoadedUnitData(db_, "04", {"01"});
  EXPECT_EQ(Rows(db_, "Select Count(*) From PM"), "2");
  // An empty second argument drops the TT condition, whereas 04 above matched no row. The code
  // with a quote checks that unit codes cannot break the SQL statement.
  Module().DeleteLoadedUnitData(db_, "", {"01", "0'1"});
  EXPECT_EQ(Rows(db_, "Select Count(*) From PM"), "0");
}

}  // namespace
}  // namespace detest
