// Every command a person can reach, in each variant of the program: the program starts
// on a prepared year file (once without rows, once with the rows of every kind of
// document), signed in as the operator holding every right of the variant and as the one
// holding none (and, for the main window, as the administrator). The walk opens the menus
// of the menu bar by clicking their titles, each tab's module menu, the right-click
// menus of the main window and of each tab's list or tree, then every entry of every
// template list the operator may use (and the first report of the catalogue) by a click
// and Enter, and reads each window's menus, tool bars, keys and right-click menu.
//
// What it saw is compared with the command table (data/commands.tsv): a command missing
// where the table puts it, another caption, or enabled where its rule says greyed (or
// the other way round) is a difference; so is a command the table puts on no menu but
// the walk found. Rows that wait for another piece of work are told, not failed. The
// walk of the every-right operator on the file with rows is written to
// reachability.tsv in the build folder: variant, command, caption, where found (or
// "missing"), enabled, expected.
#include <QApplication>
#include <QClipboard>
#include <QMdiSubWindow>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "books/gui/ledger_search_dlg.h"
#include "budget/gui/budget_app_gui.h"
#include "command_table.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "docframe/module_api.h"
#include "doubleentry/gui/md_sub_ledger_open_dlg.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "program_fixture.h"
#include "reachability_fill.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_view.h"
#include "report/qvbb_doc.h"
#include "shell/app_session.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_data_type_windows.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "temp_dir.h"

using progtest::CommandRow;
using progtest::RuleState;
using progtest::SeenCommand;

namespace {

std::string S(const QString& q) { return q.toStdString(); }

constexpr int kNewCommand = 43004;  // 新增 of a list

struct Sighting {
  std::string place;
  int id = 0;
  std::string text;
  bool enabled = false;
  RuleState state;
};

// One program run: a variant, an operator, a file with or without rows.
struct Run {
  std::string variant;
  std::string operatorNo;
  bool filled = false;
  bool mainOnly = false;
  std::vector<Sighting> seen;
  std::map<std::string, RuleState> places;  // every place walked, with its state then
  progtest::EntryTabs entryTabs;            // the tab of each entry opened
  std::vector<std::string> notOpened;       // entries whose window did not come up
};

std::string RunName(const Run& r) {
  return r.variant + "/" + r.operatorNo + (r.filled ? "/rows" : "/empty");
}

// How the walk answers the dialogs that ask a window's conditions, as a person who wants
// to see the window with rows: the first row of each list or tree chosen, the words a
// condition needs typed, then OK.
bool AnswerConditions(QWidget* dialog) {
  // The voucher list shows one month: January, where the year file's vouchers are.
  if (dialog->inherits("CVoucherListDlg"))
    if (auto* month = dialog->findChild<QComboBox*>()) {
      month->setFocus(Qt::TabFocusReason);
      QTest::keyClick(month, Qt::Key_Home);
      QTest::keyClick(month, Qt::Key_Down);
    }
  for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>()) {
    if (!view->isVisible() || view->model() == nullptr || view->model()->rowCount() == 0) continue;
    if (view->selectionModel() != nullptr && view->selectionModel()->hasSelection()) continue;
    const QRect first = view->visualRect(view->model()->index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(first.left() + 8, first.center().y()));
  }
  // A chart of codes opens at a level above the items: the first item is entered with the
  // Right arrow (its "前进") and the first code below it chosen.
  // Where it also offers a list of accounts with none chosen, the first one is chosen.
  if (dialog->inherits("CSubAccountTableDlg")) {
    for (QTreeWidget* list : dialog->findChildren<QTreeWidget*>()) {
      if (!list->isVisible() || list->topLevelItemCount() == 0) continue;
      QTest::keyClick(list, Qt::Key_Right);
      if (list->topLevelItemCount() > 0)
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, progtest::ItemPoint(list, list->topLevelItem(0)));
    }
    for (QComboBox* choices : dialog->findChildren<QComboBox*>()) {
      if (!choices->isVisible() || choices->count() == 0 || choices->currentIndex() >= 0) continue;
      choices->setFocus(Qt::TabFocusReason);
      QTest::keyClick(choices, Qt::Key_Home);
    }
  }
  if (auto* search = qobject_cast<CLedgerSearchDlg*>(dialog)) {
    if (auto* summary = qobject_cast<QLineEdit*>(search->Control(1018))) {
      summary->setFocus();
      QTest::keyClick(summary, Qt::Key_Home);
      QTest::keyClick(summary, Qt::Key_End, Qt::ShiftModifier);
      progtest::TypeText(summary, QStringLiteral("提取"));
    }
  } else if (auto* ledger = qobject_cast<CMdSubLedgerOpenDlg*>(dialog)) {
    // The account typed over what the dialog proposes.
    ledger->AccountEdit()->setFocus();
    QTest::keyClick(ledger->AccountEdit(), Qt::Key_Home);
    QTest::keyClick(ledger->AccountEdit(), Qt::Key_End, Qt::ShiftModifier);
    progtest::TypeText(ledger->AccountEdit(), QStringLiteral("1005"));
  }
  return false;  // then the default: OK
}

