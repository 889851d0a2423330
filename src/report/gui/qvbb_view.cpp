/*
 * Runs one pane of the report window: Qt's key, mouse and input-method events become calls on the
 * report editor, and the editor reaches the screen again through the viewport methods implemented
 * here. The report, selection and caret live in the shared document, and the scroll position and
 * client size live in the grid's pane model, so the pane itself keeps little beyond its index and
 * the resize line. Scrolling changes the model first and then refreshes the panes it names.
 * Commands from keys and the context menu go to the enclosing window first and come back to the
 * pane's own command switch. Client sizes must be copied into the model before geometry relies on
 * them.
 */
#include "report/gui/qvbb_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "report/bb_data_type.h"
#include "report/cell_parts.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/row_col_dlg.h"
#include "report/gui/row_col_size_dlg.h"
#include "formula/gui/var_table_dlg.h"
#include "foundation/db/qv_database.h"
#include "report/gui/formula_edit_dlg.h"
#include "report/gui/report_audit_dlg.h"
#include "report/gui/report_calc_dlg.h"
#include "report/gui/report_encrypt_dlg.h"
#include "report/gui/report_summary_dlg.h"
#include "report/report_calc_commands.h"
#include "report/report_window_commands.h"
#include "ui/calc_dlg.h"
#include "report/qvbb_doc.h"
#include "shell/qv_app.h"
#include "report/report_pane_draw.h"
#include "ui/qt_painter.h"
#include "ui/guarded.h"
#include "ui/qv_child_frm.h"
#include "ui/ui_kit.h"

namespace {

// The program's copy buffer of report cells: the report module's, or one of this run when
// the program has no report module (tests of the window alone).
std::string& ProgramCopyBuffer() {
  // The cast gives null when no module is registered under that id or it has another type; the
  // fallback below then serves every caller of this run, so panes still share one buffer.
  if (HasApp())
    if (auto* module = dynamic_cast<CBbDataType*>(GetApp().FindDataType(CBbDataType::kModuleId)))
      return module->CopyBuffer();
  static std::string own;
  return own;
}

// KeyMods is filled by position: Shift first, then Control.
qvbb::KeyMods ModsOf(Qt::KeyboardModifiers m) {
  return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier)};
}

// Fractions are cut toward zero, so 12.9 becomes 12 and -0.5 becomes 0.
qvdraw::Point PointOf(const QPointF& p) { return {static_cast<int>(p.x()), static_cast<int>(p.y())}; }

// A painter over a one-pixel picture: text measured where nothing is drawn.
struct MeasuringPainter {
  // The declaration order matters: the picture must exist before the QPainter opens on it and must
  // outlive it, and the wrapper needs the QPainter in turn.
  QImage picture{1, 1, QImage::Format_RGB32};
  QPainter qt{&picture};
  qvui::QtPainter painter{qt};
};

bool ClipboardHasText() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data != nullptr && data->hasText();
}

}  // namespace

CQvbbView::CQvbbView(CQvbbDoc& document, CQvbbPaneGrid& panes, int index, QWidget* parent)
    : QAbstractScrollArea(parent), document_(document), panes_(panes), index_(index) {
  // The editor receives this pane as its Viewport, so whatever it calls back during its own
  // construction finds only the base class and the three references and index set.
  editor_ = std::make_unique<qvbb::ReportEditor>(document_, *this, ProgramCopyBuffer());
  // The timer is only prepared here; StartDrag and EndDrag run it. It is declared after editor_,
  // so it is destroyed first and cannot tick into a destroyed editor.
  dragTimer_.setInterval(100);
  connect(&dragTimer_, &QTimer::timeout, this, [this] { editor_->Timer(); });
  // Without this attribute Qt sends the widget no input-method events, and composed text would
  // never reach inputMethodEvent.
  setAttribute(Qt::WA_InputMethodEnabled);
  // With tracking on, moves arrive even when no button is down, which lets the editor change the
  // cursor shape while the mouse merely hovers.
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Bars that are always shown keep the viewport the same size when a range shrinks to nothing.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  viewport()->setAutoFillBackground(false);
  // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
  // viewport or old pixels stay.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // actionTriggered comes from actions on the bar and not from setValue, so the positions written
  // by UpdateScrollSizes do not come back here as new scrolling.
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { OnBarAction(true, a); });
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { OnBarAction(false, a); });
}

CQvbbView::~CQvbbView() = default;

