#pragma once
// The slip sheet (kind 231) opened from the treasury template on the slip year file:
// fund expenditure (group 3, account 502) beside the general one, a second unit 9102,
// the editing right, and 5 March 2026 as today.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "docframe/doc_template.h"
#include "shell/right_codes.h"
#include "slip_fixture.h"
#include "treasury/bk_doc.h"

namespace trtest {

inline std::time_t LocalTime(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 10;
  return std::mktime(&t);
}

class SlipSheetTest : public SlipTest {
 protected:
  void SetUp() override {
    SlipTest::SetUp();
    AddFundExpenditure();  // group 3 next to the general expenditure the fixture links
    AddItems(db_, {{"9102", "二级单位"}});
    app_->SetRightsText(ModuleRightCode(CZysDataType::kModuleId, qvtreasury::kSlipEditRight));
    ui_.fixedNow = LocalTime(2026, 3, 5);
    ui_.Clear();
  }
  void TearDown() override {
    if (doc_ != nullptr) doc_->OnCloseDocument();
    doc_ = nullptr;
    SlipTest::TearDown();
  }
  CBkDoc* Open(int kind) {
    if (doc_ != nullptr) doc_->OnCloseDocument();
    doc_ = nullptr;
    CQvDocTemplate* t = Treasury().FindTemplateByKind(qvtreasury::kSlipSheetKind);
    if (t == nullptr || t->FindEntry(kind) == nullptr) return nullptr;
    const CFormTemplateEntry entry = *t->FindEntry(kind);
    doc_ = dynamic_cast<CBkDoc*>(t->OpenFormDocument(entry, true, false, false));
    return doc_;
  }
  // A new slip with payer 0001 and payee 0002 in the head.
  CBkDoc* NewDirectSlip() {
    if (Open(0) == nullptr) return nullptr;
    doc_->SetExistingSlip(false);
    doc_->LoadSlip(true);
    doc_->Head().MNO = {"0001", "0002"};
    doc_->NotifyAllNotes(true);
    return doc_;
  }
  // Fills a row (appended when needed) as typed: account, unit, budget account, amount.
  // An empty account is emptied again after the budget account, which proposes one.
  void FillRow(int row, const std::string& account, const std::string& unit, const std::string& budget,
               const std::string& amount, const std::string& summary = "办公费") {
    while (doc_->RowCount() <= row) doc_->AppendRows(1);
    doc_->SetColumnText(row, CBkDoc::kSummary, summary);
    doc_->EnterCode(row, CBkDoc::kAccount, account);
    doc_->EnterCode(row, CBkDoc::kUnit, unit);
    doc_->EnterCode(row, CBkDoc::kBudget, budget);
    if (account.empty()) doc_->EnterCode(row, CBkDoc::kAccount, account);
    doc_->SetColumnText(row, CBkDoc::kAmount, amount);
  }
  // The quota slips' payer: the treasury deposit account of group 8.
  void AddTreasuryDepositAccount() {
    db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,8,'国库存款','102')");
    db_.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                "Values('0003','','国库预算','1003','财政局','国库','','20260101','','2','0','102')");
  }
  std::string RowTexts() {
    std::string out;
    for (int row = 0; row < doc_->RowCount(); ++row) {
      for (int col = 0; col < doc_->DisplayedCount(); ++col) out += doc_->CellText(row, col) + ",";
      out += "|";
    }
    return out;
  }

  CBkDoc* doc_ = nullptr;
};

}  // namespace trtest
