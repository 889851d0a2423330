/*
 * Shows the head of an indicator document in edits and writes the edits back into the document's
 * record. UpdateFromDocument carries the record to the controls, SaveToDocument carries it back,
 * and Changed does the latter after an edit and then updates the grid view. While code fills the
 * controls, updating_ keeps the change handlers from writing half-filled controls into the record.
 * Handlers that alter the record themselves call SaveToDocument first, or the next refresh would
 * overwrite typed text. The three forms share this class, and controls that a form lacks are null,
 * hence the many tests.
 */
#include "indicators/gui/yszb_form_view.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "indicators/doc_number_words.h"
#include "indicators/indicator_numbering.h"
#include "indicators/indicator_print_job.h"
#include "indicators/yszb_doc.h"
#include "indicators/yszb_hooks.h"
#include "indicators/yszb_view.h"
#include "shell/qv_operator.h"
#include "ui/guarded.h"
#include "ui/phrase_combo.h"
#include "ui/valid_edit.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

constexpr const char* kSourceCaption = "&L.指标来源";

// A stored text in an edit: its CR LF breaks as the edit's own line breaks.
QString ShownText(const std::string& text) {
  QString t = Q(text);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

// A plain-text edit keeps at most `limit` GBK bytes.
void LimitText(QPlainTextEdit* edit, std::size_t limit) {
  const std::string text = S(edit->toPlainText());
  // The limit counts GBK bytes, two for a Chinese character, so 490 bytes hold 245 of them.
  // Replacing the text raises textChanged again; that second pass finds the text within the limit
  // and ends here.
  if (gbk::Length(text) <= limit) return;
  edit->setPlainText(Q(gbk::Cut(text, limit)));
  edit->moveCursor(QTextCursor::End);
}

}  // namespace

