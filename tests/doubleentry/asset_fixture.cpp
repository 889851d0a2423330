/*
 * Prepares a year database for the fixed-asset tests and gives them short ways to post ledger
 * lines, build a valid card, list the stored cards and open the card document. SetUp builds on the
 * base fixture, whose database and application the helpers share. The document opened last is kept
 * in doc_, so that TearDown can close it.
 */
#include "asset_fixture.h"

#include "docframe/doc_template.h"
#include "docframe/form_data_type.h"

namespace detest {

void AssetTest::SetUp() {
  DoubleEntryTest::SetUp();
  params_.Create(dir_.File("qvbm.pst"));
  params_.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
  app_->SetParameterDatabase(&params_);
  app_->SetRightsText("0129 0130 0131");
  const std::pair<const char*, const char*> accounts[] = {
      {"171", "固定资产"}, {"171-01", "办公楼"},  {"171-02", "汽车"},    {"171-03", "电脑"},
      {"172", "累计折旧"}, {"510", "折旧费"},     {"511", "管理费用"},   {"511-01", "办公费"}};
  // The class is the account's level, taken from the hyphen: "171" gets 1, "171-01" gets 2.
  for (const auto& [code, name] : accounts)
    db_.Execute(
        "Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
        "Values(?,?,?,'0','0','','0',0,0,'','','','','')",
        {code, name, std::string(code).find('-') == std::string::npos ? 1 : 2});
}

// The document is closed while the parameter database is still attached; the application then
// drops its pointer to params_, which belongs to the fixture.
void AssetTest::TearDown() {
  if (doc_ != nullptr) doc_->OnCloseDocument();
  doc_ = nullptr;
  app_->SetParameterDatabase(nullptr);
}

// The month must have two digits, since it is pasted into the date: "01" gives "20260110", and
// "01" alone goes into TT.
void AssetTest::Post(const std::string& account, int direction, double amount, const std::string& month) {
  db_.Execute(
      "Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
      "Values(?,'0001',1,'','',?,?,?,0,'4',?,'101','0','0')",
      {"2026" + month + "10", account, direction, amount, month});
}

CAstRecord AssetTest::GoodCard() {
  CAstRecord card;
  card.code = "171-01";
  card.unit = "台";
  card.quantity = 1;
  card.price = 12000;
  card.life = 1;
  card.period = 1;
  card.moAccount = "172";
  card.zoAccount = "510";
  card.acquired = "202512";
  return card;
}

std::string AssetTest::AstRows() {
  return Rows(db_, "Select KNO,K,BT,gb,bz,nu,mmy From AST Order By KNO");
}

// Null comes back when the module is no form type, the kind has no template, or the opening yields
// no card document. Call it once per test, because TearDown closes only the document in doc_.
CAstCardDoc* AssetTest::OpenCards() {
  auto* module = dynamic_cast<CFormDataType*>(&Module());
  CQvDocTemplate* cards = module != nullptr ? module->FindTemplateByKind(CAstCardDoc::kKind) : nullptr;
  if (cards == nullptr) return nullptr;
  doc_ = dynamic_cast<CAstCardDoc*>(cards->OpenFormDocument(cards->Entries().front(), true, false, false));
  return doc_;
}

}  // namespace detest
