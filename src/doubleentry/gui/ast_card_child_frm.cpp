/*
 * Joins the card list and the entry form in one splitter and makes them work on the same document.
 * A row selected in the list picks the card in the document, and the form then shows it; saves and
 * account changes in the form come back to refill the list. The document calls into the panes
 * through the handlers set in the constructor, among them the one that fills both panes once its
 * views are ready. Commands meant for a pane are passed on from here, and the rest go to the base
 * frame.
 */
#include "doubleentry/gui/ast_card_child_frm.h"

#include <QApplication>
#include <QSplitter>

#include "accounting/gui/account_chart_dlg.h"
#include "docframe/gui/form_frame_host.h"
#include "docframe/gui/grid_widget.h"
#include "doubleentry/ast_card_doc.h"
#include "doubleentry/gui/ast_card_frm_view.h"
#include "doubleentry/gui/ast_card_list_view.h"
#include "shell/qv_app.h"
#include "ui/guarded.h"

namespace {
constexpr int kNextPaneCommand = 57680;
}  // namespace

CAstCardChildFrm::CAstCardChildFrm(CAstCardDoc& document, CForthView* view, QWidget* parent)
    : CFormChildFrm(document, view, parent), card_(&document) {
  // The document's own card view stays hidden: the form shows the card.
  Grid()->hide();
  panes_ = new QSplitter(Qt::Horizontal);
  panes_->setChildrenCollapsible(false);
  list_ = new CAstCardListView(document, panes_);
  form_ = new CAstCardFrmView(document, panes_);
  panes_->addWidget(list_);
  panes_->addWidget(form_);
  panes_->setStretchFactor(1, 1);
  panes_->setSizes({120, 662});
  SetSecondPane(panes_, Qt::Horizontal);

  list_->onCardSelected = [this](const std::string& code) {
    if (card_ == nullptr) return;
    card_->SelectCard(code);
    form_->ShowCard();
  };
  // The refill selects the current card without reporting it, so the form is not loaded again
  // after its own save.
  form_->onListChanged = [this](const std::string&) { list_->Reload(); };
  form_->onAccountChanged = [this] {
    list_->Reload();
    if (list_->topLevelItemCount() > 0) {
      // The refill may have selected row 0 already, and selecting it again would raise no signal.
      // Clearing first makes the next line a real change, which reaches onCardSelected and loads
      // the form.
      list_->clearSelection();
      list_->topLevelItem(0)->setSelected(true);  // loads that card
    } else if (card_ != nullptr) {
      // With no rows there is no selection to report, so the card is set with an empty code and
      // the form is refreshed directly.
      card_->SelectCard(std::string());
      form_->ShowCard();
    }
  };
  document.SetSaveHandler([this] { return form_->SaveCard(); });
  // The card's context menu is the list's.
  document.SetMenuHandler([this](docframe::CommandList&, int x, int y) { list_->PopUpMenu(QPoint(x, y)); });
  document.SetViewsReadyHandler([this] { FillPanes(); });
  document.SetFormReader([this] { form_->DoDataExchange(true); });
}

// The list comes first and the form second; the focus is set last, so typing starts in the form.
void CAstCardChildFrm::FillPanes() {
  list_->OnInitialUpdate();
  form_->InitialUpdate();
  form_->setFocus();
}

// Focus on the list or on a child of it moves to the card code (1012). In every other case, also
// when nothing has the focus, it moves to the list.
void CAstCardChildFrm::OtherPane() {
  QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && (focus == list_ || list_->isAncestorOf(focus)))
    form_->Control(1012)->setFocus();
  else
    list_->setFocus();
}

bool CAstCardChildFrm::TakesCommand(int commandId) const {
  if (Document() == nullptr) return false;
  return docframe::IsOneOf(commandId, {kNextPaneCommand, kOtherPaneCommand, qvprint::kPrintCommand,
                                       qvprint::kPrintDirectCommand, 57609, 43400, 43408, 57605, 43002, 57604, 43007}) ||
         CFormChildFrm::TakesCommand(commandId);
}

bool CAstCardChildFrm::OnCommand(int commandId) {
  if (Document() == nullptr) return false;
  switch (commandId) {
    case kNextPaneCommand:
    case kOtherPaneCommand:
      OtherPane();
      return true;
    case qvprint::kPrintCommand:
    case qvprint::kPrintDirectCommand:
    case 57609:
    case 43400:
    case 43408:
    case 57605:
    case 43002:
      return form_->RunCommand(commandId);
    case 57604:  // a card is not saved as a file
      return true;
    case 43007:
      if (list_->IsCommandEnabled(commandId)) qvui::Guarded([this] { list_->OnDelete(); });
      return true;
    default:
      return CFormChildFrm::OnCommand(commandId);
  }
}

void qvde::gui::InstallAssetCardWindows() {
  CFormFrameHost::InstallFrameClass("CAstCardChildFrm", [](CQvDoc& document, CForthView* view) -> CFormChildFrm* {
    auto* cards = dynamic_cast<CAstCardDoc*>(&document);
    // A document of another class still gets a window, the plain form frame.
    if (cards == nullptr) return new CFormChildFrm(document, view);
    return new CAstCardChildFrm(*cards, view);
  });
  // A cancelled dialog or a missing year database returns false and leaves code as it was. The
  // flag leaf selects kind 1, otherwise kind 2.
  qvde::InstallAssetAccountChooser([](const std::string& start, bool leaf, std::string& code) {
    CQvDatabase* db = GetYearDatabase();
    if (db == nullptr) return false;
    qvacc::AccountChartSettings settings = qvacc::AccountChartSettings::ForCommand(false);
    settings.kind = leaf ? 1 : 2;
    settings.startCode = start;
    AccountChartResult result;
    if (!CAccountChartDlg::Pick(*db, settings, true, "", result)) return false;
    // The picked code wins; when it is empty, the current code of the dialog's result is used.
    code = !result.pickedCode.empty() ? result.pickedCode : result.currentCode;
    return true;
  });
}