CYsZbFormView::CYsZbFormView(CYsZbDoc& document, int form, QWidget* parent)
    : QWidget(parent), doc_(document), form_(form) {
  setObjectName(QString::number(form));
  // The object name of a control is its number, which is how Control finds it later.
  auto named = [](QWidget* w, int id) {
    w->setObjectName(QString::number(id));
    return w;
  };
  year_ = static_cast<CValidEdit*>(named(new CValidEdit(this), 1001));
  month_ = static_cast<CValidEdit*>(named(new CValidEdit(this), 1046));
  day_ = static_cast<CValidEdit*>(named(new CValidEdit(this), 1047));
  dh_ = static_cast<CValidEdit*>(named(new CValidEdit(this), 1004));
  summary_ = static_cast<CPhraseCombo*>(named(new CPhraseCombo(this), 1003));
  summary_->setEditable(true);
  summary_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  summary_->setMinimumContentsLength(16);
  year_->setMaximumWidth(52);
  month_->setMaximumWidth(30);
  day_->setMaximumWidth(30);
  dh_->setMaximumWidth(70);
  // The index follows RadioStates, not the digit in the caption: 0 is the opening budget, 1 and 2
  // are the allocations of form 923, and 3 is the adjustment, although its caption says 1.
  radios_[0] = static_cast<QRadioButton*>(named(new QRadioButton(QStringLiteral("&0.年初预算"), this), 1009));
  radios_[3] = static_cast<QRadioButton*>(named(new QRadioButton(QStringLiteral("&1.预算调整"), this), 1015));

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 6, 8, 4);
  grid->setVerticalSpacing(4);
  auto label = [this](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  auto* dateRow = new QHBoxLayout;
  dateRow->addWidget(label(QStringLiteral("&T.时间："), year_));
  dateRow->addWidget(year_);
  dateRow->addWidget(new QLabel(QStringLiteral("年"), this));
  dateRow->addWidget(month_);
  dateRow->addWidget(new QLabel(QStringLiteral("月"), this));
  dateRow->addWidget(day_);
  dateRow->addWidget(new QLabel(QStringLiteral("日"), this));
  dateRow->addSpacing(16);
  dateRow->addWidget(label(QStringLiteral("&H.单号："), dh_));
  dateRow->addWidget(dh_);
  // The forms build on each other: 921 has date, number and summary, 922 adds the document number
  // and the body, and 923 adds the allocation buttons, title, note and signer.
  if (form_ >= 922) {
    word_ = static_cast<QComboBox*>(named(new QComboBox(this), 1006));
    word_->setMinimumWidth(110);
    yearLabel_ = static_cast<QLabel*>(named(new QLabel(QStringLiteral("［2006］"), this), 1008));
    number_ = static_cast<CValidEdit*>(named(new CValidEdit(this), 1007));
    number_->setMaximumWidth(60);
    dateRow->addSpacing(16);
    dateRow->addWidget(label(QStringLiteral("&W.文号："), word_));
    dateRow->addWidget(word_);
    dateRow->addWidget(yearLabel_);
    dateRow->addWidget(number_);
    dateRow->addWidget(new QLabel(QStringLiteral("号"), this));
  }
  dateRow->addStretch(1);
  grid->addLayout(dateRow, 0, 0, 1, 3);

  auto* summaryRow = new QHBoxLayout;
  summaryRow->addWidget(label(QStringLiteral("&Y.摘要："), summary_));
  summaryRow->addWidget(summary_, 1);
  summaryRow->addWidget(radios_[0]);
  summaryRow->addWidget(radios_[3]);
  grid->addLayout(summaryRow, 1, 0, 1, 3);
  int row = 2;
  if (form_ == 923) {
    radios_[1] = static_cast<QRadioButton*>(named(new QRadioButton(QStringLiteral("&2.分配上级"), this), 1010));
    radios_[2] = static_cast<QRadioButton*>(named(new QRadioButton(QStringLiteral("&3.分配本级预留"), this), 1011));
    auto* group = new QGroupBox(QStringLiteral("业务类别"), this);
    auto* kinds = new QHBoxLayout(group);
    kinds->setContentsMargins(6, 2, 6, 2);
    kinds->addWidget(radios_[1]);
    kinds->addWidget(radios_[2]);
    source_ = static_cast<QPushButton*>(named(new QPushButton(Q(kSourceCaption), this), 1048));
    source_->setAutoDefault(false);
    auto* allocationRow = new QHBoxLayout;
    allocationRow->addWidget(group);
    allocationRow->addWidget(source_);
    allocationRow->addStretch(1);
    grid->addLayout(allocationRow, row++, 0, 1, 3);
  }
  auto generateButton = [this](int id) {
    auto* b = static_cast<QPushButton*>(new QPushButton(QStringLiteral("自动生成"), this));
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    // The button stays disabled until UpdateFromDocument knows whether the texts may be edited.
    b->setEnabled(false);
    return b;
  };
  if (form_ == 923) {
    title_ = static_cast<CValidEdit*>(named(new CValidEdit(this), 1013));
    // The indices of generate_ match those of generated_: 0 is the body, 1 the note and 2 the
    // title.
    generate_[2] = generateButton(1050);
    grid->addWidget(label(QStringLiteral("&B.文件标题："), title_), row, 0);
    grid->addWidget(title_, row, 1);
    grid->addWidget(generate_[2], row, 2);
    ++row;
  }
  if (form_ >= 922) {
    body_ = static_cast<QPlainTextEdit*>(named(new QPlainTextEdit(this), 1014));
    body_->setTabChangesFocus(true);
    grid->addWidget(label(form_ == 923 ? QStringLiteral("&R文件正文：") : QStringLiteral("&R文件正文"), body_), row, 0,
                    Qt::AlignTop);
    grid->addWidget(body_, row, 1);
    if (form_ == 923) {
      generate_[0] = generateButton(1049);
      grid->addWidget(generate_[0], row, 2, Qt::AlignTop);
    }
    grid->setRowStretch(row, 1);
    ++row;
  }
  if (form_ == 923) {
    note_ = static_cast<QPlainTextEdit*>(named(new QPlainTextEdit(this), 1016));
    note_->setTabChangesFocus(true);
    note_->setMaximumHeight(48);
    signer_ = static_cast<QComboBox*>(named(new QComboBox(this), 1012));
    generate_[1] = generateButton(1051);
    grid->addWidget(label(QStringLiteral("&U文件附注："), note_), row, 0, Qt::AlignTop);
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(note_, 1);
    noteRow->addWidget(label(QStringLiteral("&Q.签发人："), signer_));
    noteRow->addWidget(signer_);
    grid->addLayout(noteRow, row, 1);
    grid->addWidget(generate_[1], row, 2, Qt::AlignTop);
  }
  grid->setColumnStretch(1, 1);

  // textEdited comes only from typing, while editTextChanged of the summary and textChanged of the
  // text edits also follow changes made by code. Those are the signals that need the updating_
  // test.
  for (CValidEdit* e : {year_, month_, day_, dh_, number_, title_})
    if (e != nullptr) connect(e, &QLineEdit::textEdited, this, [this] { Changed(); });
  connect(summary_, &QComboBox::editTextChanged, this, [this] { Changed(); });
  for (QPlainTextEdit* e : {body_, note_})
    if (e != nullptr)
      connect(e, &QPlainTextEdit::textChanged, this, [this, e] {
        if (updating_) return;
        // The body may take 4900 bytes and the note 490. The text is cut before Changed, so the
        // record receives the shortened text.
        LimitText(e, e == body_ ? 4900 : 490);
        Changed();
      });
  // One exclusive group over the buttons the form has, wherever they sit.
  radioGroup_ = new QButtonGroup(this);
  // Radio buttons exclude one another by themselves only under the same parent, and the two in the
  // group box have a different one.
  for (QRadioButton* r : radios_)
    if (r != nullptr) {
      radioGroup_->addButton(r);
      // clicked is not raised by setChecked, so SetRadioStates can restore buttons without coming
      // back here.
      connect(r, &QRadioButton::clicked, this, [this] { OnOperationKind(); });
    }
  if (source_ != nullptr) connect(source_, &QPushButton::clicked, this, [this] { OnChooseSource(); });
  if (word_ != nullptr) connect(word_, QOverload<int>::of(&QComboBox::activated), this, [this] { OnWordChosen(); });
  if (generate_[0] != nullptr) {
    // The generate buttons exist only in form 923, where all three edits exist too.
    for (QWidget* w : std::initializer_list<QWidget*>{body_, note_, title_}) w->installEventFilter(this);
    connect(generate_[0], &QPushButton::clicked, this, [this] { OnGenerateBody(); });
    connect(generate_[1], &QPushButton::clicked, this, [this] { OnGenerateNote(); });
    connect(generate_[2], &QPushButton::clicked, this, [this] { OnGenerateTitle(); });
  }
  if (signer_ != nullptr)
    connect(signer_, QOverload<int>::of(&QComboBox::activated), this, [this] {
      // The first three characters of the entry are kept: "012_Name" gives "012". The blank entry
      // at index 0 gives length 0 and so clears the signer.
      doc_.Head().OPNO3 = S(signer_->currentText()).substr(0, signer_->currentIndex() > 0 ? 3 : 0);
    });
}

