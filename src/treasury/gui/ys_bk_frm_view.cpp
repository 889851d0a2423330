/*
 * Builds the entry form of a slip card: fields laid over the cells of the drawn card, more fields
 * below it, and the filters of the slip list. The document's slip record is the shared state:
 * ExchangeSlip carries it to and from the controls, and the handlers write single fields into it
 * and redraw the card. The filter handlers change the document's parameters and reload the list.
 * InitialUpdate needs the list attached first, or no slip is loaded. SaveSlip gathers the controls
 * into one state, lets SaveCardSlip decide and store, and then widens the filters around the saved
 * slip.
 */
#include "treasury/gui/ys_bk_frm_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "doubleentry/ck_km.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/budget_account_item.h"
#include "treasury/bank_account_record.h"
#include "treasury/gui/bank_account_form_dlg.h"
#include "treasury/gui/ys_bk_list_view.h"
#include "treasury/slip_list_presenter.h"
#include "treasury/slip_print.h"
#include "treasury/ys_bk_doc.h"
#include "ui/guarded.h"
#include "ui/phrase_combo.h"
#include "ui/ui_kit.h"
#include "ui/valid_edit.h"

using qvui::Q;
using qvui::S;

namespace {

// Used twice: setMaxLength takes it as a number of characters while typing, and gbk::Cut applies
// it again when the text goes into the slip.
constexpr int kPurposeBytes = 40;
constexpr int kControlHeight = 22;

// The first entry that begins with the text; -1 when none does.
int EntryBeginningWith(const QComboBox* combo, const std::string& text) {
  // An empty text matches entry 0, so an unset code shows the first entry of a filled list. When
  // several entries begin with the text, their order in the list decides.
  for (int i = 0; i < combo->count(); ++i)
    if (S(combo->itemText(i)).rfind(text, 0) == 0) return i;
  return -1;
}

// The selected entry up to its first blank; "" when none is selected.
std::string SelectedCode(const QComboBox* combo) {
  if (combo->currentIndex() < 0) return {};
  return CutAtBlank(S(combo->currentText()));
}

// The whole code without its group digit.
std::string WithoutDigit(const std::string& code) { return code.size() > 1 ? code.substr(1) : std::string(); }

void Fill(QComboBox* combo, const std::vector<std::string>& entries) {
  const QSignalBlocker quiet(combo);
  combo->clear();
  for (const std::string& e : entries) combo->addItem(Q(e));
  // Adding to an empty combo makes its first entry current, so the choice is taken off again and
  // left to the caller.
  combo->setCurrentIndex(-1);
}

}  // namespace

