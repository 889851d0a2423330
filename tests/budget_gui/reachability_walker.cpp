#include "reachability_walker.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>

#include "accounting/gui/gen_voucher_dlg.h"
#include "books/gui/ledger_search_dlg.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "docframe/module_api.h"
#include "doubleentry/gui/md_sub_ledger_open_dlg.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_view.h"
#include "report/qvbb_doc.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_data_type_windows.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "shell/qv_app.h"
#include "treasury/gui/bk_child_frm.h"
#include "treasury/gui/pooling_voucher_dlg.h"
#include "treasury/pooling_voucher.h"
#include "treasury/gui/ys_bk_child_frm.h"
#include "ui/valid_edit.h"
#include "wait_for.h"

namespace progtest {

namespace {

std::string S(const QString& q) { return q.toStdString(); }

constexpr int kNewCommand = 43004;        // 新增 of a list
constexpr int kOpenCommand = 57601;       // 文件 → 打开
constexpr int kOpenEntry = 43005;         // 打开 of a list or tree
constexpr int kViewLogCommand = 43115;    // 系统 → 查看日志
const QString kFileMenu = QStringLiteral("文件(&F)");
const QString kSystemMenu = QStringLiteral("系统(&X)");
const QString kModuleMenu = QStringLiteral("设置(&S)");

// Where a person clicks the first row of a list (or its empty part).
QPoint FirstRow(QAbstractItemView* list) {
  QAbstractItemModel* model = list->model();
  if (model == nullptr || model->rowCount() == 0) return {10, 10};
  const QRect first = list->visualRect(model->index(0, 0));
  return {first.left() + 8, first.center().y()};
}

// Where a person clicks the last row of a list (its first when it has none).
QPoint LastRow(QAbstractItemView* list) {
  QAbstractItemModel* model = list->model();
  if (model == nullptr || model->rowCount() == 0) return FirstRow(list);
  list->scrollTo(model->index(model->rowCount() - 1, 0));
  const QRect last = list->visualRect(model->index(model->rowCount() - 1, 0));
  return {last.left() + 8, last.center().y()};
}

int SelectedRows(QAbstractItemView* list) {
  return list->selectionModel() != nullptr ? static_cast<int>(list->selectionModel()->selectedRows().size()) : 0;
}

// The list panes of a window or dialog: item views that are not a combo's list.
std::vector<QAbstractItemView*> ListsOf(QWidget* w) {
  std::vector<QAbstractItemView*> lists;
  for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
    if (v->isVisible() && qobject_cast<QComboBox*>(v->parentWidget()) == nullptr && v->window() == w->window())
      lists.push_back(v);
  return lists;
}

}  // namespace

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
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, FirstRow(view));
  }
  // A chart of codes opens at a level above the items: the first item is entered with the
  // Right arrow (its "前进") and the first code below it chosen.
  // Where it also offers a list of accounts with none chosen, the first one is chosen.
  if (dialog->inherits("CSubAccountTableDlg")) {
    for (QComboBox* choices : dialog->findChildren<QComboBox*>()) {
      if (!choices->isVisible() || choices->count() == 0 || choices->currentIndex() >= 0) continue;
      choices->setFocus(Qt::TabFocusReason);
      QTest::keyClick(choices, Qt::Key_Home);
    }
    // Enter on the first item walks into it while it has items below, and takes it at the
    // lowest level (the dialog then closes).
    QPointer<QWidget> open(dialog);
    for (int step = 0; step < 6 && open && open->isVisible(); ++step) {
      QTreeWidget* list = nullptr;
      for (QTreeWidget* t : dialog->findChildren<QTreeWidget*>())
        if (t->isVisible() && t->topLevelItemCount() > 0) list = t;
      if (list == nullptr) break;
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, ItemPoint(list, list->topLevelItem(0)));
      QTest::keyClick(list, Qt::Key_Return);
    }
    return open.isNull() || !open->isVisible();
  }
  if (auto* search = qobject_cast<CLedgerSearchDlg*>(dialog)) {
    if (auto* summary = qobject_cast<QLineEdit*>(search->Control(1018))) {
      summary->setFocus();
      QTest::keyClick(summary, Qt::Key_Home);
      QTest::keyClick(summary, Qt::Key_End, Qt::ShiftModifier);
      TypeText(summary, QStringLiteral("拨入"));
    }
  } else if (auto* generate = qobject_cast<CGenVoucherDlg*>(dialog)) {
    // A generated voucher (计提统筹) needs the day of its date and its attachments. A
    // month is pooled once, and an unreviewed pooling voucher holds up the months after
    // it: each opening pools the latest month not yet pooled (December first).
    std::string month;
    if (qobject_cast<CPoolingVoucherDlg*>(dialog) != nullptr && GetYearDatabase() != nullptr) {
      const long first = SqlLong(GetYearDatabase(), "Select iif(Count(*)>0,Min(CsN),0) From SysCsTab Where Cs=?",
                                 {qvtreasury::kPoolingVoucherCode});
      const long wanted = first > 1 ? first - 1 : 12;
      month = (wanted < 10 ? "0" : "") + std::to_string(wanted);
    }
    std::vector<std::pair<CValidEdit*, std::string>> typed{{generate->DayEdit(), "28"},
                                                           {generate->AttachmentsEdit(), "1"}};
    if (!month.empty()) typed.insert(typed.begin(), {generate->MonthEdit(), month});
    for (const auto& [edit, text] : typed) {
      edit->setFocus();
      QTest::keyClick(edit, Qt::Key_Home);
      QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
      TypeText(edit, QString::fromStdString(text));
    }
  } else if (auto* ledger = qobject_cast<CMdSubLedgerOpenDlg*>(dialog)) {
    // The account typed over what the dialog proposes.
    ledger->AccountEdit()->setFocus();
    QTest::keyClick(ledger->AccountEdit(), Qt::Key_Home);
    QTest::keyClick(ledger->AccountEdit(), Qt::Key_End, Qt::ShiftModifier);
    TypeText(ledger->AccountEdit(), QStringLiteral("1005"));
  }
  return false;  // then the default: OK
}