// The pane is looked up by index_ on each call, so after SetPaneIndex the view works on another
// pane of the model. The reference is writable even from const methods.
qvbb::ReportPane& CQvbbView::PaneModel() const { return panes_.Model().Pane(index_); }

// Although const, this writes to the grid's model; only the view object itself stays unchanged.
void CQvbbView::SyncClientSize() const {
  qvbb::ReportPane& pane = PaneModel();
  pane.clientWidth = viewport()->width();
  pane.clientHeight = viewport()->height();
}

// The editor reads the pane through this method, so the size is brought up to date before it is
// handed out.
const qvbb::ReportPane& CQvbbView::Pane() const {
  SyncClientSize();
  return PaneModel();
}

// The first column and row are reset before the scroll sizes, because the bar positions are worked
// out from them.
void CQvbbView::OnInitialUpdate() {
  PaneModel().firstColumn = 0;
  PaneModel().firstRow = 0;
  UpdateScrollSizes();
  viewport()->update();
}

void CQvbbView::UpdateScrollSizes() {
  const CQvbbData& report = document_.report;
  qvbb::ReportPane& pane = PaneModel();
  pane.clientWidth = viewport()->width();
  pane.clientHeight = viewport()->height();
  const qvbb::PaneGeometry g(report, pane, qvbb::DeviceScale::Screen(report.nScrFact));
  const qvdraw::Size total = g.TotalSize(pane.clientWidth, pane.clientHeight);
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  // While blocked, the bars tell no listener about the half-updated state between the new range
  // and the new value.
  const QSignalBlocker bh(h);
  const QSignalBlocker bv(v);
  // The range is what does not fit: a total width of 1000 in a client width of 600 gives 0 to 400,
  // and a total of 500 gives 0 to 0 instead of a negative end.
  h->setRange(0, std::max(total.width - pane.clientWidth, 0));
  v->setRange(0, std::max(total.height - pane.clientHeight, 0));
  // A pane squeezed to zero pixels still gets a page step of 1.
  h->setPageStep(std::max(pane.clientWidth, 1));
  v->setPageStep(std::max(pane.clientHeight, 1));
  h->setSingleStep(72);
  v->setSingleStep(20);
  // The value comes after the range because the bar clamps it to the range in force: 450 set under
  // a range ending at 400 would stay at 400.
  h->setValue(qvbb::ClampToInt(g.ScrollX()));
  v->setValue(qvbb::ClampToInt(g.ScrollY()));
}

// Translates a bar action into a scroll code, lets the model scroll by whole columns or rows, then
// puts the slider where the model ended up. An action not listed is passed on as EndScroll.
void CQvbbView::OnBarAction(bool horizontal, int action) {
  using qvbb::ScrollCode;
  QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
  ScrollCode code = ScrollCode::EndScroll;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = ScrollCode::LineForward; break;
    case QAbstractSlider::SliderSingleStepSub: code = ScrollCode::LineBack; break;
    case QAbstractSlider::SliderPageStepAdd: code = ScrollCode::PageForward; break;
    case QAbstractSlider::SliderPageStepSub: code = ScrollCode::PageBack; break;
    case QAbstractSlider::SliderToMinimum: code = ScrollCode::First; break;
    case QAbstractSlider::SliderToMaximum: code = ScrollCode::Last; break;
    case QAbstractSlider::SliderMove: code = ScrollCode::ThumbTrack; break;
    default: break;
  }
  // During this signal sliderPosition already holds the requested place while value still holds
  // the old one, so the slider position is the one to read.
  const int position = bar->sliderPosition();
  if (horizontal)
    ScrollColumns(code, position);
  else
    ScrollRows(code, position);
  // The bar shows the snapped position of the first visible column (row).
  const qvbb::PaneGeometry g(document_.report, PaneModel(), qvbb::DeviceScale::Screen(document_.report.nScrFact));
  // Qt takes the slider position as the new value once this slot returns, so correcting it here is
  // enough. The geometry above is built after the scroll because it depends on the new first
  // column or row.
  bar->setSliderPosition(qvbb::ClampToInt(horizontal ? g.ScrollX() : g.ScrollY()));
}

// The model works out which panes move along with this one, and its answer goes straight to the
// grid for redrawing.
void CQvbbView::ScrollColumns(qvbb::ScrollCode code, int position) {
  panes_.Refresh(panes_.Model().ScrollColumns(document_.report, index_, code, position));
}