CYsBkFrmView::CYsBkFrmView(CYsBkDoc& document, QWidget* parent) : CQvCardFrmWidget(&document, parent), doc_(document) {
  setObjectName(QStringLiteral("CYsBkFrmView"));
  QWidget* form = Form();
  // The object name is the decimal id, which is how Control finds a widget: Control(1012) gives
  // the number field.
  auto named = [](QWidget* w, int id) {
    w->setObjectName(QString::number(id));
    return w;
  };
  auto edit = [&](int id, int width) {
    auto* e = new CValidEdit(form);
    named(e, id);
    e->resize(width, kControlHeight);
    return e;
  };
  auto label = [&](int id, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), form);
    named(l, id);
    l->adjustSize();
    return l;
  };
  auto list = [&](int id, int width) {
    auto* c = new QComboBox(form);
    named(c, id);
    c->resize(width, kControlHeight);
    return c;
  };
  auto button = [&](int id, const char* text, int width) {
    auto* b = new QPushButton(QString::fromUtf8(text), form);
    named(b, id);
    // Enter is steered by eventFilter and OnEnterKey, so no button may claim it as a default
    // button.
    b->setAutoDefault(false);
    b->resize(width, kControlHeight + 2);
    return b;
  };
  auto shown = [&](int id, int width) {
    auto* e = new QLineEdit(form);
    named(e, id);
    e->setReadOnly(true);
    // These fields only show results, so they also stay out of the way of Tab and the mouse.
    e->setFocusPolicy(Qt::NoFocus);
    e->resize(width, kControlHeight);
    return e;
  };
  year_ = edit(1006, 48);
  yearLabel_ = label(1007, "年");
  month_ = edit(1008, 30);
  monthLabel_ = label(1009, "月");
  day_ = edit(1010, 30);
  dayLabel_ = label(1011, "日");
  number_ = edit(1012, 70);
  payer_ = list(1013, 280);
  payee_ = list(1040, 280);
  amount_ = edit(1041, 150);
  purpose_ = new CPhraseCombo(form);
  named(purpose_, 1018);
  purpose_->resize(300, kControlHeight);
  budget_ = edit(1019, 60);
  pickBudget_ = button(1020, "…", 26);
  itemLabel_ = label(1014, "&2.支出项目：");
  item_ = list(1015, 260);
  departmentLabel_ = label(1016, "&3.业务部门：");
  department_ = list(1017, 260);
  unitLabel_ = label(1024, "&4.受款单位：");
  unit_ = edit(1037, 76);
  pickUnit_ = button(1038, "…", 32);
  temporary_ = button(1047, "临时账户", 80);
  unitName_ = shown(1039, 260);
  categoryLabel_ = label(1042, "&5.支出类别：");
  category_ = edit(1043, 76);
  pickCategory_ = button(1028, "…", 32);
  categoryName_ = shown(1049, 260);
  filters_ = new QGroupBox(QStringLiteral("拨款单目录框过滤条件"), form);
  named(filters_, 1032);
  filters_->resize(330, 205);
  listMonthLabel_ = label(1001, "&T.月    份：");
  listMonth_ = list(1002, 70);
  unprinted_ = new QCheckBox(QStringLiteral("&F.未 打 印："), form);
  named(unprinted_, 1045);
  unprinted_->setLayoutDirection(Qt::RightToLeft);  // the text on the left
  unprinted_->adjustSize();
  kindLabel_ = label(1031, "&D.单据类别：");
  kind_ = list(1046, 100);
  filterUnitLabel_ = label(1033, "&W.受款单位：");
  filterUnit_ = shown(1034, 46);
  pickFilterUnit_ = button(1035, "…", 32);
  clearFilterUnit_ = button(1036, "清空", 56);
  confirm_ = button(1, "确认(&S)", 100);
  print_ = button(1044, "套打凭证(&P)", 110);
  // The letter after & in a label moves the focus to its buddy. The filter's unit label points at
  // the pick button, because the field beside it accepts no focus.
  itemLabel_->setBuddy(item_);
  departmentLabel_->setBuddy(department_);
  unitLabel_->setBuddy(unit_);
  categoryLabel_->setBuddy(category_);
  listMonthLabel_->setBuddy(listMonth_);
  kindLabel_->setBuddy(kind_);
  filterUnitLabel_->setBuddy(pickFilterUnit_);
  // The filters stand in front of their group box.
  filters_->lower();

  // The tab order follows the voucher: date, number, accounts, amount, purpose, account,
  // then the fields below the card.
  QWidget* order[] = {year_, month_, day_, number_, payer_, payee_, amount_, purpose_, budget_,
                      item_, department_, unit_, category_, confirm_};
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  for (QWidget* w : order) w->installEventFilter(this);
  // The keys typed into the purpose arrive at the combo's inner line edit, not at the combo, so it
  // needs the filter too; eventFilter maps it back to purpose_.
  if (QLineEdit* line = purpose_->lineEdit()) line->installEventFilter(this);

  const auto guarded = [this](void (CYsBkFrmView::*handler)()) {
    return [this, handler] { qvui::Guarded([this, handler] { (this->*handler)(); }); };
  };
  const auto onField = [this] {
    if (!exchanging_) qvui::Guarded([this] { ExchangeSlip(true); });
  };
  // textEdited and activated report the user's own input only. Code that calls setText or
  // setCurrentIndex therefore has to update the slip itself or call the matching handler, as the
  // pick methods do.
  for (CValidEdit* e : {year_, month_, day_}) connect(e, &QLineEdit::textEdited, this, onField);
  connect(item_, qOverload<int>(&QComboBox::activated), this, onField);
  connect(amount_, &QLineEdit::textEdited, this, guarded(&CYsBkFrmView::OnAmountChange));
  connect(budget_, &QLineEdit::textEdited, this, guarded(&CYsBkFrmView::OnAccountCodeChange));
  connect(unit_, &QLineEdit::textEdited, this, guarded(&CYsBkFrmView::OnPayeeUnitChange));
  connect(category_, &QLineEdit::textEdited, this, guarded(&CYsBkFrmView::OnCategoryChange));
  connect(payer_, qOverload<int>(&QComboBox::activated), this, guarded(&CYsBkFrmView::OnPayerAccountCloseUp));
  connect(payee_, qOverload<int>(&QComboBox::activated), this, guarded(&CYsBkFrmView::OnPayeeAccountCloseUp));
  connect(pickBudget_, &QPushButton::clicked, this, guarded(&CYsBkFrmView::OnPickAccount));
  connect(pickUnit_, &QPushButton::clicked, this, guarded(&CYsBkFrmView::OnPickPayeeUnit));
  connect(pickCategory_, &QPushButton::clicked, this, guarded(&CYsBkFrmView::OnPickCategory));
  connect(temporary_, &QPushButton::clicked, this, guarded(&CYsBkFrmView::OnTemporaryAccount));
  connect(confirm_, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { (void)SaveSlip(); }); });
  connect(print_, &QPushButton::clicked, this, [this] {
    if (list_ != nullptr) qvui::Guarded([this] { (void)list_->OnCommand(qvtreasury::kCmdPrintDirectSlip); });
  });
  connect(listMonth_, qOverload<int>(&QComboBox::activated), this, guarded(&CYsBkFrmView::OnMonthCloseUp));
  connect(kind_, qOverload<int>(&QComboBox::activated), this, guarded(&CYsBkFrmView::OnKindFilterCloseUp));
  connect(unprinted_, &QCheckBox::clicked, this, guarded(&CYsBkFrmView::OnUnprintedToggle));
  connect(pickFilterUnit_, &QPushButton::clicked, this, guarded(&CYsBkFrmView::OnPickFilterUnit));
  connect(clearFilterUnit_, &QPushButton::clicked, this, guarded(&CYsBkFrmView::OnClearFilterUnit));
}

