/*
 * Turns the format bar's buttons and combos into changes of the document's report. Commands enter
 * through OnCommand, combo choices through the three methods for face, size and zoom. Changes to
 * cells work on the selection that the replaceable hook returns, go through the free functions of
 * the qvbb namespace, come back as an undo step, and end in a redraw and Changed.
 * UpdateToolBarFromSelection then reads the selection's format back into the document's shown
 * fields, on which IsChecked relies, and into the bar.
 */
#include "report/gui/report_format_commands.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <set>

#include "report/format_commands.h"
#include "report/format_steps.h"
#include "report/gui/cell_layout_dlg.h"
#include "report/gui/number_format_dlg.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_view.h"
#include "report/gui/table_line_dlg.h"
#include "report/qvbb_doc.h"
#include "ui/font_pick_dlg.h"
#include "ui/guarded.h"
#include "ui/logic/font_codes.h"

namespace {

constexpr int kFontDialog = 43301;
constexpr int kBold = 32787, kItalic = 43308, kUnderline = 43309;
constexpr int kTableLines = 43303, kCellLayout = 43304, kNumberFormat = 43318;
constexpr int kRowStrips = 43325, kColumnStrips = 43326;

// The format commands (the "格式" menu of report/report_window_commands.h holds their
// captions; 43305 there is the pane's).
constexpr int kFormatCommands[] = {
    kFontDialog, kBold,  kItalic, kUnderline, kTableLines, 43336, 43337, 43338, 43339, 43340, 43341, 43342,
    43343,       33354,  kCellLayout, 43310,  43312,       43311, 43327, 43328, 43330, 43329, 43331, 43334,
    43333,       43332,  43335,   kNumberFormat, kRowStrips, kColumnStrips,
};

}  // namespace

CReportFormatCommands::CReportFormatCommands(CQvbbDoc& document, CQvbbPaneGrid& panes, CReportFormatBar& bar,
                                             QWidget* dialogParent)
    : QObject(dialogParent), document_(document), panes_(panes), bar_(bar), dialogParent_(dialogParent) {
  selection = [this] { return document_.report.Selection(); };
  for (QAction* a : bar_.actions()) {
    const int id = a->data().toInt();
    if (a->icon().isNull() || !IsFormatCommand(id)) continue;
    connect(a, &QAction::triggered, this, [this, id] { qvui::Guarded([&] { OnCommand(id); }); });
  }
  QComboBox* face = bar_.FaceCombo();
  QComboBox* size = bar_.SizeCombo();
  // Qt would otherwise add typed text to the list, where a mistyped face would stay as a choice.
  face->setInsertPolicy(QComboBox::NoInsert);
  size->setInsertPolicy(QComboBox::NoInsert);
  // activated comes from the person's choice and not from setCurrentIndex, so showing the
  // selection's face and size does not apply them to the cells.
  connect(face, &QComboBox::activated, this, [this, face](int i) { qvui::Guarded([&] { OnFaceChosen(face->itemText(i)); }); });
  connect(size, &QComboBox::activated, this, [this, size](int i) { qvui::Guarded([&] { OnSizeChosen(size->itemText(i)); }); });
  // A typed face or size that is no item of the list is taken when Enter is pressed.
  connect(face->lineEdit(), &QLineEdit::returnPressed, this, [this, face] {
    if (face->findText(face->currentText(), Qt::MatchExactly) < 0) qvui::Guarded([&] { OnFaceChosen(face->currentText()); });
  });
  connect(size->lineEdit(), &QLineEdit::returnPressed, this, [this, size] {
    if (size->findText(size->currentText(), Qt::MatchExactly) < 0) qvui::Guarded([&] { OnSizeChosen(size->currentText()); });
  });
  connect(bar_.ZoomCombo(), &QComboBox::activated, this, [this](int i) { qvui::Guarded([&] { OnZoomChosen(i); }); });
}

bool CReportFormatCommands::HasCells() const { return document_.report.nRowNum > 0 && document_.report.nColNum > 0; }