void CQvbbView::ScrollRows(qvbb::ScrollCode code, int position) {
  panes_.Refresh(panes_.Model().ScrollRows(document_.report, index_, code, position));
}

void CQvbbView::GoToCell(int column, int row) {
  CQvbbData& report = document_.report;
  // A report without cells has no valid index, and clamp needs an upper bound that is not below
  // the lower one.
  if (report.nColNum <= 0 || report.nRowNum <= 0) return;
  // Out-of-range targets land on the nearest edge: with 5 columns, column 9 becomes 4 and column
  // -1 becomes 0. This comes first, since the caret below is taken from the text of the cell that
  // is now current.
  report.ptCurrent = {std::clamp(column, 0, report.nColNum - 1), std::clamp(row, 0, report.nRowNum - 1)};
  report.nSelMode = qvbb::kSelectCell;
  // The caret counts positions in the visible text, so the codes are stripped before the length is
  // taken.
  report.nCaret = qvbb::VisibleLength(qvbb::StripCodes(qvbb::EditedText(report, document_.editState)));
  report.nFirstChar = 0;
  // Start and end at the caret mean that no text is selected; likewise the anchor and range end
  // below shrink the cell range to the current cell.
  report.nTextSelStart = report.nTextSelEnd = report.nCaret;
  report.ptAnchor = report.ptRangeEnd = report.ptCurrent;
  editor_->ChooseCurrentCell();
  ScrollToCurrentCell();
}

std::string CQvbbView::GetHelpKeyword() const {
  const CQvbbData& r = document_.report;
  if (r.nColNum <= 0 || r.nRowNum <= 0) return {};
  // Caret and selection offsets refer to the text without its codes, so the same stripping is done
  // here as in GoToCell.
  return qvbb::GetHelpKeyword(qvbb::StripCodes(qvbb::EditedText(r, document_.editState)), r.nCaret, r.nSelMode,
                              r.nTextSelStart, r.nTextSelEnd);
}

// Looks for the column and the row separately, starting at the first visible ones. For a point
// left of or above the cell area the outputs are left untouched; on a later miss, the one not
// found is -1.
bool CQvbbView::HitTestCell(QPoint point, int& column, int& row) const {
  const CQvbbData& report = document_.report;
  const qvbb::PaneGeometry g(report, PaneModel(), qvbb::DeviceScale::Screen(report.nScrFact));
  const qvdraw::Rect area = g.CellArea();
  if (point.x() < area.left || point.y() < area.top) return false;
  column = -1;
  row = -1;
  for (int c = PaneModel().firstColumn; c < report.nColNum; ++c) {
    // Row 0 serves only to get the column's left and right edges. The right edge is exclusive, so
    // a column of zero width is passed over: with left and right both 100, a point at 100 goes on
    // to the next column.
    const qvdraw::Rect r = g.CellRect(c, 0);
    if (r.left > point.x()) break;
    if (point.x() < r.right) {
      column = c;
      break;
    }
  }
  for (int rr = PaneModel().firstRow; rr < report.nRowNum; ++rr) {
    const qvdraw::Rect r = g.CellRect(0, rr);
    if (r.top > point.y()) break;
    if (point.y() < r.bottom) {
      row = rr;
      break;
    }
  }
  return column >= 0 && row >= 0;
}

// Paints in layers: headers, cells, caret, resize line. The caret is an ordinary filled rectangle,
// so showing, moving or hiding it takes a repaint.
void CQvbbView::paintEvent(QPaintEvent*) {
  QPainter qp(viewport());
  qvui::QtPainter painter(qp);
  qvbb::ReportPane& pane = PaneModel();
  pane.clientWidth = viewport()->width();
  pane.clientHeight = viewport()->height();
  qvbb::PaneDrawOptions options;
  options.editState = document_.editState;
  options.readOnly = document_.readOnly;
  options.cellChosen = editor_->CellChosen();
  const QPalette pal = palette();
  // Header and selection colours are read from the palette at each paint, so a changed theme shows
  // at the next one.
  options.colors.buttonFace = QvRgb(pal.color(QPalette::Button).red(), pal.color(QPalette::Button).green(),
                                    pal.color(QPalette::Button).blue());
  options.colors.highlight = QvRgb(pal.color(QPalette::Highlight).red(), pal.color(QPalette::Highlight).green(),
                                   pal.color(QPalette::Highlight).blue());
  qvbb::DrawHeaders(painter, document_.report, pane, options);
  qvbb::DrawPaneCells(painter, document_.report, pane, options);
  // A cell chosen whole shows its text selected and no caret.
  if (hasFocus() && !document_.readOnly && !options.cellChosen) {
    const qvbb::CaretShape caret = qvbb::MeasureCaret(painter, document_.report, pane, document_.editState);
    // The rectangle is given by its edges: a caret at (10, 20) that is 2 wide and 16 high fills
    // from (10, 20) to (12, 36).
    if (caret.place != qvbb::kHiddenCaret)
      painter.FillRect({caret.place.x, caret.place.y, caret.place.x + caret.width, caret.place.y + caret.height},
                       caret.color);
  }
  if (resizeLine_ >= 0) {
    // The border being dragged: one inverted pixel across the pane.
    qp.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // White has all colour bits set, so XOR flips each bit: a channel of 0x30 becomes 0xCF. The
    // mode stays on for this painter, so nothing that needs normal drawing may follow.
    qp.setPen(Qt::white);
    if (resizeRow_)
      qp.drawLine(0, resizeLine_, viewport()->width(), resizeLine_);
    else
      qp.drawLine(resizeLine_, 0, resizeLine_, viewport()->height());
  }
}

