/*
 * Prepares accounts, items and a signed-in session, then lets tests open a voucher, fill its lines
 * and compare the outcome as short texts. NewVoucher and OpenKey both go through the kind's
 * template and leave the document in doc_, which SetLine and TearDown use, so a voucher must be
 * open before SetLine is called. Posting and Line build records in memory without touching that
 * document, and the Text overloads flatten lines or postings into one string.
 */
#pragma once
// The double-entry voucher on a year file of 2026 with the operator 101 signed in: 1001
// multi-dimensional over group 3 (301, 302) and group 4 (only leaf 401); 1002 over groups
// 5, 6 and 7 of several items each; 2001 plain. Vouchers open from the kind's template
// without a window.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "accounting/voucher_class.h"
#include "accounting/voucher_doc.h"
#include "de_fixture.h"
#include "docframe/class_factories.h"
#include "docframe/doc_template.h"
#include "doubleentry/ck_doc.h"
#include "doubleentry/ck_voucher_classes.h"
#include "foundation/records/qv_data.h"
#include "shell/app_session.h"

namespace detest {

using docframe::RegionName;

class CkVoucher : public DoubleEntryTest {
 protected:
  void SetUp() override {
    qvde::InstallVoucherClasses();
    DoubleEntryTest::SetUp();
    ASSERT_TRUE(qvacc::AddVoucherClass({"1", "收款"}, db_));
    AddAccount("1001", "a", "34");
    AddAccount("1002", "a", "567");
    AddAccount("2001", "0", "");
    // The first digit of an item code is its group and the rest is the code within it, so 01 typed
    // in a column of group 3 means 301.
    AddItems({{"301", "一车间"}, {"302", "二车间"}, {"401", "甲产品"}, {"501", "五一"}, {"502", "五二"},
              {"601", "六一"}, {"602", "六二"}, {"701", "七一"}, {"702", "七二"}});
    app_->SetRightsText("0101 0114 0116 0117 0118");
    session_ = std::make_unique<CQvSession>(*app_, true);
    ASSERT_TRUE(session_->Environment().Open(Path("2026.bmd"), "101", false, "bmd"));
    ASSERT_TRUE(session_->Log().StartWork(""));
    // Drops messages shown during set-up, so that tests checking ui_ see only their own.
    ui_.Clear();
  }
  void TearDown() override {
    // The document closes while its session still exists; the session goes only afterwards.
    if (doc_ != nullptr) doc_->OnCloseDocument();
    doc_ = nullptr;
    session_.reset();
    // Other tests of this program count the kinds registered without these classes.
    for (const char* name : {"CCkDoc", "CQvzwpzDoc", "CQvzwpzAllDoc"}) docframe::InstallDocumentClass(name, nullptr);
  }

  // Each character of dims is one group number, so "34" gives K0 = 3 and K1 = 4 and leaves K2 to
  // K4 empty. Characters after the fifth are ignored.
  void AddAccount(const std::string& code, const std::string& op, const std::string& dims) {
    std::string k[5];
    for (std::size_t i = 0; i < 5 && i < dims.size(); ++i) k[i] = std::string(1, dims[i]);
    db_.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,K0,K1,K2,K3,K4) Values(?,?,?,?,'0',?,?,?,?,?)",
                {code, "科目" + code, CQvData::CodeLevel(code), op, k[0], k[1], k[2], k[3], k[4]});
  }
  CQvDocTemplate* Template() {
    for (const auto& t : app_->DocTemplates())
      if (t->GetKind() == CQvzwpzDoc::kKind) return dynamic_cast<CQvDocTemplate*>(t.get());
    return nullptr;
  }
  CCkDoc* NewVoucher() {
    CQvDocTemplate* t = Template();
    if (t == nullptr) return nullptr;
    doc_ = dynamic_cast<CCkDoc*>(t->OpenFormDocument(t->Entries().front(), false, false, false));
    return doc_;
  }
  CCkDoc* OpenKey(const std::string& key) {
    CQvDocTemplate* t = Template();
    doc_ = dynamic_cast<CCkDoc*>(t->OpenFormDocumentWithParams(t->Entries().front(), {key}, false));
    return doc_;
  }
  // Appends rows until row r exists and skips columns the form does not show. Cells are set
  // without OnCellCommitted, so a test of what committing does has to call that itself. With debit
  // and credit both empty, the line has no side yet.
  void SetLine(int r, const std::string& account, const std::string& debit, const std::string& credit) {
    while (doc_->RowCount() <= r) doc_->AppendRows(1);
    auto set = [&](int kind, const std::string& text) {
      const int col = doc_->GetDisplayColumn(kind);
      if (col >= 0) doc_->SetCellText(r, col, RegionName::TEXT, text);
    };
    set(CQvzwpzDoc::kColSummary, "领料");
    set(CQvzwpzDoc::kColAccount, account);
    set(CQvzwpzDoc::kColDebit, debit);
    set(CQvzwpzDoc::kColCredit, credit);
    doc_->SetRowCell(r, doc_->KindCell(), "0");
  }
  static CCkDoc::PostingEntry Posting(const std::string& account, int f, double amount,
                                      std::array<std::string, 5> codes, double quantity = 0) {
    CCkDoc::PostingEntry e;
    e.record.KNO = account;
    e.record.F = f;
    e.record.MY = amount;
    e.record.NU = quantity;
    e.record.KNOn = std::move(codes);
    return e;
  }
  static CVoucherLine Line(const std::string& account, int f, double amount) {
    CVoucherLine l;
    l.MRY = "领料";
    l.KNO = account;
    l.F = f;
    l.MY = amount;
    return l;
  }
  // Gives, for example, "1001 1 15;2001 -1 15", where 1 is debit and -1 credit.
  static std::string Text(const std::vector<CVoucherLine>& lines) {
    std::string out;
    for (const CVoucherLine& l : lines)
      out += (out.empty() ? "" : ";") + l.KNO + " " + std::to_string(l.F) + " " + qvacc::VoucherNumberText(l.MY, 4);
    return out;
  }
  // Only the first three codes are written, so a difference in the fourth or fifth goes unnoticed.
  // An empty third code still leaves its comma: "1001 1 301,401, 2.5".
  static std::string Text(const CPostingRecordArray& postings) {
    std::string out;
    for (const CPostingRecord& p : postings)
      out += (out.empty() ? "" : ";") + p.KNO + " " + std::to_string(p.F) + " " + p.KNOn[0] + "," + p.KNOn[1] + "," +
             p.KNOn[2] + " " + qvacc::VoucherNumberText(p.MY, 4);
    return out;
  }

  std::unique_ptr<CQvSession> session_;
  CCkDoc* doc_ = nullptr;
};

}  // namespace detest
