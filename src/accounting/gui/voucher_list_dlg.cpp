/*
 * Lists the vouchers that match a filter and lets the user open, review, delete, copy and paste
 * them. Combos and check boxes change filter_, and RefreshAll loads the matching heads, refills
 * the list and restores a selection by voucher key. List commands take their keys from
 * SelectedKeys(), run the operation and refresh afterwards. Filter and selection are kept in the
 * document's remembered conditions, from which the dialog starts and to which it writes on
 * closing. InstallVoucherWindows hooks this dialog and related windows into the accounting code.
 */
#include "accounting/gui/voucher_list_dlg.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/gui/account_chart_dlg.h"
#include "accounting/gui/entry_template_setup_dlg.h"
#include "accounting/gui/voucher_child_frm.h"
#include "accounting/entry_template_edit_logic.h"
#include "accounting/voucher_line_sources.h"
#include "docframe/gui/form_frame_host.h"
#include "shell/gui/qv_main_frm.h"
#include "accounting/voucher_class.h"
#include "accounting/voucher_keys.h"
#include "accounting/voucher_rules.h"
#include "accounting/voucher_view.h"
#include "accounting/zw_data_type.h"
#include "docframe/module_api.h"
#include "foundation/db/qv_database.h"
#include "foundation/lists/list_clipboard.h"
#include "foundation/lists/list_commands.h"
#include "shell/qv_app.h"
#include "shell/qv_operator.h"
#include "ui/guarded.h"
#include "ui/ok_cancel_row.h"
#include "ui/progress_dlg.h"
#include "ui/qv_list_view.h"

using qvacc::ListFlag;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Turns "20240315" into "2024.03.15"; a text that is not 8 characters long comes back unchanged.
std::string DateText(const std::string& t) {
  return t.size() == 8 ? t.substr(0, 4) + "." + t.substr(4, 2) + "." + t.substr(6, 2) : t;
}

// The busy cursor for the lifetime of a run.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  // Qt keeps override cursors on a stack, so each set needs exactly one restore; a copy would
  // restore twice.
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// Review and cancel show their box only for more than 3 vouchers; a paste always.
constexpr std::size_t kReviewProgressThreshold = 3;
// With 0 the box appears from the first voucher on, as Step leaves early only for count <=
// threshold.
constexpr std::size_t kPasteProgressThreshold = 0;

}  // namespace

// ==== progress =============================================================================

CVoucherRunProgress::CVoucherRunProgress(std::size_t threshold, QWidget* parent)
    : threshold_(threshold), parent_(parent) {}

// Also runs when an exception leaves the operation, so the box does not stay on screen.
CVoucherRunProgress::~CVoucherRunProgress() {
  if (box_) box_->Hide();
}

// Creates the box on the first step that needs it: with a threshold of 3, a run of 3 vouchers
// shows none and a run of 4 does. The box counts its own steps, so index is not needed.
void CVoucherRunProgress::Step(std::size_t index, std::size_t count) {
  if (count <= threshold_) return;
  if (!box_) {
    auto box = std::make_unique<CProgressDlg>(parent_);
    // The cap at 2^30 keeps the count within int. If Create fails, box_ stays empty, the run goes
    // on without a box and the next step tries again.
    if (!box->Create(static_cast<int>(std::min<std::size_t>(count, 1 << 30)))) return;
    box->Restart();
    box_ = std::move(box);
  }
  (void)index;
  box_->Step();
}

// ==== list =================================================================================

CVoucherListCtrl::CVoucherListCtrl(CVoucherListDlg& owner, QWidget* parent) : CQvListCtrl(parent), owner_(owner) {}

std::string CVoucherListCtrl::GetDatabaseName() { return owner_.Database().GetName(); }