void CYsZbFormView::keyPressEvent(QKeyEvent* event) {
  // Plain Enter reaches this point only if the focused control did not use it; it then saves and
  // moves on like Tab. The multi-line edits keep Enter for a line break.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    SaveToDocument();
    focusNextChild();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// The result is null when this form has no control with that number.
QWidget* CYsZbFormView::Control(int id) const { return findChild<QWidget*>(QString::number(id)); }

// The result is null when the first view is missing or of another class, so callers test it.
CYsZbView* CYsZbFormView::GridView() const { return dynamic_cast<CYsZbView*>(doc_.GetFirstView()); }

void CYsZbFormView::InitialUpdate() {
  // The read-only flag must be current before UpdateFromDocument, which enables the controls by
  // it.
  doc_.UpdateReadOnly();
  year_->SetMask("STRING DIGIT", 4);
  month_->SetMask("STRING DIGIT", 2);
  day_->SetMask("STRING DIGIT", 2);
  dh_->SetMask("STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 5);
  if (CQvDatabase* db = doc_.GetDatabase()) {
    summary_->Init(qvind::kIndicatorModule, form_ * 10 + 1, db, doc_.Head().Mry);
    if (word_ != nullptr) {
      // The word list has to be filled before UpdateFromDocument runs: a word not found in the
      // combo is cleared from the record, so an empty list would lose it.
      RefillWords();
      number_->SetMask("STRING DIGIT", 5);
    }
    if (signer_ != nullptr) {
      std::vector<CQvOperator> operators;
      ListOperators(operators, db, false);
      signer_->clear();
      // Index 0 stands for no signer, which is why the search in UpdateFromDocument starts at 1.
      signer_->addItem(QString());
      for (const CQvOperator& op : operators) signer_->addItem(Q(op.m_sOpno + "_" + op.m_sName));
    }
  }
  if (title_ != nullptr) title_->SetMask("MDBSTRING", 200);
  UpdateFromDocument();
}

void CYsZbFormView::UpdateFromDocument() {
  // Besides showing the record, this method adjusts it: OP is set from the buttons, and a number
  // word that is not in the list is cleared.
  updating_ = true;
  CIndicatorRecord& head = doc_.Head();
  const std::string& t = head.T;
  // The date is cut by position: "20060315" gives 2006, 03 and 15, while "200603" leaves the day
  // empty. The length tests keep substr from throwing on a short text.
  year_->setText(Q(t.substr(0, std::min<std::size_t>(4, t.size()))));
  month_->setText(Q(t.size() > 4 ? t.substr(4, 2) : std::string()));
  day_->setText(Q(t.size() > 6 ? t.substr(6) : std::string()));
  dh_->setText(Q(head.DH));
  summary_->setEditText(Q(head.Mry));
  const bool readOnly = doc_.IsReadOnlyFlag();
  const qvind::HeadFormStates states = qvind::StatesFor(doc_.Kind(), readOnly, {head.LB});
  for (QWidget* w : std::initializer_list<QWidget*>{year_, month_, day_, dh_, summary_}) w->setEnabled(states.headEditable);
  SetRadioStates(qvind::RadiosFor({head.LB}, head.OP));
  // OP is 0 only when the opening budget is checked and the document is not of the Superior kind;
  // otherwise it is 1.
  if (radios_[0] != nullptr && radios_[0]->isChecked() && doc_.Kind() != qvind::DocKind::Superior)
    head.OP = 0;
  else
    head.OP = 1;
  for (QRadioButton* r : radios_)
    if (r != nullptr) {
      r->setEnabled(states.radiosEnabled);
      if (r == radios_[0] || r == radios_[3]) r->setVisible(states.plainRadiosVisible);
    }
  if (word_ != nullptr) {
    number_->setText(QString::number(head.WNO));
    // findText gives -1 for an unknown word. The same -1 then leaves the combo with nothing
    // chosen, in line with the cleared word.
    const int at = word_->findText(Q(head.WNZ));
    if (at < 0) head.WNZ.clear();
    word_->setCurrentIndex(at);
    yearLabel_->setText(QStringLiteral("（%1）").arg(qvind::OpenFileYear()));
    word_->setEnabled(states.numberEditable);
    number_->setEnabled(states.numberEditable);
    // The body follows the state of the document number, because form 922 has it too; title and
    // note follow textsEditable.
    body_->setReadOnly(!states.numberEditable);
    body_->setPlainText(ShownText(head.Text));
  }
  if (form_ == 923) {
    std::string caption = kSourceCaption;
    // Only a document with LB 10 and a source in DM names that source on the button. It shows the
    // source's document number, or its DH when it has no number word; if loading fails, the plain
    // caption stays.
    if (head.LB == 10 && !head.DM.empty() && doc_.GetDatabase() != nullptr) {
      CIndicatorRecord source;
      if (source.LoadDocument(head.DM, *doc_.GetDatabase()))
        caption += "：" + (source.WNZ.empty() ? source.DH : source.FormatDocumentNumber(-1));
    }
    source_->setText(Q(caption));
    // The caption may have grown by the source's number, so the button is widened to fit.
    source_->setMinimumWidth(source_->sizeHint().width());
    source_->setEnabled(states.sourceEnabled);
    title_->setText(Q(head.TP));
    title_->setReadOnly(!states.textsEditable);
    note_->setPlainText(ShownText(head.CopyTo));
    note_->setReadOnly(!states.textsEditable);
    signer_->setEnabled(states.textsEditable);
    for (QPushButton* b : generate_) b->setEnabled(states.textsEditable);
    signer_->setCurrentIndex(0);
    for (int i = 1; i < signer_->count(); ++i)
      if (!head.OPNO3.empty() && S(signer_->itemText(i)).rfind(head.OPNO3 + "_", 0) == 0) signer_->setCurrentIndex(i);
  }
  updating_ = false;
}

void CYsZbFormView::SaveToDocument() {
  // LB, OP, DM and OPNO3 are not written here; the handlers for the buttons, the source and the
  // signer set them.
  CIndicatorRecord& head = doc_.Head();
  head.T = qvind::ComposeDate(S(year_->text()), S(month_->text()), S(day_->text()));
  head.DH = S(dh_->text()).substr(0, 5);
  head.Mry = S(summary_->currentText());
  if (word_ != nullptr) {
    head.WNO = TextToInt(S(number_->text()));
    // With nothing chosen in the combo the word is stored as empty.
    head.WNZ = word_->currentIndex() >= 0 ? S(word_->currentText()) : std::string();
    head.Text = S(body_->toPlainText());
  }
  if (form_ == 923) {
    head.TP = S(title_->text());
    head.CopyTo = S(note_->toPlainText());
  }
}

void CYsZbFormView::Changed() {
  if (updating_) return;
  SaveToDocument();
  if (CYsZbView* view = GridView()) view->UpdateScrollSizes(true);
}

qvind::RadioStates CYsZbFormView::RadioStatesNow() const {
  qvind::RadioStates s{};
  // A button that this form lacks counts as not checked.
  for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = radios_[i] != nullptr && radios_[i]->isChecked();
  return s;
}

void CYsZbFormView::SetRadioStates(const qvind::RadioStates& states) {
  // An exclusive group does not let its checked button be switched off, so a state with no button
  // checked could not be shown. Exclusivity is lifted while the states are set.
  radioGroup_->setExclusive(false);
  for (int i = 0; i < 4; ++i)
    if (radios_[i] != nullptr) radios_[i]->setChecked(states[static_cast<std::size_t>(i)]);
  radioGroup_->setExclusive(true);
  // Kept as the state before the next click, which OnOperationKind can no longer read from the
  // buttons.
  shown_ = states;
}

void CYsZbFormView::OnOperationKind() {
  // The buttons have already switched when clicked arrives, so the former state comes from shown_.
  const qvind::RadioStates before = shown_;
  const qvind::RadioStates after = RadioStatesNow();
  SaveToDocument();
  CIndicatorRecord& head = doc_.Head();
  const qvind::RadioDecision d = qvind::DecideRadioChange(doc_.Kind(), {head.LB}, before, after, doc_.HasNonBlankRow());
  if (d.changed < 0) return;
  if (d.mustAsk && AskYesNoCancel("改变操作类别，将清除已录入的指标明细表，继续吗？") != Answer::Yes) {
    // Any answer but Yes puts the former buttons back and leaves LB, OP and the rows alone.
    SetRadioStates(before);
    return;
  }
  shown_ = after;
  CYsZbView* view = GridView();
  if (view != nullptr) view->SetModified(true);
  // The record takes the new kind before the grid is laid out again below.
  head.LB = d.lb.value;
  head.OP = d.op;
  if (source_ != nullptr) source_->setEnabled(qvind::StatesFor(doc_.Kind(), doc_.IsReadOnlyFlag(), d.lb).sourceEnabled);
  if (d.clearsRows && view != nullptr) view->RelayoutForEntry();
}

void CYsZbFormView::OnChooseSource() {
  SaveToDocument();
  // A source can be chosen only while the allocation from the superior level is checked.
  if (radios_[1] == nullptr || !radios_[1]->isChecked() || doc_.GetDatabase() == nullptr) return;
  // The question comes before the dialog, because a choice there reloads the grid from the source
  // and replaces the rows.
  if (doc_.HasNonBlankRow() && AskYesNoCancel("改变操作类别，将清除已录入的指标明细表，继续吗？") != Answer::Yes) return;
  qvind::IndicatorOpenRequest request;
  request.extended = true;
  request.title = "上级指标文书";
  request.lbPattern = "11";
  request.rightCode = "52";
  request.filters = false;
  request.undistributed = true;
  // The present source, if there is one, is passed along for the dialog's list.
  if (!doc_.Head().DM.empty()) request.handlingNumbers = {doc_.Head().DM};
  // Cancelling or choosing nothing keeps the present source and rows.
  if (!qvind::RunIndicatorOpenDialog(*doc_.GetDatabase(), request) || request.handlingNumbers.empty()) return;
  // A document has one source, so only the first number is used.
  doc_.Head().DM = request.handlingNumbers.front();
  if (CYsZbView* view = GridView()) view->ReloadFromSource();
  UpdateFromDocument();
}

void CYsZbFormView::RefillWords() {
  CQvDatabase* db = doc_.GetDatabase();
  if (word_ == nullptr || db == nullptr) return;
  std::vector<std::string> words;
  qvind::FillDocNumberWordCombo(words, *db);
  // The former value is restored at the end instead of false, so a refill within a larger update
  // does not release the guard early.
  const bool updating = updating_;
  updating_ = true;
  word_->clear();
  for (const std::string& w : words) word_->addItem(Q(w));
  CIndicatorRecord& head = doc_.Head();
  const int at = word_->findText(Q(head.WNZ));
  if (at < 0) head.WNZ.clear();
  word_->setCurrentIndex(at);
  updating_ = updating;
}

void CYsZbFormView::OnWordChosen() {
  SaveToDocument();
  CIndicatorRecord& head = doc_.Head();
  head.WNZ = S(word_->currentText());
  // The new word replaces the typed number with the next one for that word; without a database the
  // typed number stays.
  if (doc_.GetDatabase() != nullptr) head.WNO = qvind::NextDocumentNumber(head.WNZ, *doc_.GetDatabase());
  updating_ = true;
  number_->setText(QString::number(head.WNO));
  updating_ = false;
  if (CYsZbView* view = GridView()) view->UpdateScrollSizes(true);
}

// ---- generated texts and printing ---------------------------------------------------

namespace {

// The texts may be generated: form 923 of an editable document of kinds 0-3.
bool MayGenerate(CYsZbDoc& doc) {
  return !doc.IsReadOnlyFlag() && doc.Kind() != qvind::DocKind::SecondOperation && doc.GetDatabase() != nullptr;
}

}  // namespace

bool CYsZbFormView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && form_ == 923 && !updating_ && MayGenerate(doc_)) {
    // Entering an edit generates its text only if it is empty or still equals the last generated
    // one. After generating "A", a change to "AB" is kept, while an untouched "A" is made anew
    // from the current head and rows.
    if (watched == body_ && (body_->toPlainText().isEmpty() || body_->toPlainText() == generated_[0]))
      OnGenerateBody();
    else if (watched == note_ && (note_->toPlainText().isEmpty() || note_->toPlainText() == generated_[1]))
      OnGenerateNote();
    else if (watched == title_ && (title_->text().isEmpty() || title_->text() == generated_[2]))
      OnGenerateTitle();
  }
  return QWidget::eventFilter(watched, event);
}