void ShowSlipsOfMarch(QMdiSubWindow* window) {
  QComboBox* month = nullptr;
  QString march;
  if (auto* sheet = qobject_cast<CBkChildFrm*>(window)) {
    month = sheet->MonthBox();
    march = QStringLiteral("03月");
  } else if (qobject_cast<CYsBkChildFrm*>(window) != nullptr) {
    month = window->findChild<QComboBox*>(QStringLiteral("1002"));
    march = QStringLiteral("03");
  }
  if (month == nullptr || !month->isVisible() || month->currentText() == march) return;
  const int wanted = month->findText(march);
  if (wanted < 0) return;
  // The list opened with a click, the month reached with the arrow keys, Enter.
  QTest::mouseClick(month, Qt::LeftButton);
  QAbstractItemView* view = month->view();
  QTest::keyClick(view, Qt::Key_Home);
  for (int i = 0; i < month->count() && view->currentIndex().row() < wanted; ++i) QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Return);
  (void)qvtest::WaitFor([month, march] { return month->currentText() == march; });
}

RuleState Walker::Base(bool nodoc) {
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
  state.terms["admin"] = run_.operatorNo == kAdministrator;
  return state;
}

void Walker::Visit(const std::string& place, const RuleState& state, const std::string& how) {
  run_.places.push_back({place, state, how, run_.visits});
}

void Walker::Add(const std::vector<SeenCommand>& seen, const std::string& prefix, const RuleState& state,
                 const std::string& how, const std::function<bool(int)>& takes) {
  for (const SeenCommand& c : seen) {
    Sighting s{prefix + S(c.where), c.id, S(c.text), c.enabled, state, run_.visits, how};
    if (takes && c.id != 0) s.routed = takes(c.id);
    run_.seen.push_back(std::move(s));
  }
}

void Walker::Walk() {
  WalkMain();
  WalkTabs();
  if (run_.mainOnly) {
    WalkLog();
    return;
  }
  WalkDialogs();
  WalkEntries();
  WalkReports();
}