class Walker {
 public:
  Walker(progtest::ProgramFixture& program, Run& run) : p_(program), run_(run) {}

  void Walk() {
    WalkMain();
    WalkTabs();
    if (run_.mainOnly) return;
    WalkEntries();
    WalkReports();
  }

 private:
  RuleState Base(bool nodoc) {
    RuleState state;
    const std::string rights = p_.App().GetRightsText();
    state.hasRight = [rights](const std::string& code) {
      std::size_t at = 0;
      while ((at = rights.find(code, at)) != std::string::npos) {
        const bool start = at == 0 || rights[at - 1] == ' ';
        const bool end = at + code.size() == rights.size() || rights[at + code.size()] == ' ';
        if (start && end) return true;
        ++at;
      }
      return false;
    };
    state.terms["nodoc"] = nodoc;
    state.terms["filled"] = run_.filled;
    state.terms["admin"] = run_.operatorNo == progtest::kAdministrator;
    return state;
  }

  void Walked(const std::string& place, const RuleState& state) { run_.places.emplace(place, state); }
  void Add(const std::vector<SeenCommand>& seen, const std::string& prefix, const RuleState& state) {
    for (const SeenCommand& c : seen) {
      Sighting s{prefix + S(c.where), c.id, S(c.text), c.enabled, state};
      Walked(s.place, state);
      run_.seen.push_back(std::move(s));
    }
  }
  void AddKeys(QWidget* window, const std::string& prefix, const RuleState& state) {
    for (const SeenCommand& c : progtest::ProgramFixture::ReadKeys(window)) {
      Sighting s{prefix + "key:" + S(c.where), c.id, S(c.text), c.enabled, state};
      run_.seen.push_back(std::move(s));
    }
    Walked(prefix + "key", state);
  }

