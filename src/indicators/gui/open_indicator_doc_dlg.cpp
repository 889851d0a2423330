/*
 * Lets the user choose indicator documents from a filtered list, and delete, review or print them
 * there. The dialog's request holds both the starting filters and the result, and the list reads
 * it for its columns, rows and permitted commands. Each filter change runs LoadList, which notes
 * the selection, reads the controls into the request and reloads the rows. On opening, the filters
 * come first, then the columns, the check boxes and the rows, since each later step relies on the
 * request or the columns being ready. At OK the selected numbers go into the request.
 */
#include "indicators/gui/open_indicator_doc_dlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/voucher_rules.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/budget_account_item.h"
#include "indicators/doc_number_words.h"
#include "indicators/indicator_print_job.h"
#include "indicators/yszb_kinds.h"
#include "indicators/yszb_open_list.h"
#include "shell/qv_app.h"
#include "ui/guarded.h"
#include "ui/list_menus.h"
#include "ui/ok_cancel_row.h"
#include "ui/program_icons.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Fills a combo with an empty entry and the items; selects the entry whose text (or
// first word) is `current`, else the empty one. Returns whether `current` was found.
bool FillCombo(QComboBox* combo, const std::vector<std::string>& items, const std::string& current, bool byFirstWord) {
  combo->clear();
  combo->addItem(QString());
  // 0 is the empty entry and also means "not found", since real items start at position 1; the
  // first match wins.
  int found = 0;
  for (const std::string& item : items) {
    combo->addItem(Q(item));
    // With byFirstWord, "03 月" is compared as "03", so a stored code matches an entry that has a
    // name after it.
    const std::string key = byFirstWord ? CutAtBlank(TrimChars(item, " ")) : item;
    if (!current.empty() && key == current && found == 0) found = combo->count() - 1;
  }
  combo->setCurrentIndex(found);
  // An empty `current` counts as found, so callers drop only a filter that was asked for and is
  // not in the list.
  return found != 0 || current.empty();
}

}  // namespace

// ---- the list --------------------------------------------------------------------------------

CIndicatorDocListCtrl::CIndicatorDocListCtrl(CQvDatabase& db, COpenIndicatorDocDlg& dialog, QWidget* parent)
    : CQvListCtrl(parent), db_(db), dialog_(dialog) {
  setObjectName(QStringLiteral("1003"));
}

// Widths and heads must stay in step, and the optional columns must come in the same order and
// under the same conditions as the texts in Reload.
void CIndicatorDocListCtrl::SetUpColumns() {
  const qvind::IndicatorOpenRequest& r = dialog_.Request();
  std::vector<int> widths{80};  // the handling number after the row's icon
  std::vector<std::string> heads{"单号"};
  if (r.extended) {
    widths.push_back(110);
    heads.emplace_back("文号");
  }
  // The summary gives up some room for the optional columns: with both of them it is 375 - 90 - 70
  // = 215 wide.
  widths.push_back(375 - (r.extended ? 90 : 0) - (r.undistributed ? 70 : 0));
  heads.emplace_back("摘要");
  undistributedColumn_ = -1;
  if (r.undistributed) {
    // Taken before the head is added, so it is the new column's own index: 2 normally, 3 when the
    // document number is shown too.
    undistributedColumn_ = static_cast<int>(heads.size());
    widths.push_back(110);
    heads.emplace_back("未分配数");
  }
  if (r.twoOperators) {
    widths.insert(widths.end(), {50, 50});
    heads.insert(heads.end(), {"制作1", "制作2"});
  } else {
    widths.push_back(50);
    heads.emplace_back("制作");
  }
  widths.push_back(50);
  heads.emplace_back("复核");
  Init();
  InsertColumns(widths, heads);
  LoadIcons();
  setRootIsDecorated(false);
  setAllColumnsShowFocus(true);
}