QWidget* CYsBkFrmView::Control(int id) const { return Form()->findChild<QWidget*>(QString::number(id)); }

int CYsBkFrmView::Wide() const {
  // Payee accounts with payment method 1 or 2 use the wider card layout, others the plain one. The
  // result is a number because OnUpdate multiplies it into the cell numbers.
  const int method = doc_.Sources().payee.Fs;
  return method == 1 || method == 2 ? 1 : 0;
}

// ---- first display and lists ---------------------------------------------------------

void CYsBkFrmView::FillLists() {
  CQvDatabase* db = doc_.GetDatabase();
  std::vector<std::string>& p = doc_.Parameters();
  purpose_->Init(1, 9391, db, "'|[]\\");
  if (QLineEdit* line = purpose_->lineEdit()) line->setMaxLength(kPurposeBytes);
  year_->SetMask("STRING DIGIT", 4, -1);
  month_->SetMask("STRING DIGIT", 2, -1);
  day_->SetMask("STRING DIGIT", 2, -1);
  number_->SetMask("STRING DIGIT", 5, -1);
  amount_->SetMask("NUMBER", 14, 2);
  budget_->SetMask("STRING DIGIT", 10, -1);
  unit_->SetMask("STRING DIGIT", 15, -1);
  category_->SetMask("STRING DIGIT", 15, -1);

  std::vector<std::string> kinds = CBankAccountRecord::GetPaymentMethods();
  kinds.insert(kinds.begin(), "  全部");
  Fill(kind_, kinds);
  // The stored filters count only when all 8 parameters are there. p[4] holds the first character
  // of a kind entry; one that no entry begins with falls back to entry 0, which means no filter.
  kind_->setCurrentIndex(p.size() == 8 && !p[4].empty() ? std::max(0, EntryBeginningWith(kind_, p[4])) : 0);
  unprinted_->setChecked(p.size() == 8 && p[5] == "1");
  std::vector<std::string> months;
  for (int m = 1; m <= 12; ++m) months.push_back(IntToFixedText(m, 2));
  Fill(listMonth_, months);
  // Without a database these lists stay empty, and ExchangeSlip(false) then clears item,
  // department and payer in the slip, since no entry begins with them.
  if (db != nullptr) {
    std::vector<std::string> entries;
    (void)qvind::FillBudgetGroupCombo(entries, *db);
    Fill(item_, entries);
    (void)qvind::FillDepartmentCombo(entries, *db);
    Fill(department_, entries);
    Fill(payer_, CBankAccountRecord::FiscalAccountEntries(*db));
  }
  // The payee's accounts depend on the unit of the slip, so the list stays empty until
  // FillPayeeAccounts runs for a slip.
  Fill(payee_, {});
  filterUnit_->setText(Q(doc_.UnitFilter()));
}

void CYsBkFrmView::InitialUpdate() {
  // The lists have to be filled before a slip is shown, because ExchangeSlip(false) drops each
  // listed code that has no entry.
  FillLists();
  OnInitialUpdate();
  doc_.ClearSlip();
  if (list_ == nullptr) return;
  list_->LoadItems();
  const int rows = list_->topLevelItemCount();
  if (rows > 0) {
    // The form opens on the last row of the list. NoUpdate in the next step moves only the current
    // item and leaves the selection as Reload left it.
    list_->Reload({list_->topLevelItem(rows - 1)->text(0).toStdString()});
    list_->setCurrentItem(list_->topLevelItem(rows - 1), 0, QItemSelectionModel::NoUpdate);
  } else {
    list_->LoadSelectedSlip();
  }
}

// ---- exchange --------------------------------------------------------------------------