void CQvbbView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Ranges and page steps depend on the viewport size, so each resize recomputes them.
  UpdateScrollSizes();
}

void CQvbbView::wheelEvent(QWheelEvent* event) {
  // One row per notch whatever the delta, down for 0 and below.
  ScrollRows(event->angleDelta().y() > 0 ? qvbb::ScrollCode::LineBack : qvbb::ScrollCode::LineForward, 0);
  // The wheel bypasses the scroll bars, so they have to be moved to the new position here.
  UpdateScrollSizes();
  event->accept();
}

void CQvbbView::mousePressEvent(QMouseEvent* event) {
  // Focus is taken before the editor sees the press, so focusInEvent can record this pane as the
  // focused one first.
  setFocus(Qt::MouseFocusReason);
  const qvdraw::Point p = PointOf(event->position());
  if (event->button() == Qt::LeftButton)
    editor_->MouseDown(p, ModsOf(event->modifiers()));
  else if (event->button() == Qt::RightButton)
    editor_->RightButtonDown(p);
  emit panes_.CurrentCellChanged();  // the status bar's cell and the format bar follow
}

void CQvbbView::mouseMoveEvent(QMouseEvent* event) { editor_->MouseMove(PointOf(event->position())); }

void CQvbbView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) editor_->MouseUp(PointOf(event->position()));
}

void CQvbbView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press, then editing inside the cell's text (the caret at its end).
  mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  // Closes the press just passed on, so that editing does not begin inside a drag. Qt's own
  // release event still follows, so the editor receives a second MouseUp.
  editor_->MouseUp(PointOf(event->position()));
  editor_->BeginCellEdit();
  viewport()->update();
}

void CQvbbView::contextMenuEvent(QContextMenuEvent* event) {
  const CQvbbData& r = document_.report;
  if (r.nColNum <= 0 || r.nRowNum <= 0) return;
  // The menu is built afresh each time so that its enabled states fit the moment; the pointer
  // deletes it when exec returns instead of leaving it to its parent.
  std::unique_ptr<QMenu> menu(CreateContextMenu());
  menu->exec(event->globalPos());
}

QMenu* CQvbbView::CreateContextMenu() {
  auto* menu = new QMenu(this);
  // The cell menu: undo, redo, the clipboard, F5 at position 7, the cell formula editor
  // and the four format dialogs (always enabled; the command itself refuses a report
  // without cells or a read-only one). Rows, columns, sizes, summary and audit are on the
  // report menu.
  constexpr int kFontDialog = 43301, kTableLines = 43303, kCellLayout = 43304, kNumberFormat = 43318;
  // One row per entry; a null text makes a separator. What follows the tab is only shown as the
  // shortcut: the keys themselves are matched in KeyCommand.
  const struct {
    int id;
    const char* text;
  } items[] = {{kCmdUndo, "撤消(&U)\tCtrl+Z"},
               {kCmdRedo, "恢复撤消(&R)\tCtrl+Y"},
               {0, nullptr},
               {kCmdCut, "剪切(&T)\tCtrl+X"},
               {kCmdCopy, "复制(&C)\tCtrl+C"},
               {kCmdPaste, "粘贴(&P)\tCtrl+V"},
               {0, nullptr},
               {kCmdCalculate, "报表计算...\tF5"},
               {kCmdFormulaEditor, "单元格文本编辑 ...\tCtrl+Enter"},
               {0, nullptr},
               {kFontDialog, "字体 ..."},
               {kTableLines, "表线、背景色 ..."},
               {kCellLayout, "单元格版面 ..."},
               {kNumberFormat, "单元格数值格式..."}};
  for (const auto& item : items) {
    if (item.text == nullptr) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(QString::fromUtf8(item.text));
    // The id is copied because the lambda outlives both the loop and the table.
    const int id = item.id;
    a->setData(id);
    // These four ids are not cases of IsCommandEnabled, which would answer false and grey them.
    const bool format = id == kFontDialog || id == kTableLines || id == kCellLayout || id == kNumberFormat;
    a->setEnabled(format || IsCommandEnabled(id));
    connect(a, &QAction::triggered, this, [this, id] { qvui::Guarded([&] { SendCommand(id); }); });
  }
  return menu;
}