  // The report pane answers its window's keys itself (they win over the main window's):
  // each function key and Ctrl key it takes, with the command it runs.
  void AddPaneKeys(CQvbbView& view, CQvbbChildFrm& frame, const std::string& prefix, const RuleState& state) {
    std::vector<QKeyCombination> keys{QKeyCombination(Qt::ControlModifier, Qt::Key_Return)};
    for (int k = Qt::Key_F1; k <= Qt::Key_F12; ++k) keys.emplace_back(Qt::Key(k));
    for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k) keys.emplace_back(Qt::ControlModifier, Qt::Key(k));
    for (const QKeyCombination key : keys) {
      QKeyEvent probe(QEvent::ShortcutOverride, key.key(), key.keyboardModifiers());
      probe.ignore();
      QApplication::sendEvent(&view, &probe);
      const int id = CQvbbView::KeyCommand(QKeySequence(key));
      if (!probe.isAccepted() || id == 0) continue;
      const std::string text = S(QKeySequence(key).toString(QKeySequence::PortableText));
      run_.seen.push_back({prefix + "key:" + text, id, "", frame.IsCommandEnabled(id), state});
    }
  }

  void WalkMain() {
    CQvMainFrm* frame = p_.Frame();
    const RuleState state = Base(true);
    // The module menu stands among the main menus; it is read per tab below.
    for (const QString& title : p_.MenuTitles()) {
      if (title == QStringLiteral("设置(&S)")) continue;
      Add(p_.ReadMenu(title), "main:", state);
      Walked("main:" + S(title), state);
    }
    QWidget* area = frame->MdiClient()->viewport();
    Add(p_.ReadContextMenu(area, area->rect().center()), "main:", state);
    Walked("main:context", state);
    Add(progtest::ProgramFixture::ReadToolBars(frame, QStringLiteral("toolbar")), "main:", state);
    Walked("main:toolbar", state);
    AddKeys(frame, "main:", state);
    for (const QString& label : p_.TabLabels()) {
      if (!p_.SelectTab(label)) continue;
      const std::string prefix = "tab:" + S(label) + ":";
      for (const QString& title : p_.MenuTitles())
        if (title == QStringLiteral("设置(&S)")) {
          Add(p_.ReadMenu(title), prefix, state);
          Walked(prefix + S(title), state);
        }
    }
  }

  // The template entry at a list row.
  void EntryTerms(RuleState& state, int row) {
    CQvDataType* module = GetCurrentDataType(p_.App().Modules(), p_.Frame()->TemplateBox()->CurrentTab());
    auto* table = dynamic_cast<CFormDataType*>(module);
    if (table == nullptr || row < 0) return;
    int kind = 0;
    CFormTemplateEntry entry;
    CQvDocTemplate* t = table->GetEntryByListIndex(row, kind, entry);
    if (t == nullptr) return;
    state.terms["allowed"] = entry.allowed;
    state.terms["openonly"] = entry.openOnly;
    state.terms["user"] = entry.user;
    state.terms["copies"] = t->CopiesAllowed();
    state.terms["kind:" + std::to_string(kind)] = true;
    CQvDatabase* db = p_.App().GetYearDatabase();
    state.terms["bmys"] = db != nullptr && SqlLong(db, "Select Count(*) From BmYs Where nFlag=235") > 0;
  }

  void WalkTabs() {
    for (const QString& label : p_.TabLabels()) {
      if (!p_.SelectTab(label)) continue;
      auto* list = qobject_cast<QTreeWidget*>(p_.ModuleWindow());
      if (list == nullptr) continue;
      QTreeWidgetItem* first = list->topLevelItemCount() > 0 ? list->topLevelItem(0) : nullptr;
      // In the report catalogue the first report stands below the root.
      if (first != nullptr && first->childCount() > 0 && list->columnCount() == 1) {
        list->expandItem(first);
        first = first->child(0);
      }
      const QPoint at = first != nullptr ? progtest::ItemPoint(list, first) : QPoint(10, 10);
      // A right click selects the row under it, as a person sees; the state is taken then.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
      RuleState state = Base(true);
      const int selected = static_cast<int>(list->selectedItems().size());
      state.terms["rows"] = list->topLevelItemCount() > 0;
      state.terms["sel"] = selected > 0;
      state.terms["sel1"] = selected == 1;
      state.terms["deep"] = first != nullptr && first->parent() != nullptr;
      CQvDatabase* db = p_.App().GetYearDatabase();
      state.terms["units"] = db != nullptr && SqlLong(db, "Select Count(*) From Prg Where KNO Like '9*'") > 0;
      if (list->currentItem() != nullptr && list->currentItem()->parent() == nullptr)
        EntryTerms(state, list->indexOfTopLevelItem(list->currentItem()));
      Walked("tab:" + S(label) + ":context", state);
      Add(p_.ReadContextMenu(list->viewport(), at), "tab:" + S(label) + ":", state);
      // The entries of a template list: kind, name, and whether the operator may use it.
      if (list->columnCount() < 2) continue;
      const RuleState plain = Base(true);
      Walked("tab:" + S(label) + ":entry", plain);
      Walked("tab:" + S(label) + ":open", plain);
      for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        run_.seen.push_back({"tab:" + S(label) + ":entry", item->text(1).toInt(), S(item->text(0)),
                             item->checkState(0) == Qt::Checked, plain});
      }
    }
  }

  RuleState DocState(QMdiSubWindow* w) {
    RuleState state = Base(false);
    if (auto* frame = qobject_cast<CFormChildFrm*>(w)) {
      CQvDoc* doc = frame->Document();
      CForthView* view = frame->Grid() != nullptr ? frame->Grid()->View() : nullptr;
      if (view != nullptr) {
        state.terms["editable"] = view->IsEditable();
        state.terms["text"] = view->CurrentRegion() == docframe::RegionName::TEXT;
        // A selection: a block, or the characters of a cell (a cell arrived at holding text
        // is chosen whole).
        state.terms["block"] = view->Editor().HasSelection();
        state.terms["rows2"] = view->BodyRows() > 1;
        state.terms["rows"] = view->BodyRows() > 0;
      }
      if (doc != nullptr) {
        state.terms["ro"] = doc->IsReadOnlyFlag();
        state.terms["props"] = doc->Definition().nTopNum != 0;
        state.terms["openonly"] = doc->GetEntry().openOnly;
      }
    } else if (auto* report = qobject_cast<CQvbbChildFrm*>(w)) {
      const CQvbbDoc& doc = report->Document();
      state.terms["rc"] = doc.report.nColNum > 0 && doc.report.nRowNum > 0;
      state.terms["ro"] = doc.readOnly;
      state.terms["sub"] = doc.subTable;
      state.terms["dbstore"] = doc.storage == qvbb::ReportStorage::Database;
      state.terms["db"] = doc.storage == qvbb::ReportStorage::Database && doc.number > 0 && !doc.subNumber.empty();
      state.terms["state0"] = doc.editState == 0;
      state.terms["state1"] = doc.editState == 1;
      state.terms["state2"] = doc.editState == 2;
      state.terms["state3"] = doc.editState == 3;
    }
    return state;
  }

  void WalkWindow(QMdiSubWindow* w, const std::string& prefix) {
    w->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    // QV_SHOT_DIR keeps the main window with each kind of window once, to look at.
    if (const char* shots = std::getenv("QV_SHOT_DIR"); shots != nullptr && shot_.insert(prefix).second) {
      std::string name = run_.variant + "_" + prefix.substr(0, prefix.size() - 1);
      std::replace(name.begin(), name.end(), ':', '_');
      p_.Frame()->grab().save(QString::fromStdString(std::string(shots) + "/" + name + ".png"));
    }
    for (const QString& title : p_.MenuTitles()) {
      const RuleState state = DocState(w);
      Add(p_.ReadMenu(title), prefix, state);
      Walked(prefix + S(title), state);
    }
    const RuleState state = DocState(w);
    if (auto* report = qobject_cast<CQvbbChildFrm*>(w)) {
      Add(progtest::ProgramFixture::ReadToolBar(report->ReportToolBar(), QStringLiteral("toolbar")), prefix, state);
      Add(progtest::ProgramFixture::ReadToolBar(report->FormatBar(), QStringLiteral("formatbar")), prefix, state);
      Walked(prefix + "formatbar", state);
      // The cell menu of the report on its first cell.
      for (CQvbbView* view : w->findChildren<CQvbbView*>()) {
        if (!view->isVisible()) continue;
        QPoint at;
        for (int y = 2; y < view->viewport()->height() && at.isNull(); y += 3)
          for (int x = 2; x < view->viewport()->width() / 2 && at.isNull(); x += 4) {
            int column = -1, row = -1;
            if (view->HitTestCell(QPoint(x, y), column, row) && column == 0 && row == 0) at = QPoint(x + 3, y + 3);
          }
        if (at.isNull()) at = QPoint(view->viewport()->width() / 3, view->viewport()->height() / 3);
        QApplication::clipboard()->clear();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        const RuleState cell = DocState(w);
        Walked(prefix + "context", cell);
        Add(p_.ReadContextMenu(view->viewport(), at), prefix, cell);
        AddPaneKeys(*view, *report, prefix, state);
        break;
      }
    } else {
      Add(progtest::ProgramFixture::ReadToolBars(w, QStringLiteral("toolbar")), prefix, state);
    }
    Walked(prefix + "toolbar", state);
    AddKeys(w, prefix, state);
    AddKeys(p_.Frame(), prefix, state);
    // The right-click menu of the grid on its first body cell, of a second grid pane, and
    // of each list pane; the clipboard is empty, so nothing waits to be pasted.
    auto* frame = qobject_cast<CFormChildFrm*>(w);
    for (CGridWidget* grid : w->findChildren<CGridWidget*>()) {
      if (grid->View() == nullptr || !grid->isVisible()) continue;
      const bool main = frame != nullptr && grid == frame->Grid();
      QApplication::clipboard()->clear();
      const QPoint at = FirstBodyCell(*grid);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
      RuleState cell = DocState(w);
      cell.terms["editable"] = grid->View()->IsEditable();
      cell.terms["text"] = grid->View()->CurrentRegion() == docframe::RegionName::TEXT;
      cell.terms["block"] = grid->View()->Editor().HasSelection();
      cell.terms["rows2"] = grid->View()->BodyRows() > 1;
      std::vector<SeenCommand> seen = p_.ReadContextMenu(grid->viewport(), at);
      const QString where = main ? QStringLiteral("context") : QStringLiteral("pane");
      for (SeenCommand& c : seen) c.where = where;
      Walked(prefix + S(where), cell);
      Add(seen, prefix, cell);
    }
    for (QTreeWidget* list : w->findChildren<QTreeWidget*>()) {
      if (!list->isVisible()) continue;
      QApplication::clipboard()->clear();
      RuleState listState = state;
      QTreeWidgetItem* first = list->topLevelItemCount() > 0 ? list->topLevelItem(0) : nullptr;
      const QPoint at = first != nullptr ? progtest::ItemPoint(list, first) : QPoint(10, 10);
      if (first != nullptr) QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
      listState.terms["rows"] = first != nullptr;
      listState.terms["sel"] = !list->selectedItems().isEmpty();
      listState.terms["sel1"] = list->selectedItems().size() == 1;
      std::vector<SeenCommand> seen = p_.ReadContextMenu(list->viewport(), at);
      for (SeenCommand& c : seen) c.where = QStringLiteral("list");
      Walked(prefix + "list", listState);
      Add(seen, prefix, listState);
    }
  }

  static QPoint FirstBodyCell(CGridWidget& grid) {
    CForthView* view = grid.View();
    const QSize size = grid.viewport()->size();
    for (int y = 2; y < size.height(); y += 3)
      for (int x = 2; x < size.width() / 2; x += 6) {
        const docframe::HitResult hit = view->ProbeHit(x, y);
        if (hit.kind == "TEXT" && hit.row == 0) return {x + 4, y + 2};
      }
    return {size.width() / 3, size.height() / 3};
  }

  // Why a step brought no window up: the dialogs it met and the messages shown since.
  std::string WhyNot(std::size_t said) {
    std::string why;
    for (const std::string& d : p_.DialogsSeen()) why += " [" + d + "]";
    for (std::size_t i = said; i < p_.Ui().texts.size(); ++i) why += " \"" + p_.Ui().texts[i] + "\"";
    return why;
  }

  // Every entry the operator may use is opened with a click and Enter, and, when it makes
  // new documents, made new with the list's 新增; each window is walked and closed.
  void WalkEntries() {
    for (const QString& label : p_.TabLabels()) {
      if (!p_.SelectTab(label)) continue;
      auto* list = qobject_cast<QTreeWidget*>(p_.ModuleWindow());
      if (list == nullptr || list->columnCount() < 2) continue;  // the report catalogue: below
      const QStringList names = p_.EntryNames();
      for (int row = 0; row < names.size(); ++row) {
        // Entries the operator may not use are greyed in the list and never open.
        if (list->topLevelItem(row)->checkState(0) != Qt::Checked) continue;
        const int kind = list->topLevelItem(row)->text(1).toInt();
        const std::string prefix = "doc:" + S(names[row]) + ":";
        run_.entryTabs[S(names[row])] = S(label);
        p_.DialogsSeen().clear();
        std::size_t said = p_.Ui().texts.size();
        if (QMdiSubWindow* w = p_.OpenEntry(label, names[row], AnswerConditions)) {
          run_.seen.push_back({"tab:" + S(label) + ":open", kind, S(names[row]), true, Base(true)});
          WalkWindow(w, prefix);
        } else {
          run_.notOpened.push_back(S(label) + ":" + S(names[row]) + WhyNot(said));
        }
        p_.CloseAllWindows();
        if (!p_.ClickEntry(label, names[row])) continue;
        RuleState entry = Base(true);
        EntryTerms(entry, row);
        if (entry.terms["openonly"]) continue;
        const std::vector<QMdiSubWindow*> before = p_.Windows();
        p_.DialogsSeen().clear();
        said = p_.Ui().texts.size();
        QTreeWidgetItem* item = list->topLevelItem(row);
        p_.ClickContextEntry(list->viewport(), progtest::ItemPoint(list, item), kNewCommand, AnswerConditions);
        QMdiSubWindow* made = nullptr;
        for (QMdiSubWindow* w : p_.Windows())
          if (std::find(before.begin(), before.end(), w) == before.end()) made = w;
        if (made != nullptr) WalkWindow(made, prefix);
        else run_.notOpened.push_back(S(label) + ":" + S(names[row]) + " (新增)" + WhyNot(said));
        p_.CloseAllWindows();
      }
    }
  }

  void WalkReports() {
    for (const QString& label : p_.TabLabels()) {
      if (!p_.SelectTab(label)) continue;
      auto* tree = qobject_cast<QTreeWidget*>(p_.ModuleWindow());
      if (tree == nullptr || tree->columnCount() != 1) continue;
      QTreeWidgetItem* root = tree->topLevelItem(0);
      if (root == nullptr || root->childCount() == 0) continue;
      tree->expandItem(root);
      QTreeWidgetItem* report = root->child(0);
      const QPoint at = progtest::ItemPoint(tree, report);
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
      const std::vector<QMdiSubWindow*> before = p_.Windows();
      p_.WithDialogs([&] { QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at); });
      QMdiSubWindow* opened = nullptr;
      for (QMdiSubWindow* w : p_.Windows())
        if (std::find(before.begin(), before.end(), w) == before.end()) opened = w;
      if (opened == nullptr) {
        run_.notOpened.push_back(S(label) + ":" + S(report->text(0)));
        continue;
      }
      WalkWindow(opened, "report:");
      p_.CloseAllWindows();
    }
  }

  progtest::ProgramFixture& p_;
  Run& run_;
  std::set<std::string> shot_;
};

