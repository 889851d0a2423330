/*
 * Edits one fixed-asset card through controls laid over the cells of its drawn layout.
 * DoDataExchange carries values both ways between the document's card and the controls, and the
 * other steps build on it: showing, saving, printing and code lookups. Code that works on the card
 * must first take the controls' values over, because typing in most fields changes only the
 * control. Signals and the event filter turn typing, picking and Enter into those steps, and two
 * callbacks tell the owner when the list has to follow.
 */
#include "doubleentry/gui/ast_card_frm_view.h"

#include <algorithm>
#include <iterator>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "doubleentry/ast_card_doc.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "foundation/numbers.h"
#include "ui/guarded.h"
#include "ui/phrase_combo.h"
#include "ui/ui_kit.h"
#include "ui/valid_edit.h"

using qvui::Q;
using qvui::S;

namespace {

constexpr const char* kPhraseCharacters = "'|[]\\";
// Counted in GBK bytes, not characters: 250 bytes hold 125 Chinese characters.
constexpr int kRemarkBytes = 250;

QString Number(double v) { return Q(FormatPlainNumber(v)); }

}  // namespace

CAstCardFrmView::CAstCardFrmView(CAstCardDoc& document, QWidget* parent)
    : CQvCardFrmWidget(&document, parent), document_(document) {
  setObjectName(QStringLiteral("CAstCardFrmView"));
  QWidget* form = Form();
  // The number becomes the object name, which is what Control() searches by; the phrase boxes and
  // buttons follow the same rule.
  auto edit = [form](int id) {
    auto* e = new CValidEdit(form);
    e->setObjectName(QString::number(id));
    return e;
  };
  auto phrases = [form](int id) {
    auto* c = new CPhraseCombo(form);
    c->setObjectName(QString::number(id));
    return c;
  };
  auto button = [form](int id, const QString& text) {
    auto* b = new QPushButton(text, form);
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    // A button without focus stays out of the tab order, and clicking it leaves the focus in the
    // field being edited.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  accountLabel_ = new QLabel(QStringLiteral("固定资产类组对应的会计科目："), form);
  accountCode_ = new QLineEdit(form);
  accountCode_->setObjectName(QStringLiteral("1013"));
  accountName_ = new QLineEdit(form);
  accountName_->setObjectName(QStringLiteral("1014"));
  for (QLineEdit* e : {accountCode_, accountName_}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  chooseAccount_ = button(1037, QStringLiteral("&B"));
  code_ = edit(1012);
  pickCode_ = button(1036, QStringLiteral("..."));
  specification_ = phrases(1028);
  location_ = phrases(1029);
  department_ = phrases(1032);
  quantity_ = edit(1015);
  unit_ = phrases(1030);
  price_ = edit(1017);
  fee_ = edit(1018);
  residual_ = edit(1019);
  mo_ = edit(1020);
  pickMo_ = button(1034, QStringLiteral("..."));
  zo_ = edit(1021);
  pickZo_ = button(1035, QStringLiteral("..."));
  acquired_ = edit(1022);
  method_ = new QComboBox(form);
  method_->setObjectName(QStringLiteral("1027"));
  method_->addItems({QStringLiteral("平均年限法"), QStringLiteral("工作量法"), QStringLiteral("年数总和法"),
                     QStringLiteral("双倍余额递减法")});
  workloadUnit_ = phrases(1031);
  life_ = edit(1024);
  period_ = edit(1025);
  remark_ = new QPlainTextEdit(form);
  remark_->setObjectName(QStringLiteral("1026"));
  remark_->setTabChangesFocus(true);

  // The tab order follows the card.
  QWidget* order[] = {code_,  specification_, location_, department_, quantity_, unit_,   price_,
                      fee_,   residual_,      mo_,       zo_,         acquired_, method_, workloadUnit_,
                      life_,  period_,        remark_};
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  for (QWidget* w : order) w->installEventFilter(this);
  // In an editable combo the keys arrive at its inner line edit, so that needs the filter as well;
  // eventFilter leads back from it to the combo.
  for (CPhraseCombo* c : {specification_, location_, department_, unit_, workloadUnit_})
    if (QLineEdit* line = c->lineEdit()) line->installEventFilter(this);

  // textEdited comes from the user's typing only, not from setText, so filling the form starts no
  // lookup. Pick, which uses setText, therefore calls OnCodeEdited itself.
  for (CValidEdit* e : {code_, mo_, zo_})
    connect(e, &QLineEdit::textEdited, this, [this] { qvui::Guarded([this] { OnCodeEdited(); }); });
  // activated is raised by a choice of the user only, so setCurrentIndex in DoDataExchange does
  // not clear the workload unit.
  connect(method_, qOverload<int>(&QComboBox::activated), this, [this] { OnMethodChosen(); });
  connect(pickCode_, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { Pick(code_, specification_); }); });
  connect(pickMo_, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { Pick(mo_, zo_); }); });
  connect(pickZo_, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { Pick(zo_, acquired_); }); });
  connect(chooseAccount_, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { (void)ChooseAccount(); }); });
  connect(remark_, &QPlainTextEdit::textChanged, this, [this] {
    // The remark holds 250 GBK bytes at most: what goes beyond is not taken.
    const std::string text = S(remark_->toPlainText());
    if (gbk::Length(text) <= kRemarkBytes) return;
    // Without the blocker, setPlainText would raise textChanged again inside this handler. It also
    // puts the cursor at the start, hence the move to the end.
    const QSignalBlocker quiet(remark_);
    remark_->setPlainText(Q(gbk::Cut(text, kRemarkBytes)));
    remark_->moveCursor(QTextCursor::End);
  });
}