// Answers for the pane's own commands only; an unknown id gives false, just like a known one that
// is not possible now. OnCommand tells the two apart.
bool CQvbbView::IsCommandEnabled(int commandId) const {
  const qvbb::ReportEditor& e = *editor_;
  switch (commandId) {
    case kCmdCopy: return e.CanCopy();
    case kCmdCut: return e.CanCut();
    case kCmdPaste: return e.CanPaste(ClipboardHasText());
    case kCmdUndo: return e.CanUndo();
    case kCmdRedo: return e.CanRedo();
    case kCmdInsertRowsColumns: return e.CanInsertRowsColumns();
    case kCmdDeleteRowsColumns: return e.CanDeleteRowsColumns();
    case kCmdSizes: return e.CanSetSizes();
    case kCmdEditText:
    case kCmdEditFetch:
    case kCmdEditAudit:
    // The result is dereferenced without a test, so these four ids must stay known to
    // DocumentCommandState.
    case kCmdEditSubTable: return qvbb::DocumentCommandState(document_, commandId, false)->enabled;
    case kCmdVariables:
    case kCmdPasswords: return qvbb::CanChangeReportSettings(document_);
    case kCmdCalculate: return qvbb::CanCalculate(document_);
    case kCmdSummarize: return qvbb::CanSummarize(document_);
    case kCmdAudit: return qvbb::CanAudit(document_);
    case kCmdCalculator: return true;
    case kCmdFormulaEditor: return e.CanEditFormula();
    default: return false;
  }
}

// Returns true when the id belongs to the pane, even if it is disabled and nothing happens, and
// false when the caller should look elsewhere. A new command needs a case in IsCommandEnabled, in
// the list of disabled commands and in the switch that runs it. The calculator is missing from the
// list because it is always enabled.
bool CQvbbView::OnCommand(int commandId) {
  if (!IsCommandEnabled(commandId)) {
    switch (commandId) {
      case kCmdCopy: case kCmdCut: case kCmdPaste: case kCmdUndo: case kCmdRedo: case kCmdInsertRowsColumns:
      case kCmdDeleteRowsColumns: case kCmdSizes: case kCmdEditText: case kCmdEditFetch: case kCmdEditAudit:
      case kCmdEditSubTable: case kCmdVariables: case kCmdPasswords: case kCmdCalculate: case kCmdSummarize:
      case kCmdAudit: case kCmdFormulaEditor:
        return true;  // a command of the pane, not possible now
      default:
        return false;
    }
  }
  // The command may have come from a menu or another control, so the keyboard is brought back to
  // the pane.
  setFocus();
  switch (commandId) {
    case kCmdCopy: (void)editor_->Copy(); break;
    case kCmdCut: (void)editor_->Cut(); break;
    case kCmdPaste: editor_->Paste(); break;
    case kCmdUndo: editor_->Undo(); break;
    case kCmdRedo: editor_->Redo(); break;
    case kCmdInsertRowsColumns: RunRowColDialog(true); break;
    case kCmdDeleteRowsColumns: RunRowColDialog(false); break;
    case kCmdSizes: RunSizesDialog(); break;
    // The state numbers do not follow the ids: 43313, 43316, 43315 and 43314 give states 0, 1, 2
    // and 3.
    case kCmdEditText: (void)editor_->SetEditState(0); break;
    case kCmdEditFetch: (void)editor_->SetEditState(1); break;
    case kCmdEditAudit: (void)editor_->SetEditState(2); break;
    case kCmdEditSubTable: (void)editor_->SetEditState(3); break;
    case kCmdVariables: OnVariables(); break;
    case kCmdCalculate: OnCalculate(); break;
    case kCmdSummarize: OnSummarize(); break;
    case kCmdAudit: OnAudit(); break;
    case kCmdPasswords: OnPasswords(); break;
    case kCmdCalculator: OnCalculator(); break;
    case kCmdFormulaEditor: OnFormulaEditor(); break;
    default: return false;
  }
  emit panes_.CurrentCellChanged();
  return true;
}