// Asks the hook anew on each call, so the result can differ after a dialog. The hook may be
// replaced but not emptied: calling an empty std::function throws.
qvbb::Selection CReportFormatCommands::CurrentSelection() const { return selection(); }

bool CReportFormatCommands::IsFormatCommand(int id) const {
  for (int c : kFormatCommands)
    if (c == id) return true;
  return false;
}

bool CReportFormatCommands::IsEnabled(int id) const {
  if (id == kFontDialog || id == kTableLines || id == kCellLayout || id == kNumberFormat || qvbb::BorderPresetOfCommand(id))
    return HasCells() && !document_.readOnly;
  // Font toggles, alignment commands and print-mode toggles end here and stay enabled even without
  // cells; OnCommand then ignores the first two groups.
  return IsFormatCommand(id);
}

bool CReportFormatCommands::IsChecked(int id) const {
  switch (id) {
    case kBold: return document_.boldShown;
    case kItalic: return document_.italicShown;
    case kUnderline: return document_.underlineShown;
    case kRowStrips: return document_.strips.rows;
    case kColumnStrips: return document_.strips.columns;
    default: break;
  }
  // A code above 9 is vertical with the position in its last digit; one up to 9 is horizontal as
  // it stands. So 12 is checked when shownVertical is 2, and 3 when shownHorizontal is 3.
  if (const auto code = qvbb::AlignmentCodeOfCommand(id))
    return *code > 9 ? document_.shownVertical == *code % 10 : document_.shownHorizontal == *code;
  return false;
}

bool CReportFormatCommands::OnCommand(int id) {
  if (!IsFormatCommand(id)) return false;
  // A disabled command still counts as handled; false is kept for ids outside the format commands.
  if (!IsEnabled(id)) return true;
  switch (id) {
    // The print-mode toggles change only document_.strips, so they run before the test for cells
    // and push no undo step.
    case kRowStrips:
    case kColumnStrips:
      qvbb::TogglePrintMode(document_.strips, id == kRowStrips);
      UpdateToolBarFromSelection();
      return true;
    default: break;
  }
  if (!HasCells()) return true;
  switch (id) {
    case kFontDialog: OnFontDialog(); break;
    case kBold:
    case kItalic:
    case kUnderline: {
      const qvbb::FontToggle which =
          id == kBold ? qvbb::FontToggle::Bold : (id == kItalic ? qvbb::FontToggle::Italic : qvbb::FontToggle::Underline);
      const qvbb::ToggleResult r = qvbb::ToggleFont(document_.report, document_.editState, CurrentSelection(), which);
      (id == kBold ? document_.boldShown : (id == kItalic ? document_.italicShown : document_.underlineShown)) = r.shown;
      AfterTextFormat(r.format);
      break;
    }
    // -1 means no preset and makes ApplyBorders ask its dialog; ApplyAlignment follows the same
    // convention.
    case kTableLines: ApplyBorders(-1); break;
    case kCellLayout: ApplyAlignment(-1); break;
    case kNumberFormat: OnNumberFormat(); break;
    default:
      if (const auto preset = qvbb::BorderPresetOfCommand(id)) ApplyBorders(static_cast<int>(*preset));
      else if (const auto code = qvbb::AlignmentCodeOfCommand(id)) ApplyAlignment(*code);
      break;
  }
  UpdateToolBarFromSelection();
  return true;
}

