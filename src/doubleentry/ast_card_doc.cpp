/*
 * Holds one fixed-asset account, its list of cards and the card being edited, and lays that card
 * out as a grid of label and value cells. Opening goes from the remembered parameters through the
 * account chooser to LoadRows, which selects a card and fills the list. Edits happen in card_
 * while saved_ keeps the state last loaded or stored; comparing the two decides whether there is
 * anything to save. Whatever changes the card through this class rebuilds the layout, and the
 * windows take part through installed handlers.
 */
#include "doubleentry/ast_card_doc.h"

#include <algorithm>

#include "docframe/class_factories.h"
#include "docframe/command_list.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"

namespace {

constexpr int kSaveCommand = 57603;
constexpr int kSaveAsCommand = 57604;
// These must equal the largest right and bottom in kCells, because BuildCardLayout finds the outer
// border by comparing with them.
constexpr int kCardWidth = 900;
constexpr int kCardHeight = 120;

struct CellPlace {
  const char* label;  // null for a value cell
  int left, top, right, bottom;
};

// The printed card: labels and value cells, in cell order.
constexpr CellPlace kCells[CAstCardDoc::kCellCount] = {
    {"代码", 0, 0, 100, 10},
    {nullptr, 100, 0, 300, 10},
    {"名称", 300, 0, 400, 10},
    {nullptr, 400, 0, 900, 10},
    {"规格特征", 0, 10, 100, 20},
    {nullptr, 100, 10, 900, 20},
    {"存放地点", 0, 20, 100, 30},
    {nullptr, 100, 20, 450, 30},
    {"使用部门", 450, 20, 550, 30},
    {nullptr, 550, 20, 900, 30},
    {"原值", 0, 30, 100, 40},
    {nullptr, 100, 30, 300, 40},
    {"数量", 300, 30, 400, 40},
    {nullptr, 400, 30, 600, 40},
    {"单位", 600, 30, 700, 40},
    {nullptr, 700, 30, 900, 40},
    {"买价", 0, 40, 100, 50},
    {nullptr, 100, 40, 300, 50},
    {"安装费", 300, 40, 400, 50},
    {nullptr, 400, 40, 600, 50},
    {"残值", 600, 40, 700, 50},
    {nullptr, 700, 40, 900, 50},
    {"累计折\\旧科目", 0, 50, 100, 60},
    {nullptr, 100, 50, 300, 60},
    {nullptr, 300, 50, 900, 60},
    {"折旧费\\用科目", 0, 60, 100, 70},
    {nullptr, 100, 60, 300, 70},
    {nullptr, 300, 60, 900, 70},
    {"购建年月", 0, 70, 100, 80},
    {nullptr, 100, 70, 300, 80},
    {"折旧方法", 300, 70, 400, 80},
    {nullptr, 400, 70, 600, 80},
    {"工作量\\单位", 600, 70, 700, 80},
    {nullptr, 700, 70, 900, 80},
    {"使用年限或\\总工作量", 0, 80, 100, 90},
    {nullptr, 100, 80, 300, 90},
    {"已提折旧", 300, 80, 400, 90},
    {nullptr, 400, 80, 600, 90},
    {"折旧计提期或当期工作量", 600, 80, 800, 90},
    {nullptr, 800, 80, 900, 90},
    {"备\\注", 0, 90, 50, 120},
    {nullptr, 50, 90, 900, 120},
};

// The cells that show their value on the screen too (no control edits them).
bool AlwaysShown(int cell) { return cell == 3 || cell == 11 || cell == 24 || cell == 27 || cell == 37; }

// A backslash breaks a card line; a value shows it as the full-width backslash instead,
// so a remark such as "a\b" prints whole.
std::string Printable(std::string text) {
  // The replacement takes three bytes in UTF-8, so the search resumes behind it: in "a\b" the
  // backslash at 1 becomes bytes 1 to 3 and the search goes on at 4.
  for (std::size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 3))
    text.replace(at, 1, "\xEF\xBC\xBC");
  return text;
}

std::string Money(double v) { return FormatNumber(v, 0, 2, 2); }
std::string Plain(double v) { return FormatNumber(v, 0, 0, 6); }

const char* const kPrintedMethods[] = {"平均年限法", "工作量法", "年数和法", "双倍余额递减法"};

// The one chooser shared by installing, reading and AskConditions. As a function-local static it
// exists from the first call, whatever the order in which other globals are set up.
qvde::AssetAccountChooser& Chooser() {
  static qvde::AssetAccountChooser chooser;
  return chooser;
}

}  // namespace

CAstCardDoc::CAstCardDoc() {
  m_cardPage.screenLeft = 10;
  m_cardPage.screenTop = 30;
  m_cardPage.screenRight = 10;
  m_cardPage.screenBottom = 0;
  m_cardPage.screenWidth = 662;
  m_cardPage.screenHeight = 470;
  BuildCardLayout(false);
}