void Walker::ShownTabTerms(RuleState& state) {
  auto* list = qobject_cast<QTreeWidget*>(p_.ModuleWindow());
  // The report catalogue is a tree of one column; a template list has four.
  const bool templates = list != nullptr && list->columnCount() >= 2;
  state.terms["list"] = templates;
  if (!templates) return;
  const QList<QTreeWidgetItem*> chosen = list->selectedItems();
  state.terms["sel1"] = chosen.size() == 1;
  if (chosen.size() == 1) EntryTerms(state, list->indexOfTopLevelItem(chosen.front()));
}

void Walker::WalkMain() {
  CQvMainFrm* frame = p_.Frame();
  RuleState shown = Base(true);
  // 文件 → 新建 follows the entry chosen in the tab shown.
  ShownTabTerms(shown);
  const RuleState state = shown;
  ++run_.visits;
  std::vector<SeenCommand> all;
  // The module menu stands among the main menus; it is read per tab below.
  for (const QString& title : p_.MenuTitles()) {
    if (title == kModuleMenu) continue;
    const std::vector<SeenCommand> seen = p_.ReadMenu(title);
    all.insert(all.end(), seen.begin(), seen.end());
    Add(seen, "main:", state, "menu " + S(title));
    Visit("main:" + S(title), state, "menu " + S(title));
  }
  QWidget* area = frame->MdiClient()->viewport();
  Add(p_.ReadContextMenu(area, area->rect().center()), "main:", state, "right-click on the document area");
  Visit("main:context", state, "right-click on the document area");
  Add(ProgramFixture::ReadToolBars(frame, QStringLiteral("toolbar")), "main:", state, "tool bar");
  Visit("main:toolbar", state, "tool bar");
  for (const QString& label : p_.TabLabels()) {
    if (!p_.SelectTab(label)) continue;
    const std::string prefix = "tab:" + S(label) + ":";
    for (const QString& title : p_.MenuTitles())
      if (title == kModuleMenu) {
        Add(p_.ReadMenu(title), prefix, state, "menu 设置(&S) with tab " + S(label));
        Visit(prefix + S(title), state, "menu 设置(&S) with tab " + S(label));
      }
  }
  if (pressKeys_) {
    // From the first template list, on the first entry that makes new documents, and
    // from the report catalogue, on its first report.
    std::vector<KeyWalker::MainPlace> places;
    for (const QString& label : p_.TabLabels()) {
      if (!p_.SelectTab(label)) continue;
      auto* list = qobject_cast<QTreeWidget*>(p_.ModuleWindow());
      if (list == nullptr) continue;
      const bool tree = list->columnCount() == 1;
      if (std::any_of(places.begin(), places.end(), [&](const auto& pl) { return pl.kind == (tree ? "tree" : "list"); }))
        continue;
      if (tree) {
        places.push_back({"tree", label, -1});
        continue;
      }
      for (int row = 0; row < list->topLevelItemCount(); ++row) {
        RuleState entry = Base(true);
        EntryTerms(entry, row);
        if (entry.terms["allowed"] && !entry.terms["openonly"]) {
          places.push_back({"list", label, row});
          break;
        }
      }
    }
    Visit("main:key", state, "keys from the template list and the report catalogue");
    keys_.WalkMain(KeysShownBy(all), places);
  }
}

void Walker::EntryTerms(RuleState& state, int row) {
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

void Walker::WalkTabs() {
  for (const QString& label : p_.TabLabels()) {
    if (!p_.SelectTab(label)) continue;
    auto* list = qobject_cast<QTreeWidget*>(p_.ModuleWindow());
    if (list == nullptr) continue;
    ++run_.visits;
    QTreeWidgetItem* first = list->topLevelItemCount() > 0 ? list->topLevelItem(0) : nullptr;
    // In the report catalogue the first report stands below the root.
    if (first != nullptr && first->childCount() > 0 && list->columnCount() == 1) {
      list->expandItem(first);
      first = first->child(0);
    }
    const QPoint at = first != nullptr ? ItemPoint(list, first) : QPoint(10, 10);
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
    const std::string how = "right-click on the first row of tab " + S(label);
    Visit("tab:" + S(label) + ":context", state, how);
    Add(p_.ReadContextMenu(list->viewport(), at), "tab:" + S(label) + ":", state, how);
    // The entries of a template list: kind, name, and whether the operator may use it.
    if (list->columnCount() < 2) continue;
    const RuleState plain = Base(true);
    Visit("tab:" + S(label) + ":entry", plain, "template list " + S(label));
    Visit("tab:" + S(label) + ":open", plain, "click and Enter on the entries of " + S(label));
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = list->topLevelItem(i);
      run_.seen.push_back({"tab:" + S(label) + ":entry", item->text(1).toInt(), S(item->text(0)),
                           item->checkState(0) == Qt::Checked, plain, run_.visits, "template list " + S(label)});
    }
  }
}