// Reads the rows afresh with the request's present filters, then selects the given numbers.
void CIndicatorDocListCtrl::Reload(const std::vector<std::string>& select) {
  clear();
  // The three operator lists run parallel to the rows and must be emptied with them;
  // IsCommandAllowed uses the row number as index into each.
  makers_.clear();
  seconds_.clear();
  reviewers_.clear();
  const qvind::IndicatorOpenRequest& r = dialog_.Request();
  for (const CIndicatorRecord& h : qvind::LoadOpenList(r, db_)) {
    std::vector<std::string> texts{h.DH};
    if (r.extended) texts.push_back(h.FormatDocumentNumber(-1));
    texts.push_back(h.Mry);
    if (r.undistributed) texts.push_back(FormatString("%.2f", h.MY));
    texts.push_back(h.OPNO0);
    if (r.twoOperators) texts.push_back(h.OPNO1);
    texts.push_back(h.OPNO2);
    // Icon 0 marks an unreviewed row and 1 a reviewed one, told by whether a reviewer is entered.
    AppendRow(texts, h.OPNO2.empty() ? 0 : 1);
    makers_.push_back(h.OPNO0);
    seconds_.push_back(h.OPNO1);
    reviewers_.push_back(h.OPNO2);
  }
  SelectItemsByTexts(select);
}

std::vector<std::string> CIndicatorDocListCtrl::SelectedNumbers() {
  std::vector<std::string> texts;
  GetSelectedTexts(texts);
  return texts;
}

void CIndicatorDocListCtrl::CustomizeContextMenu(QMenu* menu) {
  const qvind::IndicatorOpenRequest& r = dialog_.Request();
  // The new entries are placed by the cut entry, so that one can be removed only afterwards, in
  // the loop below.
  qvui::InsertMenuCommand(menu, qvind::kListCut, qvind::kListReview, QStringLiteral("复核"));
  qvui::InsertMenuCommand(menu, qvind::kListCut, qvind::kListCancelReview,
                          r.twoOperators ? QStringLiteral("取消复核或操作二") : QStringLiteral("取消复核"));
  qvui::InsertMenuSeparator(menu, qvind::kListCut);
  if (r.overlayPrint) {
    qvui::InsertMenuCommand(menu, qvind::kListCut, qvind::kListOverlayPrint, QStringLiteral("套打指标文书"));
    qvui::InsertMenuSeparator(menu, qvind::kListCut);
  }
  // actions() returns a list of its own, so removing entries from the menu does not disturb the
  // loop.
  for (QAction* action : menu->actions()) {
    const int id = action->data().toInt();
    if (id == qvind::kListCut || id == qvind::kListCopy || id == qvind::kListPaste || id == qvind::kListNew ||
        id == qvind::kListModify)
      menu->removeAction(action);
  }
}

bool CIndicatorDocListCtrl::IsCommandAllowed(int commandId) {
  // Collects each selected row with its operators. This holds only while the rows stay in the
  // order Reload added them. The second operator is known here even when no column shows it.
  std::vector<qvind::OpenListRow> rows;
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (topLevelItem(i)->isSelected())
      rows.push_back({topLevelItem(i)->text(0).toStdString(), makers_[static_cast<std::size_t>(i)],
                      seconds_[static_cast<std::size_t>(i)], reviewers_[static_cast<std::size_t>(i)]});
  const qvind::IndicatorOpenRequest& r = dialog_.Request();
  // The right for this kind of document and the right to review are passed separately, so the rule
  // can weigh them per command.
  return qvind::IsOpenListCommandAllowed(commandId, rows, r, qvacc::SignedInOperator(),
                                         HasModuleRight(qvind::kIndicatorModule, r.rightCode),
                                         HasModuleRight(qvind::kIndicatorModule, qvind::kReviewRight));
}

// Without the amount column undistributedColumn_ is -1, which no real column equals.
int CIndicatorDocListCtrl::GetColumnFormat(int column) { return column == undistributedColumn_ ? 1 : 0; }

// The order counts: Reload gives unreviewed rows 0 and reviewed rows 1.
void CIndicatorDocListCtrl::GetIconIds(std::vector<int>& ids) { ids = {655, kReviewedIconId}; }