void CYsZbFormView::OnGenerateBody() {
  if (form_ != 923 || !MayGenerate(doc_)) return;
  SaveToDocument();
  qvui::Guarded([this] {
    // Every row with an amount tells in the text, whether or not the save would take it.
    const std::vector<CIndicatorRecord> rows = doc_.RowsForText();
    // The generator works on a copy of the head, and only the resulting text goes into the
    // document.
    CIndicatorRecord head = doc_.Head();
    doc_.Head().Text = head.GenerateText(head, rows, *doc_.GetDatabase());
  });
  UpdateFromDocument();
  // The text is remembered as the edit returns it, after its line breaks are converted, so that
  // the comparison in eventFilter can match.
  generated_[0] = body_->toPlainText();
  // UpdateFromDocument ran under the guard, so Changed is called here to write the shown text back
  // and update the grid view.
  Changed();
  if (CYsZbView* view = GridView()) view->SetModified(true);
}

void CYsZbFormView::OnGenerateNote() {
  if (form_ != 923 || !MayGenerate(doc_)) return;
  SaveToDocument();
  qvui::Guarded([this] {
    CIndicatorRecord head = doc_.Head();
    doc_.Head().CopyTo = head.GenerateCopyTo(head, *doc_.GetDatabase());
  });
  UpdateFromDocument();
  generated_[1] = note_->toPlainText();
  Changed();
  if (CYsZbView* view = GridView()) view->SetModified(true);
}