RuleState Walker::DocState(QMdiSubWindow* w) {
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

void Walker::WalkWindow(QMdiSubWindow* w, const std::string& prefix, const std::string& how,
                        const std::function<QMdiSubWindow*()>& reopen) {
  ++run_.visits;
  // Nothing waits to be pasted (the keys of the windows before may have copied).
  QApplication::clipboard()->clear();
  w->setFocus(Qt::OtherFocusReason);
  qvtest::SettleEvents();
  // QV_SHOT_DIR keeps the main window with each kind of window once, to look at.
  if (const char* shots = std::getenv("QV_SHOT_DIR"); shots != nullptr && shot_.insert(prefix).second) {
    std::string name = run_.variant + "_" + prefix.substr(0, prefix.size() - 1);
    std::replace(name.begin(), name.end(), ':', '_');
    p_.Frame()->grab().save(QString::fromStdString(std::string(shots) + "/" + name + ".png"));
  }
  std::vector<ShownKey> keys;
  std::vector<SeenCommand> menus;
  // A table document's window says whether a handler takes a command of its own menus and
  // tool bar; the module's 设置 menu is the main window's.
  auto* frame = qobject_cast<CFormChildFrm*>(w);
  std::function<bool(int)> frameTakes;
  if (frame != nullptr) frameTakes = [frame](int id) { return frame->TakesCommand(id); };
  for (const QString& title : p_.MenuTitles()) {
    const RuleState state = DocState(w);
    const std::vector<SeenCommand> seen = p_.ReadMenu(title);
    menus.insert(menus.end(), seen.begin(), seen.end());
    Add(seen, prefix, state, how + ", menu " + S(title),
        title == QStringLiteral("设置(&S)") ? std::function<bool(int)>() : frameTakes);
    Visit(prefix + S(title), state, how + ", menu " + S(title));
  }
  keys = KeysShownBy(menus);
  auto addKeys = [&keys](const std::vector<ShownKey>& more) {
    for (const ShownKey& k : more)
      if (std::none_of(keys.begin(), keys.end(), [&](const ShownKey& known) { return known.key == k.key; }))
        keys.push_back(k);
  };
  const RuleState state = DocState(w);
  if (auto* report = qobject_cast<CQvbbChildFrm*>(w)) {
    Add(ProgramFixture::ReadToolBar(report->ReportToolBar(), QStringLiteral("toolbar")), prefix, state,
        how + ", tool bar");
    Add(ProgramFixture::ReadToolBar(report->FormatBar(), QStringLiteral("formatbar")), prefix, state,
        how + ", format bar");
    Visit(prefix + "formatbar", state, how + ", format bar");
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
      Visit(prefix + "context", cell, how + ", right-click on the first cell");
      const std::vector<SeenCommand> seen = p_.ReadContextMenu(view->viewport(), at);
      Add(seen, prefix, cell, how + ", right-click on the first cell");
      addKeys(KeysShownBy(seen, true));
      break;
    }
  } else {
    Add(ProgramFixture::ReadToolBars(w, QStringLiteral("toolbar")), prefix, state, how + ", tool bar", frameTakes);
  }
  Visit(prefix + "toolbar", state, how + ", tool bar");
  // The right-click menu of the grid on its first body cell, of a second grid pane, and
  // of each list pane; the clipboard is empty, so nothing waits to be pasted.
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
    const std::string menuHow = how + (main ? ", right-click on the first body cell" : ", right-click on the second grid");
    Visit(prefix + S(where), cell, menuHow);
    Add(seen, prefix, cell, menuHow, [grid](int id) { return grid->TakesMenuCommand(id); });
    if (main) addKeys(KeysShownBy(seen, true));
  }
  for (QAbstractItemView* list : ListsOf(w)) {
    QApplication::clipboard()->clear();
    RuleState listState = state;
    const bool rows = list->model() != nullptr && list->model()->rowCount() > 0;
    const QPoint at = FirstRow(list);
    if (rows) QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    listState.terms["rows"] = rows;
    listState.terms["sel"] = SelectedRows(list) > 0;
    listState.terms["sel1"] = SelectedRows(list) == 1;
    std::vector<SeenCommand> seen = p_.ReadContextMenu(list->viewport(), at);
    for (SeenCommand& c : seen) c.where = QStringLiteral("list");
    Visit(prefix + "list", listState, how + ", right-click on the list pane");
    Add(seen, prefix, listState, how + ", right-click on the list pane");
    addKeys(KeysShownBy(seen, false, true));
  }
  // The keys of each kind of window once a run: from every kind of focus it has.
  const std::string window = prefix.substr(0, prefix.size() - 1);
  if (pressKeys_ && keysWalked_.insert(window + (state.terms.count("sub") && state.terms.at("sub") ? "/sub" : "")).second) {
    Visit(prefix + "key", state, how + ", its keys from every focus");
    keys_.WalkWindow(window, w, reopen, keys);
  }
}