// Null when no control carries the number.
QWidget* CAstCardFrmView::Control(int id) const { return Form()->findChild<QWidget*>(QString::number(id)); }

// Masks and phrase lists are set before ShowCard puts the first values into the controls.
void CAstCardFrmView::InitialUpdate() {
  code_->SetMask("STRING 0123456789-", 25);
  mo_->SetMask("STRING 0123456789-", 25);
  zo_->SetMask("STRING 0123456789-", 25);
  acquired_->SetMask("STRING DIGIT", 6);
  quantity_->SetMask("NUMBER", 14, 6);
  price_->SetMask("NUMBER", 14, 2);
  fee_->SetMask("NUMBER", 14, 2);
  residual_->SetMask("NUMBER", 14, 2);
  life_->SetMask("NUMBER", 14, 6);
  period_->SetMask("NUMBER", 14, 6);
  CQvDatabase* db = document_.GetDatabase();
  const std::pair<CPhraseCombo*, int> lists[] = {
      {specification_, 9773}, {location_, 9776}, {department_, 9771}, {unit_, 9775}, {workloadUnit_, 9774}};
  for (const auto& [combo, number] : lists) combo->Init(1, number, db, kPhraseCharacters);
  OnInitialUpdate();
  ShowCard();
}

// The values go in first because EnableControls reads the chosen method from its box; the layout
// comes last.
void CAstCardFrmView::ShowCard() {
  DoDataExchange(false);
  EnableControls();
  OnUpdate();
}

// The two tables pair each control with its card field and serve both directions, so a new number
// or text field needs one entry there. The byte limits apply only on the way into the card. Method
// and remark are handled apart, and account code and name are only shown.
void CAstCardFrmView::DoDataExchange(bool save) {
  CAstRecord& c = document_.Card();
  const struct {
    CValidEdit* edit;
    double* value;
  } numbers[] = {{quantity_, &c.quantity}, {price_, &c.price},   {fee_, &c.fee},       {residual_, &c.residual},
                 {life_, &c.life},         {period_, &c.period}};
  const struct {
    QWidget* widget;
    std::string* text;
    std::size_t bytes;
  } texts[] = {{code_, &c.code, 25},          {mo_, &c.moAccount, 25},        {zo_, &c.zoAccount, 25},
               {acquired_, &c.acquired, 6},   {specification_, &c.specification, 60},
               {location_, &c.location, 60},  {department_, &c.department, 30}, {unit_, &c.unit, 10},
               {workloadUnit_, &c.workloadUnit, 10}};
  // While this is set, OnCodeEdited does nothing, so a half-filled set of controls is not read
  // back into the card.
  exchanging_ = true;
  if (save) {
    for (const auto& n : numbers) *n.value = TextToDouble(S(n.edit->text()));
    for (const auto& t : texts) {
      QString value;
      if (auto* e = qobject_cast<QLineEdit*>(t.widget)) value = e->text();
      else if (auto* combo = qobject_cast<QComboBox*>(t.widget)) value = combo->currentText();
      *t.text = gbk::Cut(S(value.trimmed()), t.bytes);
    }
    c.method = method_->currentIndex();
    c.remark = gbk::Cut(S(remark_->toPlainText()), kRemarkBytes);
  } else {
    accountCode_->setText(Q(document_.AccountCode()));
    accountName_->setText(Q(document_.Account().NA()));
    for (const auto& n : numbers) n.edit->setText(Number(*n.value));
    for (const auto& t : texts) {
      if (auto* e = qobject_cast<QLineEdit*>(t.widget)) e->setText(Q(*t.text));
      else if (auto* combo = qobject_cast<QComboBox*>(t.widget)) combo->setEditText(Q(*t.text));
    }
    // A method outside 0 to 3 shows as no choice (-1), and the next exchange into the card then
    // stores -1.
    method_->setCurrentIndex(c.method >= 0 && c.method <= 3 ? c.method : -1);
    remark_->setPlainText(Q(c.remark));
  }
  exchanging_ = false;
}