QIcon CIndicatorDocListCtrl::IconOf(int id) {
  return id == kReviewedIconId ? qvui::ReviewedIcon() : CQvListCtrl::IconOf(id);
}

// Opens nothing itself: it accepts the dialog, and the chosen numbers travel in the request.
void CIndicatorDocListCtrl::OnOpen() {
  if (IsCommandEnabled(qvind::kListOpen)) dialog_.accept();
}

void CIndicatorDocListCtrl::OnDelete() {
  // The numbers DeleteListed returns are selected again after the reload.
  const std::vector<std::string> kept = qvind::DeleteListed(SelectedNumbers(), db_);
  Reload(kept);
}

void CIndicatorDocListCtrl::OnOverlayPrint() {
  const std::vector<std::string> numbers = SelectedNumbers();
  // The job is created inside the guarded call as well. The lambda holds the numbers by reference,
  // so it must have run before this method returns.
  qvui::Guarded([this, &numbers] {
    CIndicatorPrintJob job(db_);
    (void)job.PrintDocuments(numbers);
  });
}

void CIndicatorDocListCtrl::OnReview(bool cancel) {
  const std::vector<std::string> changed = qvind::ReviewListed(SelectedNumbers(), cancel, db_);
  // The reload applies the current filters, so a document whose review state has just changed may
  // drop out of the list.
  Reload(changed);
}

bool CIndicatorDocListCtrl::OnCommand(int commandId) {
  switch (commandId) {
    case qvind::kListReview:
      OnReview(false);
      return true;
    case qvind::kListCancelReview:
      OnReview(true);
      return true;
    case qvind::kListOverlayPrint:
      OnOverlayPrint();
      return true;
    default:
      // Everything else has to go on to the base class, or the list's standard commands would stop
      // working.
      return CQvListCtrl::OnCommand(commandId);
  }
}

// ---- the dialog --------------------------------------------------------------------------------

COpenIndicatorDocDlg::COpenIndicatorDocDlg(CQvDatabase& db, const qvind::IndicatorOpenRequest& request,
                                           QWidget* parent)
    : CQvDlg(request.extended ? 925 : 924, parent), db_(db), request_(request) {
  setWindowTitle(Q("打开" + request.title));
  // The list keeps a reference to this dialog, which is still being built; its request is first
  // read in SetUpColumns.
  list_ = new CIndicatorDocListCtrl(db, *this, this);
  category_ = new QComboBox(this);
  category_->setObjectName(QStringLiteral("1004"));
  unreviewed_ = new QCheckBox(QStringLiteral("未核"), this);
  unreviewed_->setObjectName(QStringLiteral("1005"));
  reviewed_ = new QCheckBox(QStringLiteral("已核"), this);
  reviewed_->setObjectName(QStringLiteral("1006"));

  auto* filters = new QGridLayout;
  auto addLabelled = [&](int row, int col, const QString& text, QWidget* w) {
    auto* label = new QLabel(text, this);
    label->setBuddy(w);
    filters->addWidget(label, row, col);
    filters->addWidget(w, row, col + 1);
  };
  addLabelled(0, 0, QStringLiteral("&L.类别："), category_);
  if (request.extended) {
    department_ = new QComboBox(this);
    department_->setObjectName(QStringLiteral("1007"));
    word_ = new QComboBox(this);
    word_->setObjectName(QStringLiteral("1008"));
    month_ = new QComboBox(this);
    month_->setObjectName(QStringLiteral("1009"));
    addLabelled(0, 2, QStringLiteral("&B.业务部门："), department_);
    addLabelled(1, 0, QStringLiteral("&W.文号："), word_);
    addLabelled(1, 2, QStringLiteral("&T.月份："), month_);
    const bool on = request.filters;
    // With the request's filters off, the extended form shows all four lists but locks them, the
    // category included. In the plain form the category list stays enabled.
    for (QComboBox* c : {category_, department_, word_, month_}) c->setEnabled(on);
  }
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(unreviewed_);
  boxes->addWidget(reviewed_);
  boxes->addStretch(1);
  filters->addLayout(boxes, 2, 0, 1, 4);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filters);
  layout->addWidget(list_, 1);
  const qvui::OkCancelRow row = qvui::MakeOkCancelRow(this, 1);
  row.ok->setText(QStringLiteral("&O.打开"));
  row.ok->setDefault(true);
  layout->addLayout(row.layout);
  filters->setColumnStretch(1, 1);
  filters->setColumnStretch(3, 1);
  resize(660, 380);

  // activated and clicked come only from the user, so filling the controls in code does not reload
  // the list.
  connect(category_, QOverload<int>::of(&QComboBox::activated), this, [this] { LoadList(); });
  connect(unreviewed_, &QCheckBox::clicked, this, [this] { LoadList(); });
  connect(reviewed_, &QCheckBox::clicked, this, [this] { LoadList(); });
  for (QComboBox* c : {department_, word_, month_})
    if (c != nullptr) connect(c, QOverload<int>::of(&QComboBox::activated), this, [this] { LoadList(); });
}

void COpenIndicatorDocDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  // First, because it may clear a department or word in the request, and Reload below filters by
  // what is left.
  InitFilters();
  list_->SetUpColumns();
  DataExchange(false);
  list_->Reload(request_.handlingNumbers);
}

void COpenIndicatorDocDlg::InitFilters() {
  category_->clear();
  for (const std::string& entry : qvind::CategoryEntries(request_.extended)) category_->addItem(Q(entry));
  // Keeps a passed position within 0 to 3; without filters the first entry is shown.
  category_->setCurrentIndex(request_.filters ? std::clamp(request_.categoryIndex, 0, 3) : 0);
  if (!request_.extended) return;
  std::vector<std::string> items;
  qvind::FillDepartmentCombo(items, db_);
  // The list items begin with the code without its group digit: "80102" is looked up as "0102".
  const std::string department = request_.department.size() > 1 ? request_.department.substr(1) : std::string();
  // A department that is not in the list is dropped from the request; otherwise the rows would be
  // filtered by something the box does not show. The word below is treated alike.
  if (!FillCombo(department_, items, department, true)) request_.department.clear();
  qvind::FillDocNumberWordCombo(items, db_);
  if (!FillCombo(word_, items, request_.word, false)) request_.word.clear();
  // The months are appended by hand, so the number words must be gone first.
  items.clear();
  for (int m = 1; m <= 12; ++m) items.push_back(IntToFixedText(m, 2) + " 月");
  FillCombo(month_, items, request_.month, true);
}

bool COpenIndicatorDocDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    // No selection (-1) is stored as 0, the first entry.
    if (request_.filters) request_.categoryIndex = std::max(0, category_->currentIndex());
    request_.unreviewed = unreviewed_->isChecked() ? 1 : 0;
    request_.reviewed = reviewed_->isChecked() ? 1 : 0;
    // With the filters locked, the request keeps the department, word and month the caller passed.
    if (request_.extended && request_.filters) {
      request_.department = qvind::DepartmentFilterOf(department_->currentText().toStdString());
      // Position 0 is the empty entry and stands for no word filter.
      request_.word = word_->currentIndex() > 0 ? word_->currentText().toStdString() : std::string();
      request_.month = qvind::MonthFilterOf(month_->currentText().toStdString());
    }
  } else {
    // Only the two boxes are written back here; InitFilters has already set the lists.
    unreviewed_->setChecked(request_.unreviewed != 0);
    reviewed_->setChecked(request_.reviewed != 0);
  }
  return true;
}

void COpenIndicatorDocDlg::LoadList() {
  // Must be read before Reload, which clears the rows and the selection with them.
  const std::vector<std::string> selected = list_->SelectedNumbers();
  DataExchange(true);
  list_->Reload(selected);
}

bool COpenIndicatorDocDlg::SaveData() {
  DataExchange(true);
  // When TakeSelection refuses, the dialog stays open and the focus moves to the list, where a
  // choice can be made.
  if (qvind::TakeSelection(list_->SelectedNumbers(), request_)) return true;
  list_->setFocus();
  return false;
}