// The dialog only collects the request and the editor carries it out, so cancelling leaves the
// report as it was.
void CQvbbView::RunRowColDialog(bool insert) {
  const CQvbbData& r = document_.report;
  CRowColDlg dlg(insert, r.nRowNum, r.nColNum, r.ptCurrent, this);
  if (dlg.exec() != QDialog::Accepted) return;
  if (insert)
    editor_->InsertRowsColumns(dlg.Request());
  else
    editor_->DeleteRowsColumns(dlg.Request());
}

void CQvbbView::RunSizesDialog() {
  const CQvbbData& r = document_.report;
  CRowColSizeDlg dlg(r.aRowHeight, r.aColWidth, document_.GetSizes(), this);
  if (dlg.exec() != QDialog::Accepted) return;
  const qvbb::SizeRequest& q = dlg.Request();
  // SetSizes takes the width before the height, while the dialog is given the row heights before
  // the column widths.
  editor_->SetSizes(q.range, q.width, q.height, q.applyWidths, q.applyHeights);
}

// Results can land in cells shown by other panes of the same document, so the whole grid is
// redrawn.
void CQvbbView::AfterBlockResult() { panes_.RedrawAll(); }

void CQvbbView::OnVariables() {
  // The dialog edits a copy, so a cancelled edit never touches the report's own table.
  CQvVarTable edited = document_.report.varTable;
  CQvDatabase* year = document_.YearDatabase();
  // Without an open year database the dialog gets an empty name.
  if (!formula::gui::EditVariableTable(edited, year ? year->GetName() : std::string(), this)) return;
  (void)qvbb::ApplyVariables(document_, edited);
}

// The dialog holds the outcome and only acceptance writes it to the document. The summary and
// audit commands below work the same way.
void CQvbbView::OnCalculate() {
  CReportCalcDlg dlg(document_, this);
  if (dlg.exec() != QDialog::Accepted) return;
  (void)qvbb::ApplyCalculation(document_, dlg.Runner());
  AfterBlockResult();
}

void CQvbbView::OnSummarize() {
  CReportSummaryDlg dlg(document_, this);
  if (dlg.exec() != QDialog::Accepted) return;
  (void)qvbb::ApplySummary(document_, dlg.Values());
  AfterBlockResult();
}

void CQvbbView::OnAudit() {
  CReportAuditDlg dlg(document_, this);
  if (dlg.exec() != QDialog::Accepted) return;
  (void)qvbb::ApplyAudit(document_, dlg.Runner().Formulas());
  AfterBlockResult();
}

void CQvbbView::OnPasswords() {
  const CQvbbData& r = document_.report;
  // A report stored as a file is named by its report path, any other by the document's path name.
  const std::string path = document_.storage == qvbb::ReportStorage::File ? document_.reportPath : document_.GetPathName();
  CReportEncryptDlg dlg(path, r.sReadPsd, r.sWritePsd, this);
  if (dlg.exec() != QDialog::Accepted) return;
  (void)qvbb::ApplyPasswords(document_, dlg.Passwords().read, dlg.Passwords().modify);
}

void CQvbbView::OnCalculator() {
  CQvbbData& r = document_.report;
  if (r.nColNum > 0 && r.nRowNum > 0) {
    // Pulls the selection back inside the report, in place, before the sum expression is built
    // from it; with no cells there is nothing to clamp to.
    qvbb::ClampSelection(r.ptAnchor.x, r.ptAnchor.y, r.ptRangeEnd.x, r.ptRangeEnd.y, r.nColNum, r.nRowNum);
  }
  // Decides whether a result may be written back. When it may not, the calculator still opens, but
  // its result is dropped.
  const bool send = qvbb::CanChangeReportSettings(document_);
  CCalcDlg calc(send, qvbb::SelectionSumExpression(document_), this);
  if (calc.exec() != QDialog::Accepted || !send) return;
  if (qvbb::ApplyCalculatorResult(document_, calc.Result()))
    GoToCell(r.ptCurrent.x, r.ptCurrent.y);
  panes_.RedrawAll();
}