// Besides the menu state, the handlers below and SaveData ask this before they act. The dialog's
// summary mode matters too: it needs another right for opening and rules out deleting.
bool CVoucherListCtrl::IsCommandAllowed(int commandId) {
  const int module = CZwDataType::kModuleId;
  switch (commandId) {
    case qvlist::kCmdOpen:
      return owner_.IsSummary() ? HasModuleRight(module, "15")
                                : HasModuleRight(module, "14") || HasModuleRight(module, "16");
    case qvlist::kCmdDelete: return HasModuleRight(module, "16") && !owner_.IsSummary();
    case qvlist::kCmdPaste: return HasModuleRight(module, "16");
    case kCmdReview: return HasModuleRight(module, "17");
    case kCmdCancelReview: return HasModuleRight(module, "18");
    default: return true;
  }
}

// Adds the review, cancel and refresh entries and removes cut, new and modify. The cut entry marks
// the place for the new ones, so it must still be in the menu when they are inserted and is
// removed only at the end.
void CVoucherListCtrl::CustomizeContextMenu(QMenu* menu) {
  QAction* cut = nullptr;
  QAction* selectAll = nullptr;
  for (QAction* a : menu->actions()) {
    const int id = a->data().toInt();
    if (id == qvlist::kCmdCut) cut = a;
    if (id == 57642) selectAll = a;
  }
  auto add = [menu](QAction* before, int id, const char* text) {
    auto* a = new QAction(QString::fromUtf8(text), menu);
    // The command number travels in the action's data, the same place from which the loops here
    // read the ids of existing entries.
    a->setData(id);
    menu->insertAction(before, a);
  };
  add(cut, kCmdReview, "复核登账");
  add(cut, kCmdCancelReview, "取消复核");
  menu->insertSeparator(cut);
  add(selectAll, kCmdRefresh, "刷新");
  // actions() returns a list by value, so entries can be removed from the menu during the loop.
  for (QAction* a : menu->actions()) {
    const int id = a->data().toInt();
    if (id == qvlist::kCmdCut || id == qvlist::kCmdNew || id == qvlist::kCmdModify) menu->removeAction(a);
  }
}

bool CVoucherListCtrl::OnCommand(int commandId) {
  switch (commandId) {
    case kCmdRefresh: owner_.RefreshAll(owner_.SelectedKeys()); return true;
    case kCmdReview:
    case kCmdCancelReview: {
      if (!IsCommandAllowed(commandId)) return true;
      // Taken before the run, because the refresh clears the list; the same vouchers are selected
      // again afterwards.
      const std::vector<qvacc::VoucherKey> keys = owner_.SelectedKeys();
      if (keys.empty()) return true;
      qvui::Guarded([&] {
        // The box is gone before the list is filled again, also after an error.
        auto run = [&] {
          BusyCursor busy;
          CVoucherRunProgress progress(kReviewProgressThreshold, &owner_);
          (void)qvacc::ReviewVoucherKeys(keys, commandId == kCmdCancelReview, owner_.Database(), progress.AsStep());
        };
        try {
          run();
        } catch (...) {
          // Refreshes before passing the error on to Guarded, so the list already shows the
          // current state of the vouchers when the message appears.
          owner_.RefreshAll(keys);
          throw;
        }
      });
      owner_.RefreshAll(keys);
      return true;
    }
    default: return CQvListCtrl::OnCommand(commandId);
  }
}

// Opening a row counts as confirming the dialog, so it passes through the same checks in SaveData.
void CVoucherListCtrl::OnOpen() { owner_.accept(); }

void CVoucherListCtrl::OnDelete() {
  if (!IsCommandAllowed(qvlist::kCmdDelete)) return;
  const std::vector<qvacc::VoucherKey> keys = owner_.SelectedKeys();
  qvui::Guarded([&] {
    try {
      (void)qvacc::DeleteVoucherKeys(keys, owner_.Database());
    } catch (...) {
      // As with a review, the list is reloaded before the error is reported, since some vouchers
      // may already be gone.
      owner_.RefreshAll();
      throw;
    }
  });
  owner_.RefreshAll();
}

void CVoucherListCtrl::Copy() { (void)qvacc::CopyVoucherKeys(owner_.SelectedKeys(), owner_.Database()); }