void CYsBkFrmView::ExchangeSlip(bool save) {
  // With `save` the controls are written into the slip, otherwise the slip into the controls. Of
  // the list's filters only the month, p[0], travels both ways; p[4] and p[5] are left to their
  // own handlers.
  CSlipRecord& slip = doc_.Slip();
  std::vector<std::string>& p = doc_.Parameters();
  if (save) {
    // The parts get fixed widths of 4, 2 and 2, so that the loading branch can cut T at positions
    // 4 and 6.
    std::string y, m, d;
    FormatIntFixed(TextToInt(S(year_->text())), y, 4, false);
    FormatIntFixed(TextToInt(S(month_->text())), m, 2, false);
    FormatIntFixed(TextToInt(S(day_->text())), d, 2, false);
    slip.T = y + m + d;
    slip.DH = S(number_->text());
    ReformatIntText(slip.DH, 5, false);
    slip.My = TextToDouble(S(amount_->text()));
    slip.Mry = gbk::Cut(S(purpose_->currentText()), kPurposeBytes);
    slip.KNO = SelectedCode(item_);
    // The field shows the account without its leading digit, so the digit is kept from the slip,
    // or 3 is taken when there is none. A field of 0101 becomes 40101 if the slip held a 4 code,
    // else 30101 for a fresh slip. An empty field leaves the bare digit.
    const std::string digit = slip.KNOs[0].empty() ? std::string("3") : slip.KNOs[0].substr(0, 1);
    slip.KNOs[0] = digit + S(budget_->text());
    const std::string department = SelectedCode(department_);
    // Department, category and unit have the fixed digits 8, 7 and 9. Unlike the account above, an
    // empty field gives an empty code here and not a lone digit.
    slip.KNOs[1] = department.empty() ? std::string() : "8" + department;
    const std::string category = S(category_->text());
    slip.KNOs[2] = category.empty() ? std::string() : "7" + category;
    const std::string unit = S(unit_->text());
    slip.KNOs[4] = unit.empty() ? std::string() : "9" + unit;
    slip.MNO[0] = SelectedCode(payer_);
    slip.MNO[1] = SelectedCode(payee_);
    if (p.size() == 8) p[0] = listMonth_->currentIndex() < 0 ? std::string() : S(listMonth_->currentText());
    return;
  }
  // The handlers of the typed fields test this flag and return, so that a half-filled form is
  // never written back into the slip.
  exchanging_ = true;
  std::string amount = FormatNumber(slip.My, 0, 0, 2);
  // Grouping commas are taken out, as the text in this edit is read back with TextToDouble.
  std::erase(amount, ',');
  amount_->setText(Q(amount));
  const std::string& t = slip.T;
  // T may be shorter than 8 characters, and substr beginning past the end would throw, so each
  // part is cut only when there is text at its place. 20240305 gives 2024, 03 and 05.
  year_->setText(Q(t.substr(0, std::min<std::size_t>(4, t.size()))));
  month_->setText(Q(t.size() > 4 ? t.substr(4, 2) : std::string()));
  day_->setText(Q(t.size() > 6 ? t.substr(6, 2) : std::string()));
  number_->setText(Q(slip.DH));
  purpose_->setEditText(Q(slip.Mry));
  // Each list selects the first entry that begins with the value; a value no entry
  // begins with is dropped.
  const auto choose = [](QComboBox* combo, std::string& value, const std::string& shown) {
    const int index = EntryBeginningWith(combo, shown);
    combo->setCurrentIndex(index);
    if (index < 0) value.clear();
  };
  if (p.size() == 8) choose(listMonth_, p[0], p[0]);
  choose(item_, slip.KNO, slip.KNO);
  // The entries carry no 8 in front, so the search uses the shortened code, while the value
  // cleared on a miss is the whole one.
  choose(department_, slip.KNOs[1], WithoutDigit(slip.KNOs[1]));
  choose(payer_, slip.MNO[0], slip.MNO[0]);
  choose(payee_, slip.MNO[1], slip.MNO[1]);
  budget_->setText(Q(WithoutDigit(slip.KNOs[0])));
  unit_->setText(Q(WithoutDigit(slip.KNOs[4])));
  unitName_->setText(Q(ItemName(slip.KNOs[4])));
  category_->setText(Q(WithoutDigit(slip.KNOs[2])));
  categoryName_->setText(Q(ItemName(slip.KNOs[2])));
  filterUnit_->setText(Q(doc_.UnitFilter()));
  exchanging_ = false;
}

std::string CYsBkFrmView::ItemName(const std::string& code) const {
  CQvDatabase* db = doc_.GetDatabase();
  if (code.empty() || db == nullptr) return {};
  CCkKm item;
  item.KNO = code;
  // A code without a match is no error: the name field just becomes empty.
  return item.Select(*db, 0) > 0 ? item.NA : std::string();
}

bool CYsBkFrmView::IsLowestItem(const std::string& code) const {
  CQvDatabase* db = doc_.GetDatabase();
  // A lone group digit is turned down before any query, so Enter in an empty account or unit field
  // leads to the chooser. Otherwise Select must give exactly 1 in both modes.
  if (code.size() <= 1 || db == nullptr) return false;
  CCkKm item;
  item.KNO = code;
  return item.Select(*db, 0) == 1 && item.Select(*db, 1) == 1;
}

// Reads the unit from the slip and not from the field, so KNOs[4] must be set before the call. The
// list is left without a choice; the returned index is the account to propose, which
// OnPayeeUnitChange selects.
int CYsBkFrmView::FillPayeeAccounts() {
  CQvDatabase* db = doc_.GetDatabase();
  int basic = 0;
  Fill(payee_, db != nullptr ? CBankAccountRecord::UnitAccountEntries(doc_.Slip().KNOs[4], *db, basic)
                             : std::vector<std::string>{});
  return basic;
}