void CReportFormatCommands::FillToolBarCombos() {
  QComboBox* face = bar_.FaceCombo();
  // A filled face combo stands for all three being filled. Later calls only bring the zoom item up
  // to date, so face and size keep what they show.
  if (face->count() > 0) {
    bar_.ZoomCombo()->setCurrentIndex(qvbb::ItemOfZoom(qvbb::ClampScreenZoom(document_.report.nScrFact)));
    return;
  }
  std::set<QString> held;
  // The set keeps a family that is also a stored face from being listed twice; stored faces are
  // added first and so come first.
  const auto add = [&](const QString& name) {
    if (!name.isEmpty() && held.insert(name).second) face->addItem(name);
  };
  for (const std::string& stored : qvui::FacesWithStandIns()) add(QString::fromStdString(stored));
  for (const QString& family : QFontDatabase::families()) add(family);
  face->setCurrentIndex(face->findText(QStringLiteral("宋体"), Qt::MatchExactly));
  QComboBox* size = bar_.SizeCombo();
  size->clear();
  for (const std::string& s : qvbb::SizeComboTexts()) size->addItem(QString::fromStdString(s));
  size->setCurrentIndex(size->findText(QStringLiteral("12"), Qt::MatchExactly));
  QComboBox* zoom = bar_.ZoomCombo();
  zoom->clear();
  for (const std::string& z : qvbb::ZoomComboTexts()) zoom->addItem(QString::fromStdString(z));
  zoom->setCurrentIndex(qvbb::ItemOfZoom(qvbb::ClampScreenZoom(document_.report.nScrFact)));
}

void CReportFormatCommands::UpdateToolBarFromSelection() {
  const bool cells = HasCells();
  // Without cells there is no state to read: the combos and shown fields keep their last values,
  // and only the buttons below are refreshed.
  if (cells) {
    const qvbb::FormatBarState state = qvbb::ReadFormatBarState(document_.report, document_.editState, CurrentSelection());
    document_.boldShown = state.bold;
    document_.italicShown = state.italic;
    document_.underlineShown = state.underline;
    document_.shownHorizontal = state.horizontal;
    document_.shownVertical = state.vertical;
    QComboBox* face = bar_.FaceCombo();
    // Index -1 also empties the edit field, so a face outside the list has to be written after it.
    // Sizes work alike: a 13 missing from the list gives index -1 and then the text 13. When the
    // state holds no value the field stays empty.
    face->setCurrentIndex(state.face ? face->findText(QString::fromStdString(*state.face), Qt::MatchExactly) : -1);
    if (face->currentIndex() < 0) face->setEditText(state.face ? QString::fromStdString(*state.face) : QString());
    QComboBox* size = bar_.SizeCombo();
    size->setCurrentIndex(state.size ? size->findText(QString::number(*state.size), Qt::MatchExactly) : -1);
    if (size->currentIndex() < 0) size->setEditText(state.size ? QString::number(*state.size) : QString());
  }
  for (QAction* a : bar_.actions()) {
    const int id = a->data().toInt();
    if (a->icon().isNull() || !IsFormatCommand(id)) continue;
    a->setEnabled(IsEnabled(id));
    // setChecked emits toggled but not triggered, so updating the bar does not run the command.
    if (a->isCheckable()) a->setChecked(IsChecked(id));
  }
}

void CReportFormatCommands::OnFaceChosen(const QString& face) {
  if (!HasCells()) return;
  FocusPane();
  if (const auto r = qvbb::ApplyFace(document_.report, document_.editState, CurrentSelection(), face.toStdString()))
    AfterTextFormat(*r);
  // Runs also when ApplyFace gave no result, so typed text that changed nothing is replaced by
  // what the selection has.
  UpdateToolBarFromSelection();
}

void CReportFormatCommands::OnSizeChosen(const QString& size) {
  if (!HasCells()) return;
  FocusPane();
  if (const auto r = qvbb::ApplySizeText(document_.report, document_.editState, CurrentSelection(), size.toStdString()))
    AfterTextFormat(*r);
  UpdateToolBarFromSelection();
}

void CReportFormatCommands::OnZoomChosen(int item) {
  if (!HasCells() || item < 0) return;
  const int zoom = qvbb::ClampScreenZoom(qvbb::ZoomOfItem(item));
  // Choosing the zoom already in force must not mark the settings as changed. A real change pushes
  // no undo step and is recorded through MarkSettingsChanged alone.
  if (zoom == document_.report.nScrFact) return;
  document_.report.nScrFact = zoom;
  document_.MarkSettingsChanged();
  panes_.RedrawAll();
  const qvbb::Point current = document_.report.ptCurrent;
  panes_.Refresh(panes_.Model().EnsureCellVisible(document_.report, 0, current.x, current.y));
  emit Changed();
}