std::string Walker::WhyNot(std::size_t said) {
  std::string why;
  for (const std::string& d : p_.DialogsSeen()) why += " [" + d + "]";
  for (std::size_t i = said; i < p_.Ui().texts.size(); ++i) why += " \"" + p_.Ui().texts[i] + "\"";
  return why;
}

void Walker::WalkEntries() {
  for (const QString& label : p_.TabLabels()) {
    if (!p_.SelectTab(label)) continue;
    auto* list = qobject_cast<QTreeWidget*>(p_.ModuleWindow());
    if (list == nullptr || list->columnCount() < 2) continue;  // the report catalogue: below
    const QStringList names = p_.EntryNames();
    for (int row = 0; row < names.size(); ++row) {
      // Entries the operator may not use are greyed in the list and never open.
      if (list->topLevelItem(row)->checkState(0) != Qt::Checked) continue;
      const int kind = list->topLevelItem(row)->text(1).toInt();
      const QString name = names[row];
      const std::string prefix = "doc:" + S(name) + ":";
      run_.entryTabs[S(name)] = S(label);
      p_.DialogsSeen().clear();
      std::size_t said = p_.Ui().texts.size();
      auto open = [this, label, name]() {
        QMdiSubWindow* w = p_.OpenEntry(label, name, AnswerConditions);
        if (w != nullptr) ShowSlipsOfMarch(w);
        return w;
      };
      if (QMdiSubWindow* w = open()) {
        run_.seen.push_back({"tab:" + S(label) + ":open", kind, S(name), true, Base(true), run_.visits,
                             "click and Enter on " + S(name)});
        WalkWindow(w, prefix, "click and Enter on " + S(name), open);
      } else {
        run_.notOpened.push_back(S(label) + ":" + S(name) + WhyNot(said));
      }
      p_.CloseAllWindows();
      if (!p_.ClickEntry(label, name)) continue;
      RuleState entry = Base(true);
      EntryTerms(entry, row);
      if (entry.terms["openonly"]) continue;
      p_.DialogsSeen().clear();
      said = p_.Ui().texts.size();
      auto made = [this, label, name]() {
        QMdiSubWindow* w = p_.NewFromEntry(label, name, AnswerConditions);
        if (w != nullptr) ShowSlipsOfMarch(w);
        return w;
      };
      if (QMdiSubWindow* w = made()) WalkWindow(w, prefix, "新增 on " + S(name), made);
      else run_.notOpened.push_back(S(label) + ":" + S(name) + " (新增)" + WhyNot(said));
      p_.CloseAllWindows();
    }
  }
}

