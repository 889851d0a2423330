#include <gtest/gtest.h>

#include "foundation/db/sys_param.h"
#include "scripted_services.h"
#include "shell/operator_password.h"
#include "shell/qv_environment.h"
#include "shell/sign_in_environment.h"
#include "sign_in_app.h"
#include "temp_dir.h"

namespace {

class SignInCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPasswordHashCost(1, 8192);
    path = dir.File("2026.bmd");
    app.MakeYearFile(path, 2026);
    CQvDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, path));
    db.Execute("Update OPR Set PSD='" + MakeStoredPassword("abc") + "' Where OPNO='101'");
  }
  void TearDown() override { ResetPasswordHashCost(); }

  SignInTestApp app;
  TempDir dir;
  std::string path;
  CQvEnvironment env;
  ScriptedServices ui;
};

TEST_F(SignInCheckTest, ChoiceChecks) {
  struct Case {
    std::string file, op, typed;
    SignInFocus focus;
    std::string message;
  };
  const std::vector<Case> cases = {
      {path, "101", "abc", SignInFocus::None, ""},
      {path, "101", "abd", SignInFocus::Password, "操作员口令不正确！"},
      {path, "102", "", SignInFocus::None, ""},
      {"", "101", "abc", SignInFocus::Tree, "不是有效的年度数据文件！"},
      {dir.File("2027.bmd"), "101", "abc", SignInFocus::Tree, "不是有效的年度数据文件！"},
      {path, "", "abc", SignInFocus::Operators, "未选择操作员！"},
  };
  for (const Case& c : cases) {
    ui.Clear();
    EXPECT_EQ(CheckSignIn(env, app, c.file, c.op, c.typed, {}), c.focus) << c.op << c.typed;
    EXPECT_EQ(ui.LastMessage(), c.message);
    EXPECT_FALSE(env.GetDatabase()->IsOpen());
  }
  EXPECT_EQ(env.GetDataFilePath(), path);
}

TEST_F(SignInCheckTest, SameOperatorOnTheSameFileSignsInAgainWithoutPassword) {
  ASSERT_EQ(CheckSignIn(env, app, path, "101", "abc", {}), SignInFocus::None);
  SignedInOperator me = CurrentOperator(env);
  EXPECT_EQ(CheckSignIn(env, app, path, "101", "", me), SignInFocus::None);
  EXPECT_EQ(CheckSignIn(env, app, path, "101", "", {}), SignInFocus::Password);
}

TEST_F(SignInCheckTest, NewerFileRefused) {
  {
    CQvDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, path));
    CSysParam param(&db);
    param.Update(9133, 1, "7   49");
    param.Delete(9133, 2);
    CSysParam product;
    product.Set(9133, 2, "", "新版软件");
    param.Insert(product);
  }
  EXPECT_EQ(CheckSignIn(env, app, path, "101", "abc", {}), SignInFocus::Tree);
  EXPECT_EQ(ui.LastMessage(), "这是高版本软件“新版软件”创建的数据文件,不能打开！");
}

TEST_F(SignInCheckTest, OnlyTheAdministratorMayDelete) {
  struct Case {
    std::string op, typed;
    bool ok;
    SignInFocus focus;
    std::string message;
  } cases[] = {
      {"", "abc", false, SignInFocus::Operators, "未选择操作员！"},
      {"102", "", false, SignInFocus::Operators, "请选择系统管理操作员“101”，并输入其口令！"},
      {"101", "", false, SignInFocus::Password, "系统操作员口令有误，请重输！"},
      {"101", "abc", true, SignInFocus::None, ""},
  };
  for (const Case& c : cases) {
    ui.Clear();
    SignInFocus focus = SignInFocus::None;
    EXPECT_EQ(ConfirmAdministrator(env, path, c.op, c.typed, "bmd", focus), c.ok) << c.op;
    EXPECT_EQ(focus, c.focus);
    EXPECT_EQ(ui.LastMessage(), c.message);
  }
}

}  // namespace