void CVoucherListCtrl::Paste() {
  if (!IsCommandAllowed(qvlist::kCmdPaste)) return;
  // Stays empty if the paste throws, so the last refresh then selects nothing.
  std::vector<qvacc::VoucherKey> pasted;
  qvui::Guarded([&] {
    auto run = [&] {
      CVoucherRunProgress progress(kPasteProgressThreshold, &owner_);
      // The month of the current filter goes along as the month for the paste.
      pasted = qvacc::PasteVoucherKeys(owner_.Database(), owner_.Filter().month, progress.AsStep());
    };
    try {
      run();
    } catch (...) {
      owner_.RefreshAll();
      throw;
    }
  });
  owner_.RefreshAll(pasted);
}

// ==== dialog ===============================================================================

CVoucherListDlg::CVoucherListDlg(CQvDoc& document, bool summary, QWidget* parent)
    : CQvDlg(kDialogId, parent), document_(document), summary_(summary) {
  setWindowTitle(QStringLiteral("记账凭证"));
  // The filter is restored before any control exists; OnInitDialog later sets the controls from
  // it.
  filter_ = qvacc::FilterFromConditions(document_.RememberedConditions());
  list_ = new CVoucherListCtrl(*this, this);
  month_ = new QComboBox(this);
  class_ = new QComboBox(this);
  maker_ = new QComboBox(this);
  reviewer_ = new QComboBox(this);
  const char* flagTexts[] = {"&H.可复核", "&Q.可取消复核", "&W.未复核凭证", "&Y.已复核凭证"};
  for (int i = 0; i < 4; ++i) {
    flags_[i] = new QCheckBox(QString::fromUtf8(flagTexts[i]), this);
    // The index i is cast to ListFlag, so the captions, flags_ and the on[] arrays must keep the
    // order of that enum. The clicked signal is not sent by setChecked, so OnFlagClicked can set
    // all the boxes without calling itself.
    connect(flags_[i], &QCheckBox::clicked, this, [this, i] { OnFlagClicked(static_cast<ListFlag>(i)); });
  }
  for (QComboBox* combo : {month_, class_, maker_, reviewer_})
    connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this] {
      // The old filter is kept for comparison, so choosing the same entry again does not reload
      // the list. Refilling the combos in code does not send activated and so does not lead here.
      const qvacc::VoucherListFilter old = filter_;
      TakeCombos();
      if (!(old == filter_)) RefreshAll(SelectedKeys());
    });
  auto* filters = new QGridLayout;
  filters->addWidget(new QLabel(QStringLiteral("月份"), this), 0, 0);
  filters->addWidget(month_, 0, 1);
  filters->addWidget(new QLabel(QStringLiteral("类别"), this), 0, 2);
  filters->addWidget(class_, 0, 3);
  filters->addWidget(new QLabel(QStringLiteral("制作员"), this), 1, 0);
  filters->addWidget(maker_, 1, 1);
  filters->addWidget(new QLabel(QStringLiteral("复核员"), this), 1, 2);
  filters->addWidget(reviewer_, 1, 3);
  auto* boxes = new QHBoxLayout;
  for (QCheckBox* b : flags_) boxes->addWidget(b);
  auto* open = new QPushButton(QStringLiteral("打开(&S)"), this);
  auto* close = new QPushButton(QStringLiteral("关闭(&X)"), this);
  SetOkButton(open);
  connect(close, &QPushButton::clicked, this, &CVoucherListDlg::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(open);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filters);
  layout->addLayout(boxes);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  resize(560, 420);
}

// The document must have a database, as the pointer is used without a test.
CQvDatabase& CVoucherListDlg::Database() const { return *document_.GetDatabase(); }

void CVoucherListDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  list_->Init();
  AddListExtendedStyle(list_, kListGridLines | kListFullRowSelect);
  list_->InsertColumns({90, 100, 65, 65, 50, 70}, {"凭证号", "制作日期", "制作员", "复核员", "附件", "取数标志"});
  month_->addItem(QString());
  for (int m = 1; m <= 12; ++m) month_->addItem(QString::asprintf("%02d", m));
  // Item 0 is blank and item m is month m, so "03" stands at index 3 and a month number can serve
  // as the index.
  month_->setCurrentIndex(qvacc::MonthNumber(filter_.month));
  for (int i = 0; i < 4; ++i) {
    const bool on[] = {filter_.reviewable, filter_.cancellable, filter_.unreviewed, filter_.reviewed};
    flags_[i]->setChecked(on[i]);
  }
  const std::vector<std::string>& c = document_.RememberedConditions();
  // Entry 8 holds the keys that StoreConditions saved, so the earlier selection returns. A shorter
  // list of conditions gives an empty selection. This call comes last because it needs the columns
  // to be in place.
  RefreshAll(qvacc::SplitVoucherKeys(c.size() > 8 ? c[8] : std::string()));
}

// Rebuilds the class and operator lists from the database on each refresh; what is chosen comes
// from filter_, not from the old combo state.
void CVoucherListDlg::FillCombos() {
  class_->clear();
  class_->addItem(QString());
  std::vector<CCodeNamePair> classes;
  qvacc::LoadVoucherClasses(classes, Database());
  for (const auto& p : classes) class_->addItem(Q(p.code));
  // findText gives -1 for a class that is not listed, which becomes 0, the blank item. filter_
  // keeps its value until the next TakeCombos.
  class_->setCurrentIndex(std::max(0, class_->findText(Q(filter_.voucherClass))));
  std::vector<CQvOperator> operators;
  ListOperators(operators, &Database(), false);
  for (auto [combo, chosen] : {std::pair{maker_, filter_.maker}, std::pair{reviewer_, filter_.reviewer}}) {
    combo->clear();
    combo->addItem(QString());
    int selected = 0;
    for (const CQvOperator& op : operators) {
      // Number and name are joined as in "001_Name"; TakeCombos depends on the number standing
      // first.
      combo->addItem(Q(op.m_sOpno + "_" + op.m_sName));
      // The item was just added, so its index is count() - 1.
      if (!chosen.empty() && op.m_sOpno == chosen) selected = combo->count() - 1;
    }
    combo->setCurrentIndex(selected);
  }
}

void CVoucherListDlg::TakeCombos() {
  filter_.month = month_->currentIndex() > 0 ? month_->currentText().toStdString() : std::string();
  filter_.voucherClass = class_->currentText().toStdString();
  // Takes the operator number back out of the item text: "001_Name" gives "001". This needs
  // numbers of exactly three characters; the blank item gives an empty text, which means no filter
  // by operator.
  filter_.maker = maker_->currentText().toStdString().substr(0, 3);
  filter_.reviewer = reviewer_->currentText().toStdString().substr(0, 3);
}

void CVoucherListDlg::OnFlagClicked(ListFlag flag) {
  qvacc::SetListFlag(filter_, flag, flags_[static_cast<int>(flag)]->isChecked());
  const bool on[] = {filter_.reviewable, filter_.cancellable, filter_.unreviewed, filter_.reviewed};
  // Setting one flag may change others in the filter, so all four boxes are set again from it.
  for (int i = 0; i < 4; ++i) flags_[i]->setChecked(on[i]);
  RefreshAll(SelectedKeys());
}

// Loads the heads, refills combos and list, and selects the given keys. If the load throws, heads_
// keeps its former content and the old rows are shown again.
void CVoucherListDlg::RefreshAll(const std::vector<qvacc::VoucherKey>& select) {
  qvui::Guarded([&] {
    heads_ = qvacc::LoadVoucherList(filter_, Database());
    FillCombos();
  });
  list_->clear();
  // The first column is built as TT + "_" + CER. It must match VoucherKey::Text() for the
  // selection below and be readable by SplitVoucherKeys in SelectedKeys().
  for (const CVoucherHead& h : heads_)
    list_->AppendRow({h.TT + "_" + h.CER, DateText(h.T), h.OPP, h.OPN, std::to_string(h.PN), h.bz});
  std::vector<std::string> texts;
  for (const auto& k : select) texts.push_back(k.Text());
  list_->Logic().DeselectAll();
  list_->SelectItemsByTexts(texts);
}