void Walker::WalkReports() {
  for (const QString& label : p_.TabLabels()) {
    if (!p_.SelectTab(label)) continue;
    auto* tree = qobject_cast<QTreeWidget*>(p_.ModuleWindow());
    if (tree == nullptr || tree->columnCount() != 1) continue;
    QTreeWidgetItem* root = tree->topLevelItem(0);
    if (root == nullptr || root->childCount() == 0) continue;
    tree->expandItem(root);
    const QString reportName = root->child(0)->text(0);
    // Opens the report (or its first sub-table) with 打开 on its right-click menu in the
    // catalogue (a double click on a report with sub-tables opens its branch).
    auto open = [this, label, reportName](bool sub) -> QMdiSubWindow* {
      if (!p_.SelectTab(label)) return nullptr;
      auto* t = qobject_cast<QTreeWidget*>(p_.ModuleWindow());
      QTreeWidgetItem* r = t != nullptr && t->topLevelItemCount() > 0 ? t->topLevelItem(0) : nullptr;
      if (r == nullptr) return nullptr;
      t->expandItem(r);
      QTreeWidgetItem* item = nullptr;
      for (int i = 0; i < r->childCount(); ++i)
        if (r->child(i)->text(0) == reportName) item = r->child(i);
      if (item != nullptr && sub) {
        t->expandItem(item);
        item = item->childCount() > 0 ? item->child(0) : nullptr;
        while (item != nullptr && item->childCount() > 0) {
          t->expandItem(item);
          item = item->child(0);
        }
      }
      if (item == nullptr) return nullptr;
      t->scrollToItem(item);
      const QPoint at = ItemPoint(t, item);
      QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
      const std::vector<QMdiSubWindow*> before = p_.Windows();
      (void)p_.ClickContextEntry(t->viewport(), at, kOpenEntry);
      for (QMdiSubWindow* w : p_.Windows())
        if (std::find(before.begin(), before.end(), w) == before.end()) return w;
      return nullptr;
    };
    QMdiSubWindow* opened = open(false);
    if (opened == nullptr) {
      run_.notOpened.push_back(S(label) + ":" + S(reportName));
      continue;
    }
    WalkWindow(opened, "report:", "打开 on report " + S(reportName), [open] { return open(false); });
    p_.CloseAllWindows();
    // Its month sub-table (the file with content has one), opened the same way.
    if (!run_.filled) continue;
    p_.DialogsSeen().clear();
    const std::size_t said = p_.Ui().texts.size();
    QMdiSubWindow* sub = open(true);
    if (sub == nullptr) {
      run_.notOpened.push_back(S(label) + ":" + S(reportName) + " (月子表)" + WhyNot(said));
      continue;
    }
    WalkWindow(sub, "report:", "打开 on a month sub-table of " + S(reportName), [open] { return open(true); });
    p_.CloseAllWindows();
  }
}

void Walker::WalkLog() {
  // The administrator's log: 系统 → 查看日志, its conditions answered with OK.
  p_.DialogsSeen().clear();
  const std::size_t said = p_.Ui().texts.size();
  auto open = [this]() -> QMdiSubWindow* {
    const std::vector<QMdiSubWindow*> was = p_.Windows();
    if (!p_.ClickMenuEntry(kSystemMenu, kViewLogCommand, AnswerConditions)) return nullptr;
    for (QMdiSubWindow* w : p_.Windows())
      if (std::find(was.begin(), was.end(), w) == was.end()) return w;
    return nullptr;
  };
  QMdiSubWindow* log = open();
  if (log == nullptr) {
    run_.notOpened.push_back("查看日志" + WhyNot(said));
    return;
  }
  std::string name = "日志";
  if (auto* frame = qobject_cast<CFormChildFrm*>(log); frame != nullptr && frame->Document() != nullptr)
    name = frame->Document()->GetEntry().name;
  WalkWindow(log, "doc:" + name + ":", "menu 系统(&X), 查看日志", open);
  p_.CloseAllWindows();
}