void CReportFormatCommands::OnFontDialog() {
  // What was chosen when the dialog opened (the focus comes back to the pane later).
  const qvbb::Selection sel = CurrentSelection();
  qvbb::FormatState state;
  std::string mask;
  // Fills state and mask from the selection. The dialog starts from them, and the same state goes
  // on to ApplyFormat with the codes of what was chosen.
  document_.report.GetSelectionFormat(document_.editState, sel, state, mask);
  CFontPickDlg dlg(state.font, state.colour, mask, dialogParent_);
  if (dlg.exec() != QDialog::Accepted) return;
  const std::string codes = CFontPickDlg::GetFontCodes(dlg, state.font, state.colour);
  if (codes.empty()) return;
  AfterTextFormat(document_.report.ApplyFormat(state, codes, document_.editState, sel));
}

void CReportFormatCommands::FocusPane() {
  if (CQvbbView* pane = panes_.ActiveView()) pane->setFocus();
}

void CReportFormatCommands::ApplyBorders(int preset) {
  // Taken before the dialog runs and used again for the step, so both refer to the same cells.
  const qvbb::Selection sel = CurrentSelection();
  const auto state = qvbb::GetBorderState(document_.report, sel);
  if (!state) return;
  qvbb::BorderSettings settings;
  if (preset < 0) {
    CTableLineDlg dlg(*state, dialogParent_);
    if (dlg.exec() != QDialog::Accepted) return;
    settings = dlg.GetResults();
  } else {
    settings = qvbb::BorderPresetSettings(static_cast<qvbb::BorderPreset>(preset));
  }
  Record(qvbb::ApplyBordersStep(document_, sel, settings));
}

void CReportFormatCommands::ApplyAlignment(int code) {
  const qvbb::Selection sel = CurrentSelection();
  const qvbb::AlignmentState state = qvbb::GetAlignmentState(document_.report, sel);
  qvbb::AlignmentRequest request;
  if (code < 0) {
    CCellLayoutDlg dlg(state, dialogParent_);
    if (dlg.exec() != QDialog::Accepted) return;
    const qvbb::CellLayoutModel::Codes codes = dlg.ReadCodes();
    request = {codes.horizontal, codes.vertical, codes.setHorizontal, codes.setVertical};
  } else {
    const auto r = qvbb::AlignmentRequestOfCode(code, state);
    if (!r) return;
    request = *r;
    // Only a direction that the request sets is stored, so the buttons of the other keep their
    // state until OnCommand reads both again from the report.
    if (request.setVertical) document_.shownVertical = request.vertical;
    if (request.setHorizontal) document_.shownHorizontal = request.horizontal;
  }
  Record(qvbb::ApplyAlignmentStep(document_, sel, request));
}

void CReportFormatCommands::OnNumberFormat() {
  const qvbb::Selection sel = CurrentSelection();
  qvbb::Pair format;
  bool uniform = true;
  if (!qvbb::GetNumberFormatState(document_.report, sel, format, uniform)) return;
  CNumberFormatDlg dlg(format.first, format.second, uniform, dialogParent_);
  if (dlg.exec() != QDialog::Accepted) return;
  if (const auto chosen = dlg.GetFormat()) Record(qvbb::SetNumberFormatStep(document_, sel, *chosen));
}

// Ends the text format changes: without a step from FormatStep there is neither a redraw nor
// Changed. The first flag passed to PushUndo is false here and true in Record, so the two are not
// interchangeable.
void CReportFormatCommands::AfterTextFormat(const qvbb::FormatResult& result) {
  if (auto step = qvbb::FormatStep(document_, result)) {
    document_.PushUndo(std::move(*step), false, true, true);
    panes_.RedrawAll();
    emit Changed();
  }
}

void CReportFormatCommands::Record(std::optional<CUndoStep> step) {
  if (!step) return;
  document_.PushUndo(std::move(*step), true, true, true);
  panes_.RedrawAll();
  emit Changed();
}
