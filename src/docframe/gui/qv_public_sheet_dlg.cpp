/*
 * Builds the tabbed dialog and carries its values to the sheet object that checks them. The three
 * list pages work directly on the sheet's working definition, so their edits are in it at once.
 * The controls of the first page are only copies, read back together in SaveData and handed to
 * OnOK. The sheet must exist before any page is made, because the first page reads from it and the
 * lists keep a reference to its definition.
 */
#include "docframe/gui/qv_public_sheet_dlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "docframe/gui/properties_page_lists.h"
#include "docframe/qv_doc.h"
#include "ui/ok_cancel_row.h"
#include "ui/step_limited_spin.h"
#include "ui/valid_edit.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The most the 栏头行数 box takes as typed: two digits.
constexpr int kTypedHeadRows = 99;

// A page holding one list.
QWidget* ListPage(QWidget* list) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(list);
  return page;
}

}  // namespace

CQvPublicSheetDlg::CQvPublicSheetDlg(CQvDoc& document, const std::string& caption, QWidget* parent, int firstPage)
    : CQvDlg(852, parent), sheet_(std::make_unique<docframe::CQvPublicSheet>(document)) {
  setWindowTitle(Q(caption));
  resize(760, 420);
  pages_ = new QTabWidget(this);
  pages_->addTab(MakePageOne(), QStringLiteral("综合设置"));
  CFormDefinition& working = sheet_->Working();
  columns_ = new CColumnListCtrl(document, working, this);
  topWords_ = new CTopWordListCtrl(document, working, this);
  notes_ = new CHeadNoteListCtrl(document, working, this);
  pages_->addTab(ListPage(columns_), QStringLiteral("栏 属 性  "));
  pages_->addTab(ListPage(topWords_), QStringLiteral("栏头属性"));
  pages_->addTab(ListPage(notes_), QStringLiteral("表头表尾属性"));
  columns_->Fill();
  topWords_->Fill();
  notes_->Fill();
  connect(pages_, &QTabWidget::currentChanged, this, &CQvPublicSheetDlg::OnPageChanged);
  // An index outside the four pages is brought to the nearest one: 7 opens page 3, and -1 opens
  // page 0.
  pages_->setCurrentIndex(std::clamp(firstPage, 0, 3));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addLayout(qvui::MakeOkCancelRow(this, 1).layout);
}

CQvPublicSheetDlg::~CQvPublicSheetDlg() = default;

QWidget* CQvPublicSheetDlg::MakePageOne() {
  const CFormDefinition& working = sheet_->Working();
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  name_ = new CValidEdit(page);
  name_->setObjectName(QStringLiteral("name"));
  name_->SetMask("STRING NOT |[]'/\"\\", 200);
  name_->setText(Q(working.sFna));
  auto* kind = new QLabel(QString::number(working.nFlag), page);
  number_ = new QLineEdit(QString::number(working.nForm), page);
  number_->setObjectName(QStringLiteral("number"));
  number_->setValidator(new QIntValidator(0, 99999, number_));
  // When the number may not be edited the box is greyed but keeps its value, which SaveData still
  // reads.
  number_->setEnabled(sheet_->NumberEditable());
  // The arrows stay within the rows a head may have; a number typed beyond them stays
  // as typed, for OK to refuse with its message.
  headRows_ = new CStepLimitedSpin(page);
  headRows_->setObjectName(QStringLiteral("headRows"));
  // setValue clamps to this range, so it is wider than the step limits; a stored value beyond
  // those limits can then still be shown.
  headRows_->setRange(0, kTypedHeadRows);
  headRows_->SetStepLimits(1, docframe::CQvPublicSheet::kMostHeadRows);
  headRows_->setValue(working.nTopNum);
  mark_ = new QCheckBox(QStringLiteral("打印输出时单页求和"), page);
  mark_->setChecked(working.marked);
  form->addRow(QStringLiteral("标题名称："), name_);
  form->addRow(QStringLiteral("模 板 号："), kind);
  form->addRow(QStringLiteral("序    号："), number_);
  form->addRow(QStringLiteral("栏头行数："), headRows_);
  form->addRow(QString(), mark_);
  return page;
}

void CQvPublicSheetDlg::OnPageChanged(int page) {
  // The arrows cannot go below the deepest block.
  if (page == 0) headRows_->SetStepLimits(sheet_->LeastHeadRows(), docframe::CQvPublicSheet::kMostHeadRows);
}

bool CQvPublicSheetDlg::SaveData() {
  docframe::SheetPageOne page;
  page.name = name_->text().toStdString();
  // An empty box gives 0, as toInt does for text that is no number.
  page.number = number_->text().toInt();
  // Passed on as text, not as a number, so the sheet judges what was typed.
  page.headRows = headRows_->cleanText().toStdString();
  page.mark = mark_->isChecked();
  docframe::SheetFocus focus = docframe::SheetFocus::None;
  // Only the Closed verdict lets the dialog close. With any other verdict, focus tells which
  // control to return to.
  if (sheet_->OnOK(page, &focus) == docframe::SheetVerdict::Closed) return true;
  QWidget* control = nullptr;
  if (focus == docframe::SheetFocus::Name) control = name_;
  if (focus == docframe::SheetFocus::Number) control = number_;
  if (focus == docframe::SheetFocus::HeadRows) control = headRows_;
  if (control != nullptr) {
    // The controls that can be named are all on the first page, so that page is brought up before
    // the focus is set. With no control named, the current page stays.
    pages_->setCurrentIndex(0);
    control->setFocus();
  }
  return false;
}