void CQvbbView::OnFormulaEditor() {
  CFormulaEditDlg dlg(document_, this);
  if (dlg.exec() != QDialog::Accepted) return;
  editor_->WriteFormula(dlg.Formula());
  panes_.RedrawAll();
}

int CQvbbView::KeyCommand(const QKeySequence& key) {
  // The table is built from the accelerator list on the first call and kept for the run. If a key
  // occurs twice the first entry wins, and 0 is reserved for no command.
  static const std::vector<std::pair<QKeySequence, int>> keys = [] {
    std::vector<std::pair<QKeySequence, int>> table;
    for (const qvbb::Accelerator& a : qvbb::ReportAccelerators())
      table.emplace_back(QKeySequence(QString::fromUtf8(a.keys.data(), static_cast<int>(a.keys.size()))), a.id);
    return table;
  }();
  for (const auto& [sequence, id] : keys)
    if (sequence == key) return id;
  return 0;
}

int CQvbbView::AcceleratorCommand(const QKeyEvent* event) {
  // Dropping the keypad flag makes Ctrl+5 on the keypad compare like Ctrl+5 on the digit row.
  return KeyCommand(QKeySequence(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()))));
}

void CQvbbView::SendCommand(int commandId) {
  // The window's commands (save, help) and the pane's go through the window when there is one.
  for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
    if (auto* frame = qobject_cast<CQvChildFrm*>(w)) {
      // Only the nearest child window is asked. If it declines, or there is none, the pane tries
      // the command itself.
      if (frame->OnCommand(commandId)) return;
      break;
    }
  OnCommand(commandId);
}

bool CQvbbView::event(QEvent* event) {
  // The window's keys win over the main window's (F12 is its calculator too).
  if (event->type() == QEvent::ShortcutOverride && AcceleratorCommand(static_cast<QKeyEvent*>(event)) != 0) {
    // Accepting the override makes Qt deliver the key as a normal press instead of firing a
    // shortcut, and keyPressEvent then runs the command.
    event->accept();
    return true;
  }
  return QAbstractScrollArea::event(event);
}

void CQvbbView::keyPressEvent(QKeyEvent* event) {
  // The accelerator table is asked first, so a combination listed there never reaches the editor
  // as an editing key.
  if (const int command = AcceleratorCommand(event)) {
    qvui::Guarded([&] { SendCommand(command); });
    return;
  }
  const Qt::KeyboardModifiers m = event->modifiers();
  const bool ctrl = m.testFlag(Qt::ControlModifier);
  using qvbb::EditKey;
  // The starting value is only a filler; whether the key is used depends on known.
  EditKey key = EditKey::Escape;
  bool known = true;
  switch (event->key()) {
    case Qt::Key_Backspace: key = EditKey::Backspace; break;
    case Qt::Key_Delete: key = EditKey::Delete; break;
    case Qt::Key_Tab: key = EditKey::Tab; break;
    case Qt::Key_Escape: key = EditKey::Escape; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: key = EditKey::Enter; break;
    case Qt::Key_Up: key = EditKey::Up; break;
    case Qt::Key_Down: key = EditKey::Down; break;
    case Qt::Key_PageUp: key = EditKey::PageUp; break;
    case Qt::Key_PageDown: key = EditKey::PageDown; break;
    case Qt::Key_Home: key = EditKey::Home; break;
    case Qt::Key_End: key = EditKey::End; break;
    case Qt::Key_Left: key = EditKey::Left; break;
    case Qt::Key_Right: key = EditKey::Right; break;
    default: known = false; break;
  }
  if (known) {
    (void)editor_->KeyDown(key, ModsOf(m));
    emit panes_.CurrentCellChanged();
    return;
  }
  // Qt gives whole characters: the text is typed as it comes.
  if (!ctrl && !m.testFlag(Qt::AltModifier) && !event->text().isEmpty()) {
    editor_->TypeText(event->text().toStdString());
    emit panes_.CurrentCellChanged();
  }
}

void CQvbbView::keyReleaseEvent(QKeyEvent* event) {
  // Only selections wider than a single cell refresh the format bar here, once the key that may
  // have extended them is let go.
  if (document_.report.nSelMode > qvbb::kSelectCell) document_.viewHooks.RefreshFormatBar();
  QAbstractScrollArea::keyReleaseEvent(event);
}