// The command table checked against the runs of one variant.
class Comparison {
 public:
  Comparison(const std::vector<CommandRow>& table, const std::vector<Run>& runs) : table_(table), runs_(runs) {}

  // Differences that fail, differences waiting for other work, and the output lines.
  std::vector<std::string> failures, waiting, lines;
  int missing = 0, wronglyEnabled = 0, captions = 0, unlisted = 0, extra = 0;

  void Check() {
    for (const Run& run : runs_) CheckRun(run);
  }

 private:
  void Report(const CommandRow& row, const Run& run, const std::string& place, const std::string& what,
              int* counter) {
    const std::string text = RunName(run) + " line " + std::to_string(row.line) + " " + std::to_string(row.id) +
                             " " + place + ": " + what;
    if (!row.waitsFor.empty()) {
      waiting.push_back(row.waitsFor + " " + text);
      return;
    }
    ++*counter;
    failures.push_back(text);
  }

  // The window of a walked place: "doc:<entry>", "report", or the place itself.
  static std::string WindowOf(const std::string& place) {
    if (place.rfind("report:", 0) == 0) return "report";
    if (place.rfind("doc:", 0) == 0) return place.substr(0, place.find(':', 4));
    return place;
  }

  // The concrete places of the run a table row stands for, with their states: a key row
  // stands for the key in every window whose keys were read; a ":menu" row for the menu
  // bar of every window walked; any other row for each walked place it matches.
  std::vector<std::pair<std::string, const RuleState*>> PlacesOf(const CommandRow& row, const Run& run) {
    std::vector<std::pair<std::string, const RuleState*>> out;
    const std::size_t keyAt = row.where.find(":key:");
    const bool menu = row.where.size() > 5 && row.where.compare(row.where.size() - 5, 5, ":menu") == 0;
    std::set<std::string> windows;
    for (const auto& [place, state] : run.places) {
      std::string concrete;
      if (keyAt != std::string::npos) {
        if (place.size() < 4 || place.compare(place.size() - 4, 4, ":key") != 0) continue;
        concrete = place + row.where.substr(keyAt + 4);
      } else if (menu) {
        const std::string window = WindowOf(place);
        const std::string rest = place.substr(window.size());
        if (!progtest::IsMenuPlace(rest) || !windows.insert(window).second) continue;
        concrete = window + ":menu";
      } else {
        concrete = place;
      }
      if (progtest::PlaceMatches(row.where, concrete, run.entryTabs)) out.emplace_back(concrete, &state);
    }
    return out;
  }