void CAstCardDoc::ReadParameters() {
  // A reference to the remembered list itself, so the defaults are written back into it. The
  // order, account then card, is the one OnCloseDocument stores.
  std::vector<std::string>& stored = RememberedConditions();
  if (stored.size() != 2) stored = {"171", ""};
  accountCode_ = stored[0];
  cardCode_ = stored[1];
}

bool CAstCardDoc::IsReadOnly() { return !qvde::CanEditAssetCards(); }

bool CAstCardDoc::AskConditions(bool) {
  std::string code = accountCode_;
  // The chooser writes to a copy, so a cancel leaves accountCode_ as it was.
  if (const qvde::AssetAccountChooser& choose = Chooser(); choose && !choose(accountCode_, false, code)) return false;
  SetAccount(code);
  return true;
}

void CAstCardDoc::SetAccount(const std::string& code) {
  accountCode_ = code;
  // Starts from an empty record so that nothing of the previous account survives an empty code or
  // a missing database. A code without a row ends in the same state but keeps its text.
  account_ = CZwSubt(CZwSubt::kAccounts);
  if (code.empty() || m_pDatabase == nullptr) return;
  account_.KNO() = code;
  const LoadResult loaded = account_.TryLoad(m_pDatabase, 0, false);
  if (loaded.Failed()) throw loaded.Error();
  if (!loaded.Found()) {
    account_ = CZwSubt(CZwSubt::kAccounts);
    account_.KNO() = code;
  }
}

void CAstCardDoc::LoadRows() {
  if (m_pDatabase == nullptr) return;
  SelectCard(cardCode_);
  RefreshList();
}

void CAstCardDoc::RefreshList() {
  if (m_pDatabase == nullptr) return;
  qvde::ListAssetCards(accountCode_, codes_, names_, *m_pDatabase);
}

// The code must not be a reference into card_, since Load clears that record before it queries by
// the code. The saved copy is taken last, after names and balances are filled in, so a freshly
// selected card counts as unchanged.
void CAstCardDoc::SelectCard(const std::string& code) {
  cardCode_ = code;
  if (m_pDatabase != nullptr && !card_.Load(code, true, *m_pDatabase)) {
    card_.code = code;
    card_.LoadExtras(*m_pDatabase);
  }
  BuildCardLayout(false);
  saved_ = card_;
}

// Names and balances take part in IsSame, so a fresh lookup that finds another name or a moved
// ledger balance makes the card differ from saved_ even when nothing was typed.
void CAstCardDoc::LookupNames() {
  if (m_pDatabase != nullptr) {
    const std::pair<const std::string*, std::string*> fields[] = {
        {&card_.code, &card_.cardName}, {&card_.moAccount, &card_.moName}, {&card_.zoAccount, &card_.zoName}};
    for (const auto& [code, name] : fields) {
      if (code->empty()) continue;
      const std::string found = SqlString(m_pDatabase, "Select RTrim(NA) From SUBT Where KNO=?", {*code});
      if (!found.empty()) *name = found;
    }
    // 原值 and 已提折旧 are the ledger's figures of the codes now on the card.
    card_.LoadBalances(*m_pDatabase);
  }
  BuildCardLayout(false);
}

// The check may alter card_ by clearing its workload unit. An exception while writing leaves
// saved_ as it was, so the edits still count as unsaved. An unchanged card is a success too, only
// without a write.
CAstCardDoc::SaveResult CAstCardDoc::SaveCurrentCard() {
  SaveResult result;
  if (m_pDatabase == nullptr) return result;
  const qvde::AssetCheck check = qvde::ValidateAssetCard(card_, *m_pDatabase);
  if (!check.ok()) {
    ShowMessage(check.message, MessageIcon::Error);
    result.field = check.field;
    return result;
  }
  (void)qvde::SaveAssetCard(card_, saved_, *m_pDatabase);
  cardCode_ = card_.code;
  // A new code, or a card the list does not hold (shown again after it was deleted).
  if (card_.code != saved_.code || std::find(codes_.begin(), codes_.end(), card_.code) == codes_.end()) {
    RefreshList();
    result.codeChanged = true;
  }
  saved_ = card_;
  result.ok = true;
  return result;
}

bool CAstCardDoc::DeleteCards(const std::vector<std::string>& codes) {
  if (codes.empty() || m_pDatabase == nullptr || !qvde::CanEditAssetCards()) return false;
  if (!AskYesNo("真的要删除被选择固定资产卡片吗？")) return false;
  for (const std::string& code : codes) qvde::DeleteAssetCard(code, *m_pDatabase);
  // The card still shown is stored no more: saved again, it is written again.
  if (std::find(codes.begin(), codes.end(), card_.code) != codes.end()) saved_ = CAstRecord();
  RefreshList();
  return true;
}