void CQvbbView::inputMethodEvent(QInputMethodEvent* event) {
  // A commit of the input method is one insertion.
  if (!event->commitString().isEmpty()) {
    editor_->TypeText(event->commitString().toStdString());
    emit panes_.CurrentCellChanged();
  }
  event->accept();
}

// ---- qvbb::Viewport ----

void CQvbbView::ScrollRows(qvbb::ScrollCode code) { ScrollRows(code, 0); }

void CQvbbView::ScrollColumns(qvbb::ScrollCode code) { ScrollColumns(code, 0); }

void CQvbbView::EnsureCellVisible(int column, int row) {
  // The model judges visibility by the client size, so that must be current first.
  SyncClientSize();
  panes_.Refresh(panes_.Model().EnsureCellVisible(document_.report, index_, column, row));
}

void CQvbbView::ShowCurrentCell() {
  CQvbbData& report = document_.report;
  if (report.nColNum <= 0 || report.nRowNum <= 0) return;
  // Unlike GoToCell, this leaves the selection and caret alone and only brings the current cell
  // into view.
  SyncClientSize();
  ScrollToCurrentCell();
}

// The flag is ignored: every call redraws all panes.
void CQvbbView::RedrawAll(bool) { panes_.RedrawAll(); }

void CQvbbView::ScrollToCurrentCell() {
  CQvbbData& report = document_.report;
  // This runs outside paintEvent, where no painter may be opened on the viewport, so text is
  // measured on the one-pixel picture.
  MeasuringPainter measure;
  qvbb::AdjustFirstShown(measure.painter, report, PaneModel(), document_.editState);
  // The shown part of the text is adjusted first, then the cell is scrolled into view; the full
  // redraw also covers panes that did not scroll.
  panes_.Refresh(panes_.Model().EnsureCellVisible(report, index_, report.ptCurrent.x, report.ptCurrent.y));
  panes_.RedrawAll();
  emit panes_.CurrentCellChanged();
}

int CQvbbView::CaretIndexAt(int x) {
  SyncClientSize();
  MeasuringPainter measure;
  return qvbb::CaretIndexAt(measure.painter, document_.report, PaneModel(), document_.editState, x);
}

void CQvbbView::SetCursor(qvbb::CursorShape shape) {
  Qt::CursorShape c = Qt::ArrowCursor;
  switch (shape) {
    case qvbb::CursorShape::Arrow: c = Qt::ArrowCursor; break;
    case qvbb::CursorShape::Cell: c = Qt::CrossCursor; break;
    case qvbb::CursorShape::IBeam: c = Qt::IBeamCursor; break;
    case qvbb::CursorShape::ColumnResize: c = Qt::SizeHorCursor; break;
    case qvbb::CursorShape::RowResize: c = Qt::SizeVerCursor; break;
    case qvbb::CursorShape::HiddenColumn: c = Qt::SplitHCursor; break;
    case qvbb::CursorShape::HiddenRow: c = Qt::SplitVCursor; break;
  }
  // Set on the viewport alone, so the scroll bars keep their own pointer.
  viewport()->setCursor(c);
}

// A mouse held still sends no move events; the timer keeps calling the editor during a drag
// regardless.
void CQvbbView::StartDrag() { dragTimer_.start(); }

void CQvbbView::EndDrag() { dragTimer_.stop(); }

void CQvbbView::ShowResizeLine(bool rowBorder, int position) {
  // Every pane of the same splitter row (a column border) or column (a row border).
  const qvbb::PanePlace me = PaneModel().place;
  for (int i = 0; i < panes_.Count(); ++i) {
    CQvbbView* v = panes_.View(i);
    const qvbb::PanePlace place = v->PaneModel().place;
    // A row border is shown in the panes with the same place.row, a column border in those with
    // the same place.column. In a two-by-two grid, dragging a row border in the pane at row 0,
    // column 1 also marks the one at row 0, column 0.
    if (rowBorder ? place.row != me.row : place.column != me.column) continue;
    // A position of -1 takes the line away again, in the same set of panes.
    v->resizeLine_ = position;
    v->resizeRow_ = rowBorder;
    v->viewport()->update();
  }
}

void CQvbbView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  panes_.NoteFocus(index_);
  // The caret is painted only with the focus, so gaining it needs a repaint, and losing it below
  // needs one to remove the caret.
  viewport()->update();
}

void CQvbbView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}