  // The sighting of the command at a concrete place (":menu": in any popup of the window's
  // menu bar; an entry or an opened window: by its name too).
  static const Sighting* Find(const Run& run, const std::string& place, const CommandRow& row) {
    const bool byName = place.size() > 6 && (place.compare(place.size() - 6, 6, ":entry") == 0 ||
                                             place.compare(place.size() - 5, 5, ":open") == 0);
    for (const Sighting& s : run.seen) {
      if (s.id != row.id || (byName && s.text != row.caption)) continue;
      if (s.place == place || progtest::PlaceMatches(place, s.place, run.entryTabs)) return &s;
    }
    return nullptr;
  }

  void CheckRun(const Run& run) {
    std::set<std::pair<std::string, int>> covered;
    const bool output = run.operatorNo == progtest::kEveryRightOperator && run.filled;
    for (const CommandRow& row : table_) {
      if (!row.InVariant(run.variant) || row.where == "none") continue;
      std::string rule;
      const std::string presence = progtest::PresenceOf(row.rule, rule);
      for (const auto& [place, placeState] : PlacesOf(row, run)) {
        std::string fault;
        // "[?]": the row's presence depends on a state the walk does not make; it is
        // checked where it is found.
        const bool maybe = presence == "?";
        if (!presence.empty() && !maybe &&
            progtest::EvaluateRule(presence, *placeState, fault) != std::optional<bool>(true)) {
          if (!fault.empty()) failures.push_back("line " + std::to_string(row.line) + ": presence " + fault);
          continue;
        }
        const Sighting* found = Find(run, place, row);
        if (found == nullptr && maybe) continue;
        if (found != nullptr) covered.insert({found->place, row.id});
        const std::optional<bool> expected = progtest::EvaluateRule(rule, found != nullptr ? found->state : *placeState, fault);
        if (!fault.empty()) failures.push_back("line " + std::to_string(row.line) + ": rule " + fault);
        if (output)
          lines.push_back(run.variant + "\t" + std::to_string(row.id) + "\t" + Escape(row.caption) + "\t" +
                          (found != nullptr ? place : "missing") + "\t" +
                          (found != nullptr && found->enabled ? "1" : "0") + "\t" +
                          (expected.has_value() ? (*expected ? "1" : "0") : "-"));
        if (found == nullptr) {
          Report(row, run, place, "missing", &missing);
          continue;
        }
        if (!row.caption.empty() && found->text != row.caption)
          Report(row, run, place, "caption \"" + Escape(found->text) + "\", expected \"" + Escape(row.caption) + "\"",
                 &captions);
        if (expected.has_value() && *expected != found->enabled)
          Report(row, run, place, found->enabled ? "enabled, expected greyed" : "greyed, expected enabled",
                 &wronglyEnabled);
      }
    }
    // Commands seen where no row of the table puts them: told, and written with no
    // expectation (the Parts do not name every entry of every bar).
    if (output) {
      std::set<std::pair<std::string, int>> told;
      for (const Sighting& s : run.seen) {
        if (s.id == 0 || covered.count({s.place, s.id}) > 0 || !told.insert({s.place, s.id}).second) continue;
        if (s.place.find(":entry") != std::string::npos || s.place.find(":open") != std::string::npos) continue;
        bool none = false;
        for (const CommandRow& row : table_)
          if (row.InVariant(run.variant) && row.where == "none" && row.id == s.id) none = true;
        if (none) continue;
        ++extra;
        lines.push_back(run.variant + "\t" + std::to_string(s.id) + "\t" + Escape(s.text) + "\t" + s.place + "\t" +
                        (s.enabled ? "1" : "0") + "\t-");
      }
    }
    // Commands the table puts on no menu of the variant, seen where no row puts them.
    for (const CommandRow& row : table_) {
      if (!row.InVariant(run.variant) || row.where != "none") continue;
      for (const Sighting& s : run.seen)
        if (s.id == row.id && covered.count({s.place, s.id}) == 0) {
          Report(row, run, s.place, "found although on no menu", &unlisted);
          if (output)
            lines.push_back(run.variant + "\t" + std::to_string(row.id) + "\t" + Escape(s.text) + "\t" + s.place +
                            "\t" + (s.enabled ? "1" : "0") + "\t-");
        }
    }
  }