void CYsBkFrmView::ShowSlip() {
  (void)FillPayeeAccounts();
  // The payee list must already match the slip's unit here, or the payee's account would find no
  // entry and be cleared.
  ExchangeSlip(false);
  // Reading the controls back brings into the slip what they really show, such as a first entry
  // chosen for an empty code, before LoadRows works with it.
  ExchangeSlip(true);
  doc_.LoadRows();
  // Comes after both exchanges, so the values they dropped or reshaped belong to the loaded state
  // and not to the user's edits.
  doc_.TakeAsLoaded();
  EnableControls();
  // The controls are placed again only when this slip needs the other layout than the one they
  // were last placed for.
  if (placedWide_ != Wide()) OnUpdate();
  RepaintForm();
}

void CYsBkFrmView::EnableControls() {
  ExchangeSlip(true);
  // UpdateEditable answers true for a slip that may not be changed, hence the negation; SaveSlip
  // passes the same answer on as readOnly.
  const bool editable = !doc_.UpdateEditable();
  QWidget* entry[] = {pickUnit_, pickBudget_, confirm_, item_, department_, payer_, payee_, purpose_,
                      unit_,     temporary_,  year_,    month_, day_,       number_, amount_, budget_};
  for (QWidget* w : entry) w->setEnabled(editable);
  // The category needs more than an editable slip: it stays locked unless the document has
  // categories linked.
  const bool categories = editable && doc_.CategoriesLinked();
  category_->setEnabled(categories);
  pickCategory_->setEnabled(categories);
}

// ---- placing ---------------------------------------------------------------------------

void CYsBkFrmView::OnUpdate() {
  CQvCardFrmWidget::OnUpdate();
  const CCardPage& page = doc_.CardPage();
  // Without a layout there are no cells to measure, and placedWide_ keeps its old value.
  if (!page.HasLayout()) return;
  const int d = Wide();
  placedWide_ = d;
  // Each entry holds the cell and the offset within it. In the wide layout the payee moves by 2
  // cells and everything from the amount on by 4: the payee goes from cell 15 to 17, the amount
  // from 22 to 26 and the account from 26 to 30.
  const std::pair<QWidget*, std::pair<int, int>> onCells[] = {
      {year_, {3, 10}},           {yearLabel_, {3, 70}},     {month_, {3, 110}},   {monthLabel_, {3, 150}},
      {day_, {3, 190}},           {dayLabel_, {3, 230}},     {number_, {5, 10}},   {payer_, {8, 10}},
      {payee_, {15 + 2 * d, 10}}, {amount_, {22 + 4 * d, 10}}, {purpose_, {24 + 4 * d, 10}},
      {budget_, {26 + 4 * d, 7}}, {pickBudget_, {26 + 4 * d, 70}}};
  for (const auto& [control, place] : onCells) AlignControlToCell(control, place.first, place.second, false);

  // The lower left corner of the purpose label's cell anchors the fields below the card. Their
  // rows are 30 pixels apart, from g + 20 to g + 170, with labels at f and fields from f + 100.
  const qvdraw::Rect purposeLabel = page.GetCellRect(23 + 4 * d, false);
  const int f = purposeLabel.left, g = purposeLabel.bottom;
  const std::pair<QWidget*, std::pair<int, int>> below[] = {
      {itemLabel_, {f, g + 20}},       {item_, {f + 100, g + 20}},       {departmentLabel_, {f, g + 50}},
      {department_, {f + 100, g + 50}}, {unitLabel_, {f, g + 80}},        {unit_, {f + 100, g + 80}},
      {pickUnit_, {f + 180, g + 80}},   {temporary_, {f + 220, g + 80}}, {unitName_, {f + 100, g + 110}},
      {categoryLabel_, {f, g + 140}},   {category_, {f + 100, g + 140}}, {pickCategory_, {f + 180, g + 140}},
      {categoryName_, {f + 100, g + 170}}};
  for (const auto& [control, at] : below) OffsetControl(control, at.first, at.second);

  // The account's cell anchors the filter group in the same way. The box starts at o + 10 and is
  // 205 high, so it ends at o + 215 and still encloses the two buttons at o + 180, which are 24
  // high. A change of its height or of these offsets must keep that.
  const qvdraw::Rect codeCell = page.GetCellRect(26 + 4 * d, false);
  const int m = codeCell.left, o = codeCell.bottom;
  const std::pair<QWidget*, std::pair<int, int>> filters[] = {
      {filters_, {m, o + 10}},           {listMonthLabel_, {m + 30, o + 40}}, {listMonth_, {m + 130, o + 40}},
      {unprinted_, {m + 30, o + 70}},     {kindLabel_, {m + 30, o + 100}},     {kind_, {m + 130, o + 100}},
      {filterUnitLabel_, {m + 30, o + 130}}, {filterUnit_, {m + 130, o + 130}}, {pickFilterUnit_, {m + 180, o + 130}},
      {clearFilterUnit_, {m + 220, o + 130}}, {confirm_, {m + 10, o + 180}},   {print_, {m + 130, o + 180}}};
  for (const auto& [control, at] : filters) OffsetControl(control, at.first, at.second);
  // The labels below the card read as one column with their fields.
  for (QLabel* l : {itemLabel_, departmentLabel_, unitLabel_, categoryLabel_, listMonthLabel_, kindLabel_,
                    filterUnitLabel_})
    l->move(l->x(), l->y() + (kControlHeight - l->height()) / 2);
  RepaintForm();
}