bool CAstCardDoc::SaveToDatabase(int) {
  if (saveHandler_) return saveHandler_();
  return SaveCurrentCard().ok;
}

bool CAstCardDoc::HasChangesToSave(std::string& question) {
  question.clear();
  if (!qvde::CanEditAssetCards()) return false;
  // Brings what was typed into card_ first; without it the comparison would miss values still
  // sitting in the controls.
  if (formReader_) formReader_();
  return !card_.IsSame(saved_);
}

void CAstCardDoc::OnCloseDocument() {
  // Uses the code on the card, not cardCode_, so a code typed but not yet saved is the one
  // remembered.
  RememberedConditions() = {accountCode_, card_.code};
  CQvCardDoc::OnCloseDocument();
}

void CAstCardDoc::ShowListContextMenu(docframe::CommandList& menu, int x, int y) {
  if (menuHandler_) menuHandler_(menu, x, y);
}

std::string CAstCardDoc::GetCardTitle(int) { return "固定资产卡片"; }

int CAstCardDoc::GetTitleHeight(int) { return 10; }

int CAstCardDoc::GetCommandState(int id) {
  if (id == kSaveCommand) return qvde::CanEditAssetCards() ? 1 : 0;
  if (id == kSaveAsCommand) return 0;
  return CQvCardDoc::GetCommandState(id);
}

// The case numbers are positions in kCells, so inserting or moving a cell there means renumbering
// here, in AlwaysShown and in the test for cell 41. Cells 24 and 27 have no label of their own:
// they show the names belonging to the account codes before them.
std::string CAstCardDoc::CellValue(int cell) const {
  const CAstRecord& c = card_;
  switch (cell) {
    case 1: return c.code;
    case 3: return c.cardName;
    case 5: return c.specification;
    case 7: return c.location;
    case 9: return c.department;
    case 11: return Money(c.bookCost);
    case 13: return Plain(c.quantity);
    case 15: return c.unit;
    case 17: return Money(c.price);
    case 19: return Money(c.fee);
    case 21: return Money(c.residual);
    case 23: return c.moAccount;
    case 24: return c.moName;
    case 26: return c.zoAccount;
    case 27: return c.zoName;
    case 29: return c.acquired;
    case 31: return c.method >= 0 && c.method <= 3 ? kPrintedMethods[c.method] : "";
    case 33: return c.workloadUnit;
    case 35: return Plain(c.life);
    case 37: return Money(c.depreciationToDate);
    case 39: return Plain(c.period);
    case 41: return c.remark;
    default: return {};
  }
}

void CAstCardDoc::BuildCardLayout(bool withValues) {
  m_cardPage.cells.clear();
  for (int i = 0; i < kCellCount; ++i) {
    const CellPlace& p = kCells[i];
    CardCellDefinition d;
    d.left = p.left;
    d.top = p.top;
    d.right = p.right;
    d.bottom = p.bottom;
    // Inner rules single; the outer border double.
    d.leftLine = p.left == 0 ? 2 : 1;
    d.topLine = p.top == 0 ? 2 : 1;
    d.rightLine = p.right == kCardWidth ? 2 : 0;
    d.bottomLine = p.bottom == kCardHeight ? 2 : 0;
    if (p.label != nullptr) {
      // Labels skip Printable because their backslashes are meant as line breaks.
      d.text = p.label;
      d.alignment = 6;
      d.overlay = 0;
    } else {
      d.text = withValues || AlwaysShown(i) ? Printable(CellValue(i)) : std::string();
      d.alignment = 0;
      d.overlay = 1;
      if (i == 41) d.singleLine = 0;  // the remark wraps
    }
    CCardCell cell;
    cell.SetFromDefinition(d);
    m_cardPage.cells.push_back(cell);
  }
}

// The base class finishes its own update before the document's handler runs. With a document of
// another type the cast gives null and nothing is notified.
void CAstCardView::OnInitialUpdate() {
  CQvCardView::OnInitialUpdate();
  if (auto* document = dynamic_cast<CAstCardDoc*>(GetCardDocument())) document->ViewsReady();
}

namespace qvde {

void InstallAssetAccountChooser(AssetAccountChooser chooser) { Chooser() = std::move(chooser); }

const AssetAccountChooser& GetAssetAccountChooser() { return Chooser(); }

void InstallAssetCardClasses() {
  docframe::InstallDocumentClass("CAstCardDoc", docframe::MakeDocument<CAstCardDoc>());
  docframe::InstallViewClass("CAstCardListView", docframe::MakeView<CAstCardView>());
}

}  // namespace qvde