std::vector<qvacc::VoucherKey> CVoucherListDlg::SelectedKeys() const {
  std::vector<qvacc::VoucherKey> keys;
  for (const std::string& t : list_->Logic().SelectedTexts()) {
    auto split = qvacc::SplitVoucherKeys(t);
    // A row text that does not give exactly one key is left out, so the result may be shorter than
    // the selection.
    if (split.size() == 1) keys.push_back(split.front());
  }
  return keys;
}

void CVoucherListDlg::StoreConditions() {
  // A reference, so the changes go straight into the document's own conditions.
  std::vector<std::string>& c = document_.RememberedConditions();
  // Makes room for the entries written below without shortening a longer list.
  if (c.size() < 11) c.resize(11);
  c[8] = qvacc::JoinVoucherKeys(SelectedKeys());
  qvacc::FilterToConditions(filter_, c);
}

bool CVoucherListDlg::SaveData() {
  // Without a selected voucher or the right to open, nothing is stored and the save is refused.
  if (SelectedKeys().empty() || !list_->IsCommandAllowed(qvlist::kCmdOpen)) return false;
  StoreConditions();
  return true;
}

// Closing without opening a voucher stores the conditions too, so the next list for this document
// starts with the same filter and selection.
void CVoucherListDlg::reject() {
  StoreConditions();
  CQvDlg::reject();
}

// Registers the windows as callbacks, so the accounting code can open them without depending on
// the dialog classes. It must run before the first such request. The lambdas capture nothing and
// so can be kept for as long as needed.
void qvacc::gui::InstallVoucherWindows() {
  CFormFrameHost::InstallFrameClass("CQvzwpzChild", [](CQvDoc& document, CForthView* view) {
    return new CQvzwpzChild(document, view);
  });
  // Only the yes or no is returned; the chosen vouchers reach the caller through the document's
  // conditions, which SaveData has filled by then.
  qvacc::InstallVoucherListDialog([](CQvDoc& document, bool summary) {
    CVoucherListDlg dlg(document, summary);
    return dlg.exec() == QDialog::Accepted;
  });
  qvacc::VoucherLineSources& sources = qvacc::InstalledLineSources();
  sources.chooseTemplate = [](CQvDatabase& db, int& number) {
    CEntryTemplateSetupDlg dlg(db, true, GetMainFrame());
    if (dlg.exec() != QDialog::Accepted) return false;
    // The parser returns an empty text on success, so any other text makes the choice count as not
    // made.
    return qvacc::ParseEntryTemplateNumber(dlg.ChosenTemplate(), number).empty();
  };
  sources.addTemplate = [](CQvDatabase& db, CEntryTemplate& proposed) {
    qvacc::TemplateDirEditLogic logic(db, proposed, true);
    CTemplateDirDlg dlg(logic, GetMainFrame());
    if (dlg.exec() != QDialog::Accepted) return false;
    // Written only after the dialog was accepted, so this line leaves the caller's template alone
    // on a cancel.
    proposed = logic.Saved();
    return true;
  };
  qvacc::InstallAccountChooser([](const std::string& start, bool pick, std::string& code) {
    CQvDatabase* db = GetYearDatabase();
    // Without an open year database there is no chart to show, and the answer is the same as for a
    // cancelled choice.
    if (db == nullptr) return false;
    qvacc::AccountChartSettings settings = qvacc::AccountChartSettings::ForCommand(false);
    settings.kind = pick ? 1 : 0;
    settings.startCode = start;
    AccountChartResult result;
    if (!CAccountChartDlg::Pick(*db, settings, pick, "", result)) return false;
    // An explicitly picked code wins; otherwise the code of the current row is returned.
    code = !result.pickedCode.empty() ? result.pickedCode : result.currentCode;
    return true;
  });
}