void CYsBkFrmView::RepaintForm() {
  CQvCardFrmWidget::RepaintForm();
  // The controls below the card may reach past the page's screen height.
  QRect all(QPoint(0, 0), Form()->size());
  for (QWidget* child : Form()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    all = all.united(child->geometry());
  // The union starts from the form's own rectangle, so this step can only enlarge the form, with
  // 10 pixels added to both width and height.
  if (all.size() != Form()->size()) Form()->resize(all.width() + 10, all.height() + 10);
}

// ---- handlers --------------------------------------------------------------------------

void CYsBkFrmView::RefreshCard() {
  // Taken before LoadRows, because a newly chosen payee account may bring another payment method
  // and with it the other layout.
  const int d = Wide();
  doc_.LoadRows();
  if (d != Wide()) OnUpdate();
  RepaintForm();
}

void CYsBkFrmView::ReloadList() {
  if (list_ == nullptr) return;
  // Selection and edits are noted before LoadItems, since a changed filter can remove the selected
  // rows.
  const std::vector<std::string> before = list_->AcceptedSelection();
  std::string question;
  // Only the answer counts here; the text of the question is not shown.
  const bool edited = doc_.HasChangesToSave(question);
  list_->LoadItems();
  // The card follows a selection the filter changed, unless it holds edits: those stay
  // on the card (saving then asks for one selected row).
  if (list_->AcceptedSelection() != before && !edited) list_->LoadSelectedSlip();
}

void CYsBkFrmView::OnAmountChange() {
  if (exchanging_) return;
  doc_.Slip().My = TextToDouble(S(amount_->text()));
  // The amount does without the LoadRows of RefreshCard: each keystroke just builds the cells from
  // the slip and paints them.
  doc_.BuildCardCells(false);
  RepaintForm();
}

void CYsBkFrmView::OnAccountCodeChange() {
  if (exchanging_) return;
  std::string& code = doc_.Slip().KNOs[0];
  // Same rule for the digit as in ExchangeSlip, so a 4 code stays one while it is being typed.
  code = (code.empty() ? std::string("3") : code.substr(0, 1)) + S(budget_->text());
  RefreshCard();
}

void CYsBkFrmView::OnPayeeUnitChange() {
  if (exchanging_) return;
  const std::string unit = S(unit_->text());
  // Must be set before FillPayeeAccounts, which reads it. With an empty field the slip holds a
  // lone 9 until the next ExchangeSlip(true) makes the code empty.
  doc_.Slip().KNOs[4] = "9" + unit;
  unitName_->setText(Q(unit.empty() ? std::string() : ItemName("9" + unit)));
  const int basic = FillPayeeAccounts();
  payee_->setCurrentIndex(payee_->count() > 0 ? basic : -1);
  // Setting the index sends no activated signal, so the handler is called directly to store the
  // proposed account and redraw the card.
  OnPayeeAccountCloseUp();
}

void CYsBkFrmView::OnCategoryChange() {
  if (exchanging_) return;
  const std::string code = S(category_->text());
  doc_.Slip().KNOs[2] = "7" + code;
  categoryName_->setText(Q(ItemName("7" + code)));
}

void CYsBkFrmView::OnPayerAccountCloseUp() {
  const std::string code = SelectedCode(payer_);
  doc_.Slip().MNO[0] = code;
  RefreshCard();
}

void CYsBkFrmView::OnPayeeAccountCloseUp() {
  doc_.Slip().MNO[1] = SelectedCode(payee_);
  RefreshCard();
}

void CYsBkFrmView::OnPickAccount() {
  CQvDatabase* db = doc_.GetDatabase();
  if (db == nullptr || !budget_->isEnabled()) return;
  const std::string& whole = doc_.Slip().KNOs[0];
  CSubAccountTableDlg dlg(*db, 1, whole.empty() ? std::string("3") : whole, true, false, this);
  if (dlg.exec() != QDialog::Accepted) return;
  const std::string picked = dlg.PickedCode();
  // Only codes of the groups 3 and 4 fit this field; any other pick leaves slip and field as they
  // were.
  if (picked.empty() || (picked[0] != '3' && picked[0] != '4')) return;
  budget_->setText(Q(picked.substr(1)));
  // The whole code has to be stored, because the field cannot show its digit: after picking 40101
  // it holds 0101, and ExchangeSlip later takes the 4 from the slip.
  doc_.Slip().KNOs[0] = picked;
  RefreshCard();
  unit_->setFocus();
}

void CYsBkFrmView::OnPickPayeeUnit() {
  CQvDatabase* db = doc_.GetDatabase();
  if (db == nullptr || !unit_->isEnabled()) return;
  std::string& unit = doc_.Slip().KNOs[4];
  // `unit` refers to the slip's own code, so the lone 9 that opens the chooser at its group stays
  // there after a cancel, until the next ExchangeSlip(true) empties it.
  if (unit.empty()) unit = "9";
  CSubAccountTableDlg dlg(*db, 1, unit, false, false, this);
  if (dlg.exec() != QDialog::Accepted) return;
  const std::string picked = dlg.PickedCode();
  unit_->setText(Q(WithoutDigit(picked)));
  OnPayeeUnitChange();
  unit_->setFocus();
}

void CYsBkFrmView::OnPickCategory() {
  CQvDatabase* db = doc_.GetDatabase();
  if (db == nullptr || !category_->isEnabled()) return;
  std::string& category = doc_.Slip().KNOs[2];
  if (category.empty()) category = "7";
  CSubAccountTableDlg dlg(*db, 1, category, false, false, this);
  if (dlg.exec() != QDialog::Accepted) return;
  category_->setText(Q(WithoutDigit(dlg.PickedCode())));
  // setText does not send textEdited, so the slip and the name field are brought up to date by
  // this call.
  OnCategoryChange();
  confirm_->setFocus();
}

void CYsBkFrmView::OnTemporaryAccount() {
  CQvDatabase* db = doc_.GetDatabase();
  if (db == nullptr) return;
  CBankAccountEditDlg dlg(true, std::string(), *db, this);
  // A temporary account paid by transfer, once the dialog has shown its proposal.
  QTimer::singleShot(0, &dlg, [&dlg] {
    dlg.KindCombo()->setCurrentIndex(CBankAccountRecord::kTemporary);
    dlg.OnKindCloseUp();
    dlg.MethodCombo()->setCurrentIndex(3);
  });
  if (dlg.exec() != QDialog::Accepted) return;
  (void)FillPayeeAccounts();
  // The list was just filled anew for the slip's unit. If none of its entries begins with the
  // saved code, the first one is chosen.
  payee_->setCurrentIndex(std::max(0, EntryBeginningWith(payee_, dlg.SavedCode())));
  OnPayeeAccountCloseUp();
  payee_->setFocus();
}

void CYsBkFrmView::OnEnterKey(QWidget* focus) {
  if (focus == budget_) {
    // The check below needs the code with its digit, which only the exchange puts together from
    // the field.
    ExchangeSlip(true);
    if (IsLowestItem(doc_.Slip().KNOs[0]))
      unit_->setFocus();
    else
      OnPickAccount();
  } else if (focus == unit_) {
    ExchangeSlip(true);
    if (IsLowestItem(doc_.Slip().KNOs[4]))
      payee_->setFocus();
    else
      OnPickPayeeUnit();
  } else if (focus == confirm_) {
    (void)SaveSlip();
  } else {
    // Follows the tab order set in the constructor. Enter in the category field also ends here,
    // with no check of its code.
    focusNextChild();
  }
}

// True means that the focus was on a field with a chooser, even if the dialog was cancelled. False
// lets eventFilter pass F2 on.
bool CYsBkFrmView::PickFor(QWidget* focus) {
  if (focus == budget_)
    OnPickAccount();
  else if (focus == unit_)
    OnPickPayeeUnit();
  else if (focus == category_)
    OnPickCategory();
  else
    return false;
  return true;
}

void CYsBkFrmView::OnMonthCloseUp() {
  // The filter handlers index the parameters directly, so they count on the full set of 8 entries.
  std::vector<std::string>& p = doc_.Parameters();
  const std::string before = p[0];
  // The exchange writes the chosen month into p[0]; picking the same month again therefore causes
  // no reload.
  ExchangeSlip(true);
  if (p[0] != before) ReloadList();
}

void CYsBkFrmView::OnKindFilterCloseUp() {
  std::vector<std::string>& p = doc_.Parameters();
  const std::string before = p[4];
  // Entry 0 clears the filter. For the others only the first character is kept, so each kind's
  // entry must begin with a distinct one-character code.
  p[4] = kind_->currentIndex() <= 0 ? std::string() : S(kind_->currentText()).substr(0, 1);
  if (p[4] != before) ReloadList();
}

void CYsBkFrmView::OnUnprintedToggle() {
  std::vector<std::string>& p = doc_.Parameters();
  const std::string before = p[5];
  p[5] = unprinted_->isChecked() ? "1" : "0";
  if (p[5] != before) ReloadList();
}

void CYsBkFrmView::OnPickFilterUnit() {
  CQvDatabase* db = doc_.GetDatabase();
  if (db == nullptr) return;
  // The filter is kept without its group digit: the 9 is put in front for the chooser and taken
  // off the picked code again.
  CSubAccountTableDlg dlg(*db, 2, "9" + doc_.UnitFilter(), false, false, this);
  if (dlg.exec() != QDialog::Accepted) return;
  doc_.SetUnitFilter(WithoutDigit(dlg.PickedCode()));
  filterUnit_->setText(Q(doc_.UnitFilter()));
  ReloadList();
  if (list_ != nullptr) list_->setFocus();
}

void CYsBkFrmView::OnClearFilterUnit() {
  // With no filter set there is nothing to reload, and the focus stays where it is.
  if (doc_.UnitFilter().empty()) return;
  doc_.SetUnitFilter({});
  filterUnit_->setText(QString());
  ReloadList();
  if (list_ != nullptr) list_->setFocus();
}

bool CYsBkFrmView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    QWidget* focus = qobject_cast<QWidget*>(watched);
    // Undoes the detour through the combo's inner line edit, so the comparisons in OnEnterKey and
    // PickFor see the combo itself.
    if (focus != nullptr && focus->parentWidget() == purpose_) focus = purpose_;
    if (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      qvui::Guarded([this, focus] { OnEnterKey(focus); });
      // Enter is used up here even when the handler did not move the focus, so the field itself
      // does not see it.
      return true;
    }
    if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
      bool picked = false;
      qvui::Guarded([this, focus, &picked] { picked = PickFor(focus); });
      if (picked) return true;
    }
  }
  return CQvCardFrmWidget::eventFilter(watched, event);
}

