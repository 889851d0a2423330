#pragma once
// A signed-in year file of 2004 (operators 101 and 102, rights of 102), an application
// with one module whose table VOUCHER names operators, and the operation log started.

#include "foundation/db/sql_value.h"
#include "shell/operation_log.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "sign_in_fixture.h"
#include "stub_module.h"

class AdminTest : public SignInFileTest {
 protected:
  void SetUp() override {
    SignInFileTest::SetUp();
    module_ = static_cast<StubModule*>(app_.CreateModule(std::make_unique<StubModule>(1, "国库", &calls_)));
    module_->references = {{"OPR", "VOUCHER", "OPNO", ""}};
    year_ = MakeYearFile("2004.bmd", 2004, {{"101", "管理员", ""}, {"102", "张三", ""}},
                         {{"101", "0001"}, {"102", "0005"}, {"102", "0006"}});
    ASSERT_TRUE(env_.Open(year_, "101", false, "bmd"));
    db().Execute("CREATE TABLE VOUCHER(ID LONG,OPNO CHAR(3))");
    db().Execute("INSERT INTO VOUCHER(ID,OPNO) VALUES(1,'102')");
    InstallOperationLog(&log_);
    ASSERT_TRUE(log_.StartWork(""));
  }
  void TearDown() override {
    log_.EndWork("");
    InstallOperationLog(nullptr);
    SignInFileTest::TearDown();
  }

  CQvDatabase& db() { return *env_.GetDatabase(); }
  long Count(const std::string& sql, const qvdb::SqlParams& params = {}) { return SqlLong(&db(), sql, params); }
  // The number of log rows of the operation with exactly this note.
  long LogRows(int code, const std::string& note) {
    return SqlLong(log_.GetDatabase(), "Select Count(*) From QvLog Where nTaskID=? And sNote=?", {code, note});
  }
  long AllLogRows() { return SqlLong(log_.GetDatabase(), "Select Count(*) From QvLog"); }

  std::vector<std::string> calls_;
  CQvApp app_;
  StubModule* module_ = nullptr;
  std::string year_;
  CQvEnvironment env_;
  CQvOperationLog log_{&env_, "bmd"};
};