  static std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\t' ? std::string("\\t") : std::string(1, c);
    return out;
  }

  const std::vector<CommandRow>& table_;
  const std::vector<Run>& runs_;
};

}  // namespace

class ReachabilityTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;
  std::unique_ptr<ScratchHome> home_;
  std::vector<CommandRow> table_;
  std::vector<std::string> lines_;

  void WalkVariant(const std::string& variant) {
    std::vector<Run> runs;
    for (const bool filled : {false, true}) {
      progtest::YearFileSpec spec;
      spec.variant = variant;
      spec.folder = dir_.File("home/Quvane数据/" + variant + (filled ? "有数" : "空"));
      if (filled) spec.fill = [variant](CQvDatabase& db) { FillEveryKind(db, variant); };
      const std::string file = progtest::MakeYearFile(spec);
      QVERIFY2(!file.empty(), variant.c_str());
      for (const char* op : {progtest::kEveryRightOperator, progtest::kNoRightOperator, progtest::kAdministrator}) {
        const bool mainOnly = std::string(op) == progtest::kAdministrator;
        if (mainOnly && filled) continue;
        Run run{variant, op, filled, mainOnly, {}, {}, {}, {}};
        progtest::ProgramFixture program(*home_, variant);
        QVERIFY2(program.Start(file, op), RunName(run).c_str());
        Walker(program, run).Walk();
        program.Stop();
        for (const std::string& entry : run.notOpened) qInfo("%s: %s did not open", RunName(run).c_str(), entry.c_str());
        runs.push_back(std::move(run));
      }
    }
    Comparison comparison(table_, runs);
    comparison.Check();
    lines_.insert(lines_.end(), comparison.lines.begin(), comparison.lines.end());
    for (const std::string& w : comparison.waiting) qInfo("waits: %s", w.c_str());
    for (const std::string& f : comparison.failures) qWarning("%s", f.c_str());
    qInfo("%s: %d missing, %d wrongly enabled or greyed, %d captions, %d on no menu but found, %zu waiting, "
          "%d seen beyond the table",
          variant.c_str(), comparison.missing, comparison.wronglyEnabled, comparison.captions, comparison.unlisted,
          comparison.waiting.size(), comparison.extra);
    QVERIFY2(comparison.failures.empty(), (variant + ": differences from the command table").c_str());
  }

 private slots:
  void initTestCase() {
    home_ = std::make_unique<ScratchHome>(dir_);
    std::string fault;
    table_ = progtest::ReadCommandTable(QV_COMMAND_TABLE, fault);
    QVERIFY2(fault.empty(), fault.c_str());
    QVERIFY(!table_.empty());
  }

  void cleanupTestCase() {
    std::ofstream out(std::string(QV_BUILD_FOLDER) + "/reachability.tsv");
    out << "variant\tid\tcaption\twhere\tenabled\texpected\n";
    for (const std::string& line : lines_) out << line << "\n";
    home_.reset();
  }

  void ruleReading() {
    RuleState state;
    state.terms["editable"] = true;
    state.hasRight = [](const std::string& code) { return code == "0112"; };
    std::string fault;
    QCOMPARE(progtest::EvaluateRule("editable & r:0112", state, fault), std::optional<bool>(true));
    QCOMPARE(progtest::EvaluateRule("!editable | r:0113", state, fault), std::optional<bool>(false));
    QCOMPARE(progtest::EvaluateRule("(text | editable) & !(r:0113)", state, fault), std::optional<bool>(true));
    QCOMPARE(progtest::EvaluateRule("?", state, fault), std::optional<bool>());
    QVERIFY(!progtest::EvaluateRule("editable &", state, fault).has_value());
    QVERIFY(!fault.empty());
    QVERIFY(progtest::PlaceMatches("doc:*:context", "doc:记账凭证:context"));
    QVERIFY(progtest::PlaceMatches("doc:分类账|明细账:文件(&F)", "doc:明细账:文件(&F)"));
    QVERIFY(!progtest::PlaceMatches("doc:分类账|明细账:文件(&F)", "doc:记账凭证:文件(&F)"));
    QVERIFY(!progtest::PlaceMatches("doc:*!记账凭证:context", "doc:记账凭证:context"));
    QVERIFY(progtest::PlaceMatches("doc:*!记账凭证:context", "doc:分类账:context"));
    QVERIFY(progtest::PlaceMatches("doc:@国库:设置(&S)", "doc:分类账:设置(&S)", {{"分类账", "国库"}}));
    QVERIFY(!progtest::PlaceMatches("doc:@预算:设置(&S)", "doc:分类账:设置(&S)", {{"分类账", "国库"}}));
    QVERIFY(progtest::PlaceMatches("doc:*:menu", "doc:分类账:编辑(&E)"));
    QVERIFY(!progtest::PlaceMatches("doc:*:menu", "doc:分类账:context"));
    QVERIFY(progtest::PlaceMatches("tab:预算|国库:context", "tab:国库:context"));
    QVERIFY(progtest::PlaceMatches("report:menu", "report:报表(&R)/子菜单"));
    std::string rest;
    QCOMPARE(progtest::PresenceOf("[units] deep&!admin", rest), std::string("units"));
    QCOMPARE(rest, std::string("deep&!admin"));
  }

  void bmd() { WalkVariant("bmd"); }
  void xyz() { WalkVariant("xyz"); }
  void ywd() { WalkVariant("ywd"); }
};

QTEST_MAIN(ReachabilityTest)
#include "reachability_test.moc"