void CYsZbFormView::OnGenerateTitle() {
  if (form_ != 923 || !MayGenerate(doc_)) return;
  SaveToDocument();
  // An empty summary leaves the present title alone.
  if (doc_.Head().Mry.empty()) return;
  // The title is the summary cut to 200 GBK bytes, which is 100 Chinese characters.
  doc_.Head().TP = gbk::Cut(doc_.Head().Mry, 200);
  UpdateFromDocument();
  generated_[2] = title_->text();
  Changed();
  if (CYsZbView* view = GridView()) view->SetModified(true);
}

qvprint::PrintOutcome CYsZbFormView::PrintDocument(const qvprint::PrintRequest& request) {
  CQvDatabase* db = doc_.GetDatabase();
  if (db == nullptr) return qvprint::PrintOutcome::Cancelled;
  SaveToDocument();
  // Each early return inside the guarded block leaves this value, so a refused print is reported
  // as cancelled.
  qvprint::PrintOutcome outcome = qvprint::PrintOutcome::Cancelled;
  qvui::Guarded([this, db, &request, &outcome] {
    const CIndicatorRecord head = doc_.Head();
    std::vector<CIndicatorRecord> rows;
    // A read-only document must have stored rows under its LB and DH; an editable one must pass
    // the head check and have rows in the grid. The rows only decide whether to print, as the job
    // is given the head alone.
    if (doc_.IsReadOnlyFlag()) {
      CIndicatorRecord reader;
      if (reader.QueryDocumentRows(head.LB, head.DH, rows, *db) <= 0) return;
    } else {
      if (!doc_.CheckHead()) return;
      std::string errors;
      doc_.GatherRows(errors, rows);
      if (rows.empty()) return;
    }
    CIndicatorPrintJob job(*db);
    job.AddDocument(head);
    outcome = job.Print(request);
  });
  return outcome;
}