void CAstCardFrmView::EnableControls() {
  const bool edit = qvde::CanEditAssetCards();
  // The button that chooses the account is not in this list, so it stays usable without the right
  // to edit.
  QWidget* controls[] = {code_,      pickCode_, specification_, location_, department_, quantity_,
                         unit_,      price_,    fee_,           residual_, mo_,         pickMo_,
                         zo_,        pickZo_,   acquired_,      method_,   life_,       period_,
                         remark_};
  for (QWidget* w : controls) w->setEnabled(edit);
  workloadUnit_->setEnabled(edit && method_->currentIndex() == 1);
}

void CAstCardFrmView::OnUpdate() {
  CQvCardFrmWidget::OnUpdate();
  const CCardPage& page = document_.CardPage();
  // Without a layout there are no cell rectangles to place the controls by.
  if (!page.HasLayout()) return;
  // The height follows cell 1 less 4, at least 18, and the editors are capped at 26 below. A cell
  // 20 high gives 18; one 40 high gives 36, so the editors get 26.
  const int h = std::max(18, page.GetCellRect(1, false).Height() - 4);
  const std::pair<QWidget*, int> placed[] = {
      {code_, 1},      {specification_, 5}, {location_, 7}, {department_, 9}, {quantity_, 13},
      {unit_, 15},     {price_, 17},         {fee_, 19},     {residual_, 21},  {mo_, 23},
      {zo_, 26},       {acquired_, 29},      {method_, 31},  {workloadUnit_, 33}, {life_, 35},
      {period_, 39}};
  for (const auto& [w, cell] : placed) {
    w->resize(w->width(), std::min(h, 26));
    AlignControlToCell(w, cell, 2, true);
  }
  const qvdraw::Rect remark = page.GetCellRect(41, false);
  remark_->resize(remark_->width(), std::max(18, remark.Height() - 4));
  AlignControlToCell(remark_, 41, 2, true);
  // The pickers at the right end of the cell beside their field.
  const std::pair<QPushButton*, int> pickers[] = {{pickCode_, 2}, {pickMo_, 24}, {pickZo_, 27}};
  for (const auto& [b, cell] : pickers) {
    const qvdraw::Rect r = page.GetCellRect(cell, false);
    b->resize(20, std::min(h, 26));
    // Two units are left at the right edge, and the button is centred vertically. With a cell at
    // top 100 and 30 high, a button 26 high starts at 102.
    OffsetControl(b, r.right - b->width() - 2, r.top + (r.Height() - b->height()) / 2);
  }
  // The fixed-asset account above the card.
  const qvdraw::Rect first = page.GetCellRect(0, false);
  // The account line starts 26 above the card but not higher than 2. A card top of 60 gives 34,
  // and the fields of height 22 end 4 short of the card.
  const int y = std::max(2, page.GetCellRect(0, true).top - 26);
  accountLabel_->adjustSize();
  OffsetControl(accountLabel_, first.left, y + 3);
  accountCode_->setGeometry(first.left + accountLabel_->width() + 4, y, 110, 22);
  accountName_->setGeometry(accountCode_->geometry().right() + 4, y, 200, 22);
  chooseAccount_->setGeometry(accountName_->geometry().right() + 4, y, 32, 22);
}

// The controls go into the card first, so the lookup works on the code just typed; the repaint
// then shows the names.
void CAstCardFrmView::OnCodeEdited() {
  if (exchanging_) return;
  DoDataExchange(true);
  document_.LookupNames();
  RepaintForm();
}

// Index 1 is "工作量法", the one method with a workload unit; choosing another empties the unit and
// locks it.
void CAstCardFrmView::OnMethodChosen() {
  if (method_->currentIndex() != 1) workloadUnit_->setEditText(QString());
  workloadUnit_->setEnabled(qvde::CanEditAssetCards() && method_->currentIndex() == 1);
}

// Does nothing when no chooser is installed or the choice is cancelled: field and focus stay.
void CAstCardFrmView::Pick(CValidEdit* field, QWidget* next) {
  const qvde::AssetAccountChooser& choose = qvde::GetAssetAccountChooser();
  if (!choose) return;
  std::string code = S(field->text());
  // The same string is start code and result; the chart chooser copies the start into its settings
  // before it writes the code.
  if (!choose(code, true, code)) return;
  field->setText(Q(code));
  OnCodeEdited();
  next->setFocus();
}

