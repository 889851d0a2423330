#include "treasury/gui/ys_bk_child_frm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QSplitter>

#include "docframe/gui/form_frame_host.h"
#include "docframe/gui/grid_widget.h"
#include "treasury/gui/ys_bk_frm_view.h"
#include "treasury/gui/ys_bk_list_view.h"
#include "treasury/ys_bk_doc.h"
#include "ui/guarded.h"

namespace {

constexpr int kReloadCommand = 43112;

// The client area of the program's main window; (0, 0) without one.
QSize MainClientSize() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(w)) {
      if (QWidget* central = main->centralWidget()) return central->size();
      return main->size();
    }
  return {};
}

}  // namespace

CYsBkChildFrm::CYsBkChildFrm(CYsBkDoc& document, CForthView* view, QWidget* parent)
    : CFormChildFrm(document, view, parent), card_(&document) {
  // The document's own card view stays hidden: the form shows the card.
  Grid()->hide();
  panes_ = new QSplitter(Qt::Horizontal);
  panes_->setChildrenCollapsible(false);
  list_ = new CYsBkListView(document, panes_);
  form_ = new CYsBkFrmView(document, panes_);
  panes_->addWidget(list_);
  panes_->addWidget(form_);
  panes_->setStretchFactor(1, 1);
  list_->SetForm(form_);
  form_->SetList(list_);
  SetSecondPane(panes_, Qt::Horizontal);
  const QSize client = MainClientSize();
  const int w = client.width() > 0 ? client.width() : 1200;
  const int h = client.height() > 0 ? client.height() : 800;
  panes_->setSizes({w / 6, 5 * w / 6});
  // The card page follows the main window, as the card was drawn for it.
  CCardPage& page = document.CardPage();
  page.screenWidth = w * 5 / 6 - 15;
  page.screenHeight = h * 9 / 10;

  document.onSave = [this] { return form_->SaveSlip(); };
  document.onExchange = [this] { form_->ExchangeSlip(true); };
  document.onListMenu = [this](int x, int y) { list_->PopUpMenu(QPoint(x, y)); };
  document.onViewsReady = [this] { FillPanes(); };
  // The edit controls keep their editing keys.
  for (QWidget* child : form_->Form()->findChildren<QWidget*>()) child->installEventFilter(this);
}

void CYsBkChildFrm::FillPanes() {
  list_->OnInitialUpdate();
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  AddListExtendedStyle(list_, kListGridLines | kListFullRowSelect);
  form_->InitialUpdate();
  form_->setFocus();
}

bool CYsBkChildFrm::IsEditKey(int key, Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (key == Qt::Key_Delete && mods == Qt::NoModifier) return true;
  if (mods == Qt::ControlModifier)
    return key == Qt::Key_X || key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_Z || key == Qt::Key_Insert;
  return mods == Qt::ShiftModifier && key == Qt::Key_Insert;
}

bool CYsBkChildFrm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsEditKey(key->key(), key->modifiers())) {
      // Accepting the override sends the key to the control, not to the window's commands.
      event->accept();
      return true;
    }
  }
  return CFormChildFrm::eventFilter(watched, event);
}

bool CYsBkChildFrm::TakesCommand(int commandId) const {
  if (Document() == nullptr) return false;
  return docframe::IsOneOf(commandId, {57604, qvprint::kPrintCommand, qvprint::kPrintDirectCommand, 57609, 43400, 43408,
                                       57605, 43002, 43007, qvtreasury::kCmdPrintOnSave, 43201, kReloadCommand}) ||
         CFormChildFrm::TakesCommand(commandId);
}

bool CYsBkChildFrm::OnCommand(int commandId) {
  if (Document() == nullptr) return false;
  switch (commandId) {
    case 57604: return true;  // a card is not saved as a file
    case qvprint::kPrintCommand:
    case qvprint::kPrintDirectCommand:
    case 57609:
    case 43400:
    case 43408:
    case 57605:
    case 43002: return form_->RunCommand(commandId);
    case 43007:
      if (list_->IsCommandEnabled(commandId)) qvui::Guarded([this] { list_->OnDelete(); });
      return true;
    case qvtreasury::kCmdPrintOnSave:
      card_->TogglePrintOnSave();
      return true;
    case 43201:  // F2: the chooser of the code field that has the focus
      qvui::Guarded([this] { (void)form_->PickFor(QApplication::focusWidget()); });
      return true;
    case kReloadCommand: {
      // 重新读取: unsaved changes are asked about first (取消 keeps the card as it is);
      // then the slip chosen in the list is read again, a new slip as it was made.
      bool go = false;
      qvui::Guarded([this, &go] { go = card_->SaveModified(); });
      if (go) qvui::Guarded([this] { list_->LoadSelectedSlip(); });
      return true;
    }
    default: return CFormChildFrm::OnCommand(commandId);
  }
}

void qvtreasury::gui::InstallSlipCardWindows() {
  CFormFrameHost::InstallFrameClass("CYsBkChildFrm", [](CQvDoc& document, CForthView* view) -> CFormChildFrm* {
    auto* card = dynamic_cast<CYsBkDoc*>(&document);
    if (card == nullptr) return new CFormChildFrm(document, view);
    return new CYsBkChildFrm(*card, view);
  });
}