bool Walker::ReadDialogList(QWidget* dialog, const std::string& place, const std::string& how, bool lastRow) {
  std::vector<QAbstractItemView*> lists = ListsOf(dialog);
  if (lists.empty()) return false;
  QAbstractItemView* list = lists.front();
  const bool rows = list->model() != nullptr && list->model()->rowCount() > 0;
  const QPoint at = lastRow ? LastRow(list) : FirstRow(list);
  if (rows) QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  RuleState state = Base(true);
  state.terms["rows"] = rows;
  state.terms["sel"] = SelectedRows(list) > 0;
  state.terms["sel1"] = SelectedRows(list) == 1;
  // A month chosen in the dialog (the unit data of the sub-account table, box 1107).
  bool month = false;
  for (QComboBox* combo : dialog->findChildren<QComboBox*>(QStringLiteral("1107")))
    if (combo->isVisible() && !combo->currentText().isEmpty()) month = true;
  state.terms["month"] = month;
  // The lower units chosen in the units' table: the row 2 (下级) alone at its top, or any
  // row below it (the edit above the list names the item whose rows are shown).
  if (auto* table = qobject_cast<CSubAccountTableDlg*>(dialog)) {
    const QList<QTreeWidgetItem*> chosen = table->List()->selectedItems();
    const std::string& above = table->ParentText();
    state.terms["lower"] = above.empty() ? chosen.size() == 1 && chosen.front()->text(0) == QStringLiteral("2")
                                         : above.rfind("(2", 0) == 0;
  }
  // The chosen row's operators in a list of documents (制作, 制作1, 制作2, 复核).
  if (auto* tree = qobject_cast<QTreeWidget*>(list); tree != nullptr && tree->currentItem() != nullptr) {
    const QString me = QString::fromStdString(run_.operatorNo);
    for (int c = 0; c < tree->columnCount(); ++c) {
      const QString head = tree->headerItem()->text(c);
      const QString text = tree->currentItem()->text(c).trimmed();
      if (head == QStringLiteral("复核")) {
        state.terms["reviewed"] = !text.isEmpty();
        state.terms["reviewedbyme"] = text == me;
      } else if (head == QStringLiteral("制作") || head == QStringLiteral("制作1")) {
        state.terms["mine"] = text == me;
      } else if (head == QStringLiteral("制作2")) {
        state.terms["secondbyme"] = text == me;
      }
    }
  }
  ++run_.visits;
  Visit(place, state, how);
  std::vector<SeenCommand> seen = p_.ReadContextMenu(list->viewport(), at);
  for (SeenCommand& c : seen) c.where = QString();
  Add(seen, place, state, how);
  return true;
}

void Walker::WalkDialogs() {
  // The doors the table names: "dialog:<door>:list"; a door is a command of a tab's 设置
  // menu, or "open=<entry>" (文件 → 打开 with the entry chosen in its template list).
  std::set<std::string> doors;
  for (const CommandRow& row : table_)
    if (row.InVariant(run_.variant) && row.where.rfind("dialog:", 0) == 0)
      doors.insert(row.where.substr(7, row.where.rfind(':') - 7));
  for (const std::string& door : doors) {
    const std::string place = "dialog:" + door + ":list";
    bool read = false;
    std::string how;
    auto policy = [&](QWidget* dialog) {
      read = ReadDialogList(dialog, place, how, false) || read;
      // The units' data of a month: also on the list's last row (at its top the lower
      // units, whose menu differs).
      bool month = false;
      for (QComboBox* combo : dialog->findChildren<QComboBox*>(QStringLiteral("1107"))) month = month || combo->isVisible();
      if (month) (void)ReadDialogList(dialog, place, how + " (its last row chosen)", true);
      QTest::keyClick(dialog, Qt::Key_Escape);
      if (auto* d = qobject_cast<QDialog*>(dialog); d != nullptr && d->isVisible()) d->reject();
      return true;
    };
    p_.DialogsSeen().clear();
    const std::size_t said = p_.Ui().texts.size();
    if (door.rfind("open=", 0) == 0) {
      const QString entry = QString::fromStdString(door.substr(5));
      for (const QString& label : p_.TabLabels()) {
        if (read || !p_.ClickEntry(label, entry)) continue;
        how = "文件 → 打开 on " + door.substr(5) + ", right-click on the list";
        (void)p_.ClickMenuEntry(kFileMenu, kOpenCommand, policy);
      }
    } else {
      const int id = std::atoi(door.c_str());
      for (const QString& label : p_.TabLabels()) {
        if (read || !p_.SelectTab(label)) continue;
        how = "menu 设置(&S) with tab " + S(label) + ", entry " + door + ", right-click on the list";
        (void)p_.ClickMenuEntry(kModuleMenu, id, policy);
      }
    }
    p_.CloseAllWindows();
    if (!read && run_.operatorNo == kEveryRightOperator) run_.notOpened.push_back(place + WhyNot(said));
  }
}

}  // namespace progtest