// Choosing the account already shown counts as no change and returns false, so neither the list
// nor the form is reloaded.
bool CAstCardFrmView::ChooseAccount() {
  const qvde::AssetAccountChooser& choose = qvde::GetAssetAccountChooser();
  if (!choose) return false;
  std::string code = document_.AccountCode();
  if (!choose(code, false, code) || code == document_.AccountCode()) return false;
  document_.SetAccount(code);
  // The document's list has to be renewed before onAccountChanged, whose receiver refills the list
  // pane from it.
  document_.RefreshList();
  accountCode_->setText(Q(document_.AccountCode()));
  accountName_->setText(Q(document_.Account().NA()));
  if (onAccountChanged) onAccountChanged();
  code_->setFocus();
  return true;
}

// In a code field, Enter moves on only if the code exists in SUBT. An empty or unknown code opens
// the chooser instead, and the focus moves on only after a pick.
void CAstCardFrmView::OnEnter(QWidget* focus) {
  const std::pair<CValidEdit*, QWidget*> codes[] = {{code_, specification_}, {mo_, zo_}, {zo_, acquired_}};
  for (const auto& [field, next] : codes) {
    if (focus != field) continue;
    const std::string code = S(field->text());
    CQvDatabase* db = document_.GetDatabase();
    const bool known = !code.empty() && db != nullptr &&
                       SqlLong(db, "Select Count(*) From SUBT Where KNO=?", {code}) > 0;
    if (known)
      next->setFocus();
    else
      Pick(field, next);
    return;
  }
  // Controls other than the three code fields simply pass the focus along the tab order.
  focusNextChild();
}

// The remark is left out so that Enter starts a new line there. Elsewhere Enter is consumed here
// and does not reach the control.
bool CAstCardFrmView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched != remark_) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
      QWidget* focus = qobject_cast<QWidget*>(watched);
      // For a phrase box the watched object is its inner line edit; the step uses the combo around
      // it.
      if (focus != nullptr && qobject_cast<CPhraseCombo*>(focus->parentWidget()) != nullptr)
        focus = focus->parentWidget();
      qvui::Guarded([this, focus] { OnEnter(focus); });
      return true;
    }
  }
  return CQvCardFrmWidget::eventFilter(watched, event);
}

void CAstCardFrmView::FocusField(qvde::AssetField field) {
  using F = qvde::AssetField;
  // The code field is the fallback, so a refusal that names no field still puts the focus
  // somewhere useful.
  QWidget* target = code_;
  switch (field) {
    case F::Residual: target = residual_; break;
    case F::Period: target = period_; break;
    case F::Life: target = life_; break;
    case F::Quantity: target = quantity_; break;
    case F::Price: target = price_; break;
    case F::Fee: target = fee_; break;
    case F::Method: target = method_; break;
    case F::Unit: target = unit_; break;
    case F::WorkloadUnit: target = workloadUnit_; break;
    case F::Acquired: target = acquired_; break;
    case F::Code: target = code_; break;
    case F::DepreciationAccount: target = mo_; break;
    case F::ExpenseAccount: target = zo_; break;
    case F::None: break;
  }
  target->setFocus();
}

// Without the right to edit nothing is read or saved. On a refusal the controls keep what was
// typed, so the user can correct the named field and save again.
bool CAstCardFrmView::SaveCard() {
  if (!qvde::CanEditAssetCards()) return false;
  DoDataExchange(true);
  document_.LookupNames();
  const CAstCardDoc::SaveResult result = document_.SaveCurrentCard();
  if (!result.ok) {
    FocusField(result.field);
    return false;
  }
  // Shows the card as it now stands, for example with texts trimmed and cut to their byte limits.
  DoDataExchange(false);
  EnableControls();
  code_->setFocus();
  // The list is refilled only when the code changed; other edits leave its rows alone.
  if (result.codeChanged && onListChanged) onListChanged(document_.Card().code);
  RepaintForm();
  return true;
}

qvprint::PrintOutcome CAstCardFrmView::PrintCard(const qvprint::PrintRequest& request, bool overlay) {
  // Takes over what is typed but not yet saved, so the print matches the screen.
  DoDataExchange(true);
  document_.BuildCardLayout(true);
  // The destructor runs after Print has returned, and also when it throws, so the screen layout
  // comes back in both cases.
  struct ScreenAgain {
    CAstCardFrmView& view;
    ~ScreenAgain() {
      view.document_.BuildCardLayout(false);
      view.OnUpdate();
    }
  } again{*this};
  return Print(request, overlay);
}