// ---- saving ----------------------------------------------------------------------------

void CYsBkFrmView::FocusField(qvtreasury::CardField field) {
  using F = qvtreasury::CardField;
  QWidget* target = nullptr;
  switch (field) {
    case F::List: target = list_; break;
    case F::Year: target = year_; break;
    case F::Month: target = month_; break;
    case F::Day: target = day_; break;
    case F::Amount: target = amount_; break;
    case F::Purpose: target = purpose_; break;
    case F::Item: target = item_; break;
    case F::BudgetAccount: target = budget_; break;
    case F::Category: target = category_; break;
    case F::Department: target = department_; break;
    case F::Unit: target = unit_; break;
    case F::Payer: target = payer_; break;
    case F::Payee: target = payee_; break;
    case F::None: break;
  }
  // CardField::None, or List on a form without a list, leaves the focus alone.
  if (target != nullptr) target->setFocus();
}

bool CYsBkFrmView::SaveSlip() {
  CQvDatabase* db = doc_.GetDatabase();
  if (db == nullptr) return false;
  qvtreasury::SlipCardState state;
  state.readOnly = doc_.UpdateEditable();
  // A form without a list counts as having one selected row, so that it can be saved on its own.
  state.selectedRows = list_ != nullptr ? static_cast<int>(list_->Selected().size()) : 1;
  state.isNew = !doc_.IsOpened();
  state.loadedNumber = doc_.LoadedSlip().DH;
  ExchangeSlip(true);
  const CSlipRecord& slip = doc_.Slip();
  // The date is handed over as the three typed texts and not as the padded T, so it is judged as
  // the user entered it.
  state.year = S(year_->text());
  state.month = S(month_->text());
  state.day = S(day_->text());
  state.number = slip.DH;
  state.amount = slip.My;
  state.purpose = slip.Mry;
  state.item = slip.KNO;
  for (int i = 0; i < 5; ++i) state.codes[i] = slip.KNOs[static_cast<std::size_t>(i)];
  state.payer = slip.MNO[0];
  state.payee = slip.MNO[1];
  state.printOnSave = doc_.PrintOnSave();
  // The overlay print asked for after storing comes once the list shows the saved slip.
  std::string toPrint;
  const qvtreasury::SlipCardResult result =
      qvtreasury::SaveCardSlip(state, *db, [&toPrint](const std::string& dh) { toPrint = dh; });
  // A refusal changes neither the filters nor the list; the user is put on the field to correct.
  if (!result.saved) {
    FocusField(result.focus);
    return false;
  }
  std::vector<std::string>& p = doc_.Parameters();
  // The filters are set so that the saved slip is among the rows: its own month, all kinds,
  // printed or not, and no unit. Parameters and controls are changed together, because setting a
  // control here runs no handler.
  p[0] = result.slip.TT;
  p[4].clear();
  p[5] = "0";
  doc_.SetUnitFilter({});
  listMonth_->setCurrentIndex(std::max(-1, EntryBeginningWith(listMonth_, p[0])));
  kind_->setCurrentIndex(0);
  unprinted_->setChecked(false);
  filterUnit_->clear();
  if (!toPrint.empty()) (void)qvtreasury::PrintDirectSlip(toPrint, *db, printRequest);
  // After a new slip the list is given the new-slip entry again, so the next one can be entered at
  // once; otherwise it gets the number under which the slip was stored.
  if (list_ != nullptr)
    list_->Reload({state.isNew ? std::string(qvtreasury::kNewSlipEntry) : result.slip.DH});
  item_->setFocus();
  return true;
}

// ---- printing the card ---------------------------------------------------------------


qvprint::PrintOutcome CYsBkFrmView::PrintCard(const qvprint::PrintRequest& request, bool overlay) {
  ExchangeSlip(true);
  // The cells are built in their printing form, which replaces the ones on the screen until the
  // guard below runs.
  doc_.BuildCardCells(true);
  // Its destructor runs after Print has returned and also when Print throws, so the screen form of
  // the card comes back either way.
  struct ScreenAgain {
    CYsBkFrmView& view;
    ~ScreenAgain() {
      view.doc_.BuildCardCells(false);
      view.OnUpdate();
    }
  } again{*this};
  return Print(request, overlay);
}
