#include "reachability_keys.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <map>
#include <set>

#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "docframe/qv_doc.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_view.h"
#include "report/qvbb_doc.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/open_year_file_dlg.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "ui/qv_dlg.h"
#include "ui/qv_list_ctrl.h"
#include "real_input.h"
#include "wait_for.h"

namespace progtest {

namespace {

std::string S(const QString& q) { return q.toStdString(); }

// What a key's command does, as the walk can see it.
enum class Effect {
  Ran, Close, NewDocument, Dialog, Open, Window, Save, OtherPane, EditState, Review, TemplateBox,
  SelectAll, InvertSelection, Asked  // a list's own: every row chosen, the choice turned, a question
};

Effect EffectOf(int id) {
  switch (id) {
    case 57602: return Effect::Close;
    case 57600: return Effect::NewDocument;
    case 57601: return Effect::Open;  // the document's window, or the conditions or the list of documents
    case 57607:  // print: the print dialog
    case 43400:  // overlay print
    case 57636:  // find
    case 57641:  // replace
    case 43002:  // the calculator
    case 43319:  // report calculation
    case 43320:  // report audit
    case 43323:  // report summary
    case 33359:  // the cell text editor
    case 43100:  // sign in again
      return Effect::Dialog;
    case 57603: return Effect::Save;
    case 57680:
    case 43805:
    case 43713: return Effect::OtherPane;
    case 43313:
    case 43314:
    case 43316: return Effect::EditState;
    case 43705: return Effect::Review;
    case 43101: return Effect::TemplateBox;
    default: return Effect::Ran;
  }
}

// What a list's own command does (a key its right-click menu shows, pressed in the list).
Effect ListEffectOf(int id) {
  switch (id) {
    case 57642: return Effect::SelectAll;
    case 43025: return Effect::InvertSelection;
    case 43007: return Effect::Asked;  // deleting asks first
    default: return EffectOf(id);
  }
}

int EditStateOf(int id) {
  switch (id) {
    case 43313: return 0;
    case 43316: return 1;
    case 43314: return 3;
    default: return -1;
  }
}

// One key carries the command of several entries: F2 chooses what the cell offers (the
// voucher number, an account, an item), F11 reviews or cancels the review, F6 switches
// the panes.
int KeyCommandOf(int id, const QString& key) {
  if (key == QStringLiteral("F2") && (id == 43704 || id == 43502 || id == 43802)) return 43201;
  if (id == 43701 || id == 43702) return 43705;
  if (id == 43805) return 57680;
  return id;
}

// Keys that are not pressed: Alt+F4 ends the program.
bool Pressed(const QString& key) { return key != QStringLiteral("Alt+F4"); }

QKeySequence SequenceOf(const QString& text) {
  QString key = text.trimmed();
  key.replace(QStringLiteral("PaUp"), QStringLiteral("PgUp"));
  key.replace(QStringLiteral("PaDn"), QStringLiteral("PgDown"));
  key.replace(QStringLiteral("←"), QStringLiteral("Left"));
  key.replace(QStringLiteral("→"), QStringLiteral("Right"));
  key.replace(QStringLiteral("↑"), QStringLiteral("Up"));
  key.replace(QStringLiteral("↓"), QStringLiteral("Down"));
  // A person presses the big Enter key (Return).
  if (key.endsWith(QStringLiteral("Enter"))) key = key.left(key.size() - 5) + QStringLiteral("Return");
  return QKeySequence::fromString(key, QKeySequence::PortableText);
}

// What the walk looks at before and after a key.
struct Snapshot {
  std::vector<QMdiSubWindow*> windows;
  QMdiSubWindow* active = nullptr;
  const void* document = nullptr;
  bool opened = true;
  bool modified = false;
  bool readOnly = false;
  int editState = -1;
  std::size_t dialogs = 0;
  std::size_t texts = 0;
  QWidget* focus = nullptr;
  bool box = false;
  int listRows = 0;      // of the list the key was pressed in
  int listSelected = 0;
};

Snapshot Take(ProgramFixture& p, const CQvListCtrl* list = nullptr) {
  Snapshot s;
  s.windows = p.Windows();
  s.active = p.ActiveWindow();
  if (auto* form = qobject_cast<CFormChildFrm*>(s.active); form != nullptr && form->Document() != nullptr) {
    CQvDoc* doc = form->Document();
    s.document = doc;
    s.opened = doc->IsOpened();
    s.modified = doc->IsViewModified();
    s.readOnly = doc->IsReadOnlyFlag();
  } else if (auto* report = qobject_cast<CQvbbChildFrm*>(s.active)) {
    s.document = &report->Document();
    s.modified = report->Document().IsModified();
    s.readOnly = report->Document().readOnly;
    s.editState = report->Document().editState;
  }
  s.dialogs = p.DialogsSeen().size();
  s.texts = p.Ui().texts.size();
  s.focus = QApplication::focusWidget();
  s.box = p.Frame()->TemplateBox()->isVisible();
  if (list != nullptr) {
    s.listRows = list->topLevelItemCount();
    s.listSelected = static_cast<int>(list->Logic().SelectedRows().size());
  }
  return s;
}

bool Contains(const std::vector<QMdiSubWindow*>& list, QMdiSubWindow* w) {
  return std::find(list.begin(), list.end(), w) != list.end();
}

bool NewWindow(const Snapshot& before, const Snapshot& after) {
  return std::any_of(after.windows.begin(), after.windows.end(),
                     [&](QMdiSubWindow* w) { return !Contains(before.windows, w); });
}

// Whether the key's command did what it does, from what changed.
bool Happened(Effect effect, int id, const Snapshot& before, const Snapshot& after, QMdiSubWindow* window,
              std::string& what) {
  const bool dialog = after.dialogs > before.dialogs;
  const bool said = after.texts > before.texts;
  const bool windows = after.windows != before.windows;
  switch (effect) {
    case Effect::Close:
      what = "the window closed";
      return window != nullptr && !Contains(after.windows, window);
    case Effect::NewDocument:
      what = "a new document";
      return after.document != before.document || after.active != before.active || windows || dialog || said;
    case Effect::Dialog:
      what = "a dialog";
      return dialog || said || windows;
    case Effect::Open:
      // A window for the chosen document, or first the dialog that asks which.
      if (NewWindow(before, after)) {
        what = "a window opened";
        return true;
      }
      what = "a dialog";
      return dialog || said;
    case Effect::Window:
      what = "a window opened";
      return NewWindow(before, after);
    case Effect::Save:
      // A stored document without changes is saved without anything to see.
      what = "the document saved";
      return dialog || said || (before.modified && !after.modified) || (!before.opened && after.opened) ||
             (!before.modified && before.opened);
    case Effect::OtherPane:
      what = "the focus in the other pane";
      return after.focus != before.focus;
    case Effect::EditState:
      what = "edit state " + std::to_string(EditStateOf(id));
      return after.editState == EditStateOf(id);
    case Effect::Review:
      what = "the voucher reviewed or told why not";
      return after.readOnly != before.readOnly || said || dialog;
    case Effect::TemplateBox:
      what = "the template box shown or hidden";
      return after.box != before.box;
    case Effect::SelectAll:
      what = "every row chosen";
      return after.listRows > 0 && after.listSelected == after.listRows;
    case Effect::InvertSelection:
      what = "the choice turned round";
      return after.listSelected == after.listRows - before.listSelected;
    case Effect::Asked:
      what = "a question";
      return said || dialog;
    case Effect::Ran:
      what = "ran";
      return true;
  }
  return false;
}

// Whether a change a greyed command must not make was made.
bool Forbidden(Effect effect, const Snapshot& before, const Snapshot& after, QMdiSubWindow* window) {
  switch (effect) {
    case Effect::Close: return window != nullptr && !Contains(after.windows, window);
    case Effect::NewDocument: return after.document != before.document || after.windows != before.windows;
    case Effect::Save: return before.modified && !after.modified;
    case Effect::SelectAll:
    case Effect::InvertSelection: return after.listSelected != before.listSelected;
    default: return false;
  }
}

// The commands of the window's keys that ran during a step (0 for a key without one: the
// platform's window menu).
class KeySpy {
 public:
  explicit KeySpy(const std::vector<QWidget*>& roots) {
    std::set<QAction*> seen;
    for (QWidget* root : roots)
      for (QAction* a : root->findChildren<QAction*>()) {
        if (a->shortcuts().isEmpty() || !seen.insert(a).second) continue;
        QPointer<QAction> guard(a);
        connections_.push_back(QObject::connect(a, &QAction::triggered, [this, guard] {
          if (guard) ran_.push_back(guard->data().toInt());
        }));
      }
  }
  ~KeySpy() {
    for (const QMetaObject::Connection& c : connections_) QObject::disconnect(c);
  }
  [[nodiscard]] const std::vector<int>& Ran() const { return ran_; }

 private:
  std::vector<QMetaObject::Connection> connections_;
  std::vector<int> ran_;
};

// Key presses answer every dialog with Escape (a dialog coming up is what the walk wants
// to see); signing in again signs the same operator in.
DialogPolicy CancelDialogs(const std::string& operatorNo) {
  return [operatorNo](QWidget* d) {
    if (auto* signIn = qobject_cast<COpenYearFileDlg*>(d)) {
      ChooseOperator(signIn->Operators(), QString::fromStdString(operatorNo));
      if (QAbstractButton* ok = signIn->OkButton()) QTest::mouseClick(ok, Qt::LeftButton);
      return true;
    }
    QTest::keyClick(d, Qt::Key_Escape);
    if (auto* dialog = qobject_cast<QDialog*>(d); dialog != nullptr && dialog->isVisible()) dialog->reject();
    return true;
  };
}

QPoint FirstCellOf(CGridWidget& grid) { return FirstBodyCell(grid); }

QPoint FirstCellOf(CQvbbView& view) {
  for (int y = 2; y < view.viewport()->height(); y += 3)
    for (int x = 2; x < view.viewport()->width() / 2; x += 4) {
      int column = -1, row = -1;
      if (view.HitTestCell(QPoint(x, y), column, row) && column == 0 && row == 0) return {x + 3, y + 3};
    }
  return {view.viewport()->width() / 3, view.viewport()->height() / 3};
}

bool InsideGrid(QWidget* w) {
  for (QWidget* p = w; p != nullptr; p = p->parentWidget())
    if (qobject_cast<CGridWidget*>(p) != nullptr || qobject_cast<CQvbbView*>(p) != nullptr) return true;
  return false;
}

// The window's main window active again, as a person's click into it makes it (the
// offscreen platform leaves no window active after a popup or a dialog).
void ActivateMainWindow(QWidget* w) {
  QWidget* top = w->window();
  if (top->isActiveWindow()) return;
  top->activateWindow();
  (void)qvtest::WaitActive(top);
}

std::string Described(const QWidget* w) {
  if (w == nullptr) return "nothing";
  std::string text = w->metaObject()->className();
  if (!w->objectName().isEmpty()) text += " " + S(w->objectName());
  if (w->isWindow() && !w->windowTitle().isEmpty()) text += " \"" + S(w->windowTitle()) + "\"";
  return text;
}

// What stood in the way of a key that did not work: where the focus was and which window
// took the keys, the dialogs and popups up, the dialogs met and the windows open.
std::string WhatStood(const QWidget* pressedOn, const Snapshot& before, const Snapshot& after,
                      const std::vector<std::string>& dialogsSeen) {
  std::string why = " [pressed on " + Described(pressedOn) + "; focus before " + Described(before.focus) +
                    ", after " + Described(after.focus) + "; active window " +
                    Described(QApplication::activeWindow());
  if (QWidget* modal = QApplication::activeModalWidget()) why += "; dialog up: " + Described(modal);
  if (QWidget* popup = QApplication::activePopupWidget()) why += "; popup open: " + Described(popup);
  for (std::size_t i = before.dialogs; i < after.dialogs && i < dialogsSeen.size(); ++i) why += "; met " + dialogsSeen[i];
  why += "; " + std::to_string(before.windows.size()) + " windows before, " + std::to_string(after.windows.size()) +
         " after]";
  return why;
}

bool Shown(QWidget* w) { return w != nullptr && w->isVisible() && w->isEnabled() && w->width() > 2 && w->height() > 2; }

// A person's click on a list: its first row, or its empty part.
QWidget* ClickList(QAbstractItemView* list) {
  QAbstractItemModel* model = list->model();
  if (model != nullptr && model->rowCount() > 0) {
    const QRect first = list->visualRect(model->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(first.left() + 8, first.center().y()));
  } else {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(8, 8));
  }
  return list;
}

bool HasChildren(QAbstractItemView* view) {
  auto* tree = qobject_cast<QTreeWidget*>(view);
  if (tree == nullptr) return false;
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (tree->topLevelItem(i)->childCount() > 0) return true;
  return false;
}

void ActivateMain(ProgramFixture& p) { ActivateMainWindow(p.Frame()); }

}  // namespace

QPoint FirstBodyCell(CGridWidget& grid) {
  CForthView* view = grid.View();
  const QSize size = grid.viewport()->size();
  for (int y = 2; y < size.height(); y += 3)
    for (int x = 2; x < size.width() / 2; x += 6) {
      const docframe::HitResult hit = view->ProbeHit(x, y);
      if (hit.kind == "TEXT" && hit.row == 0) return {x + 4, y + 2};
    }
  return {size.width() / 3, size.height() / 3};
}

std::vector<ShownKey> KeysShownBy(const std::vector<SeenCommand>& entries, bool gridOnly, bool listOnly) {
  std::vector<ShownKey> keys;
  std::set<QString> known;
  for (const SeenCommand& e : entries) {
    const qsizetype tab = e.text.indexOf(QLatin1Char('\t'));
    if (e.id == 0 || tab < 0) continue;
    const QKeySequence sequence = SequenceOf(e.text.mid(tab + 1));
    // A key the keyboard has: a special key or a printable ASCII one.
    if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown ||
        (sequence[0].key() > 0x7e && sequence[0].key() < Qt::Key_Escape))
      continue;
    const QString key = sequence.toString(QKeySequence::PortableText);
    if (!known.insert(key).second) continue;
    keys.push_back({key, e.id, e.text, gridOnly, listOnly});
  }
  return keys;
}

std::vector<KeyWalker::Focus> KeyWalker::FocusesOf(QMdiSubWindow* window) {
  std::vector<Focus> focuses;
  auto* form = qobject_cast<CFormChildFrm*>(window);
  auto* report = qobject_cast<CQvbbChildFrm*>(window);
  CGridWidget* grid = form != nullptr && Shown(form->Grid()) ? form->Grid() : nullptr;
  CQvbbView* pane = nullptr;
  if (report != nullptr && report->Panes()->Count() > 0 && Shown(report->Panes()->View(0))) pane = report->Panes()->View(0);
  if (grid != nullptr || pane != nullptr) {
    focuses.push_back({"grid cell", [](QMdiSubWindow* w) -> QWidget* {
                         if (auto* f = qobject_cast<CFormChildFrm*>(w); f != nullptr && f->Grid() != nullptr) {
                           QTest::mouseClick(f->Grid()->viewport(), Qt::LeftButton, {}, FirstCellOf(*f->Grid()));
                           return f->Grid();
                         }
                         if (auto* r = qobject_cast<CQvbbChildFrm*>(w); r != nullptr && r->Panes()->Count() > 0) {
                           CQvbbView* v = r->Panes()->View(0);
                           QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, FirstCellOf(*v));
                           return v;
                         }
                         return nullptr;
                       }});
    const bool editable = (grid != nullptr && grid->View() != nullptr && grid->View()->IsEditable()) ||
                          (report != nullptr && !report->Document().readOnly);
    if (editable)
      focuses.push_back({"cell editor", [](QMdiSubWindow* w) -> QWidget* {
                           QWidget* target = nullptr;
                           if (auto* f = qobject_cast<CFormChildFrm*>(w); f != nullptr && f->Grid() != nullptr) {
                             QTest::mouseClick(f->Grid()->viewport(), Qt::LeftButton, {}, FirstCellOf(*f->Grid()));
                             target = f->Grid();
                           } else if (auto* r = qobject_cast<CQvbbChildFrm*>(w); r != nullptr && r->Panes()->Count() > 0) {
                             CQvbbView* v = r->Panes()->View(0);
                             QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, FirstCellOf(*v));
                             target = v;
                           }
                           // Typing opens the cell for editing.
                           if (target != nullptr) QTest::keyClicks(target, QStringLiteral("1"));
                           return target;
                         }});
  }
  for (CGridWidget* other : window->findChildren<CGridWidget*>())
    if (other != grid && Shown(other)) {
      focuses.push_back({"second pane", [](QMdiSubWindow* w) -> QWidget* {
                           auto* f = qobject_cast<CFormChildFrm*>(w);
                           for (CGridWidget* g : w->findChildren<CGridWidget*>())
                             if ((f == nullptr || g != f->Grid()) && Shown(g)) {
                               QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, FirstCellOf(*g));
                               return g;
                             }
                           return nullptr;
                         }});
      break;
    }
  // A field: the first edit, spin box or combo box of the window (a tool bar's combo too).
  auto field = [](QMdiSubWindow* w) -> QWidget* {
    for (QWidget* c : w->findChildren<QWidget*>()) {
      if (!Shown(c) || InsideGrid(c)) continue;
      if (qobject_cast<QComboBox*>(c) != nullptr || qobject_cast<QAbstractSpinBox*>(c) != nullptr ||
          (qobject_cast<QLineEdit*>(c) != nullptr && qobject_cast<QComboBox*>(c->parentWidget()) == nullptr))
        return c;
    }
    return nullptr;
  };
  if (field(window) != nullptr)
    focuses.push_back({"field", [field](QMdiSubWindow* w) -> QWidget* {
                         QWidget* c = field(w);
                         if (c == nullptr) return nullptr;
                         QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(c->width() / 2, c->height() / 2));
                         // A combo opens its list on a click and Escape closes it; the focus
                         // stays on the combo, where the offscreen platform gives it back.
                         if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
                         ActivateMainWindow(w);
                         if (QApplication::focusWidget() != c && !c->isAncestorOf(QApplication::focusWidget()))
                           c->setFocus(Qt::MouseFocusReason);
                         return QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : c;
                       }});
  for (const bool tree : {false, true}) {
    auto find = [tree](QMdiSubWindow* w) -> QAbstractItemView* {
      for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
        if (Shown(v) && !InsideGrid(v) && qobject_cast<QComboBox*>(v->parentWidget()) == nullptr &&
            v->window() == w->window() && HasChildren(v) == tree && v->objectName() != QStringLiteral("qt_scrollarea_viewport"))
          return v;
      return nullptr;
    };
    if (find(window) != nullptr)
      focuses.push_back({tree ? "tree" : "list", [find](QMdiSubWindow* w) -> QWidget* {
                           QAbstractItemView* v = find(w);
                           return v != nullptr ? ClickList(v) : nullptr;
                         }});
  }
  return focuses;
}

void KeyWalker::Press(const std::string& name, QWidget* top, QWidget* focus, const std::string& focusKind,
                      const ShownKey& key, QMdiSubWindow* window) {
  KeyPress press;
  press.window = name;
  press.key = S(key.key);
  press.id = key.id;
  press.caption = S(key.caption);
  press.focus = focusKind;
  const int id = KeyCommandOf(key.id, key.key);
  // In a document window a list pane whose right-click menu offers the command takes the
  // window's key itself: its rule and its effect count, not the window's entry.
  CQvListCtrl* list = nullptr;
  for (QWidget* w = focus; window != nullptr && w != nullptr && list == nullptr; w = w->parentWidget())
    list = qobject_cast<CQvListCtrl*>(w);
  if (list != nullptr && !list->TakesWindowCommand(id)) list = nullptr;
  auto* gridFrame = qobject_cast<CFormChildFrm*>(window);
  if (list != nullptr) {
    press.expected = list->IsCommandEnabled(id);
  } else if (key.gridOnly && gridFrame != nullptr && gridFrame->Grid() != nullptr && gridFrame->Grid()->View() != nullptr) {
    // A key of the grid's right-click menu runs as its entry would: when that is enabled.
    const docframe::CommandList menu = gridFrame->Grid()->View()->ContextMenuNow();
    for (const docframe::CommandItem& item : menu.Items())
      if (item.id == key.id) press.expected = item.enabled;
  } else if (auto* form = qobject_cast<CFormChildFrm*>(window)) press.expected = form->IsCommandEnabled(id);
  else if (auto* report = qobject_cast<CQvbbChildFrm*>(window)) press.expected = report->IsCommandEnabled(id);
  else press.expected = p_.Frame()->IsCommandEnabled(id);
  const QKeySequence sequence = QKeySequence::fromString(key.key, QKeySequence::PortableText);
  const QKeyCombination combination = sequence[0];
  // Whether the control with the focus takes the key as its own (the grid's editing keys,
  // a field's clipboard keys): the shortcut-override question a key press begins with.
  QKeyEvent probe(QEvent::ShortcutOverride, combination.key(), combination.keyboardModifiers());
  probe.ignore();
  QApplication::sendEvent(focus, &probe);
  const bool taken = probe.isAccepted();
  const Snapshot before = Take(p_, list);
  Effect effect = list != nullptr ? ListEffectOf(id) : EffectOf(id);
  // In the main window with a report chosen in the catalogue, 打开 opens its window.
  if (window == nullptr && mainChoice_ == MainChoice::Report && effect == Effect::Open) effect = Effect::Window;
  // With only the catalogue's root chosen there is nothing to open: the key is judged
  // against a click on its entry below, once the queue is idle.
  const bool nothingToOpen = window == nullptr && mainChoice_ == MainChoice::Nothing &&
                             (effect == Effect::Dialog || effect == Effect::Open);
  std::vector<int> ran;
  Snapshot after;
  std::string what;
  bool happened = false;
  bool reached = false;
  {
    KeySpy spy({top, p_.Frame()});
    // The key worked when its command ran and did what it does: judged the moment that
    // holds; a key that should work is failed only once the deadline has passed with the
    // queue idle. A greyed entry's key (whatever it must not do) is judged on the idle
    // queue.
    auto judge = [&] {
      after = Take(p_, list);
      happened = Happened(effect, id, before, after, window, what);
      reached = std::find(spy.Ran().begin(), spy.Ran().end(), id) != spy.Ran().end() || taken;
      return reached && happened;
    };
    std::function<bool()> effectWanted;
    if (press.expected && !nothingToOpen) effectWanted = judge;
    (void)p_.StepUntil([&] { QTest::keyClick(focus, combination.key(), combination.keyboardModifiers()); },
                       effectWanted, CancelDialogs(run_.operatorNo));
    (void)judge();
    ran = spy.Ran();
  }
  if (press.expected && reached && !happened && (effect == Effect::Dialog || effect == Effect::Open) &&
      (window != nullptr || mainChoice_ == MainChoice::Nothing)) {
    // Nothing to show (打开 with only the catalogue's root to choose, no report in the
    // file): the key did what a click on its entry does when the click shows nothing either.
    const Snapshot clickBefore = Take(p_);
    QString title;
    for (QAction* top : p_.Frame()->menuBar()->actions())
      if (top->isVisible() && top->menu() != nullptr && qvtest::FindCommand(top->menu(), id) != nullptr) title = top->text();
    const bool clicked = !title.isEmpty() && p_.ClickMenuEntry(title, id, CancelDialogs(run_.operatorNo));
    std::string ignored;
    if (clicked && !Happened(effect, id, clickBefore, Take(p_), window, ignored)) {
      run_.keys.push_back(press);
      run_.keys.back().worked = true;
      run_.keys.back().what = window == nullptr ? "as a click on its entry: nothing to open there"
                                                : "as a click on its entry: nothing to show";
      Sighting s;
      s.place = name + ":key:" + press.key;
      s.id = id;
      s.enabled = true;
      s.visit = run_.visits;
      s.how = "key " + press.key + " from " + focusKind;
      run_.seen.push_back(s);
      return;
    }
  }
  if (press.expected) {
    press.worked = reached && happened;
    if (!reached)
      press.what = ran.empty() ? "no command ran"
                               : (ran.front() == 0 ? "only the platform's window key ran"
                                                   : "command " + std::to_string(ran.front()) + " ran instead");
    else if (!happened)
      press.what = std::find(ran.begin(), ran.end(), id) != ran.end() ? "ran, but not " + what
                                                                       : "taken by the " + focusKind + ", but not " + what;
    else
      press.what = taken ? what + " (taken by the " + focusKind + ")" : what;
    if (!press.worked) press.what += WhatStood(focus, before, after, p_.DialogsSeen());
    if (list != nullptr) press.what += ", by the list's own rule";
  } else {
    // A greyed entry's key does nothing, whether or not it reaches the command.
    const bool forbidden = Forbidden(effect, before, after, window);
    press.worked = !forbidden;
    press.what = forbidden ? "greyed, yet " + what + WhatStood(focus, before, after, p_.DialogsSeen())
                           : "greyed: nothing done";
  }
  run_.keys.push_back(press);
  // The template box comes back for the rest of the walk.
  if (effect == Effect::TemplateBox && after.box != before.box) p_.Frame()->TemplateBoxAction()->trigger();
  // The sighting of the key in the window: the command it reached, enabled when it ran.
  Sighting s;
  s.place = name + ":key:" + press.key;
  s.id = reached ? id : (ran.empty() ? 0 : ran.front());
  s.enabled = press.worked && press.expected;
  s.visit = run_.visits;
  s.how = "key " + press.key + " from " + focusKind;
  run_.seen.push_back(s);
}

void KeyWalker::WalkWindow(const std::string& name, QMdiSubWindow* window,
                           const std::function<QMdiSubWindow*()>& reopen, const std::vector<ShownKey>& keys) {
  QPointer<QMdiSubWindow> current(window);
  for (const Focus& focus : FocusesOf(window)) {
    for (const ShownKey& key : keys) {
      if (!Pressed(key.key)) continue;
      // A grid's menu keys from the grid, a list's from the list; the window's from all.
      if (key.gridOnly && focus.kind != "grid cell" && focus.kind != "cell editor") continue;
      if (key.listOnly && focus.kind != "list") continue;
      if (!current || !current->isVisible()) {
        p_.CloseAllWindows();
        p_.DialogsSeen().clear();
        const std::size_t said = p_.Ui().texts.size();
        current = reopen ? reopen() : nullptr;
        if (!current) {
          std::string why;
          for (const std::string& d : p_.DialogsSeen()) why += " [" + d + "]";
          for (std::size_t i = said; i < p_.Ui().texts.size(); ++i) why += " \"" + p_.Ui().texts[i] + "\"";
          // What stood in the way when nothing was said: the template box, a window left.
          if (!p_.Frame()->TemplateBox()->isVisible()) why += " (the template box hidden)";
          if (QWidget* modal = QApplication::activeModalWidget()) why += std::string(" (") + modal->metaObject()->className() + " up)";
          if (QWidget* popup = QApplication::activePopupWidget()) why += std::string(" (") + popup->metaObject()->className() + " open)";
          why += " (" + std::to_string(p_.Windows().size()) + " windows)";
          run_.notOpened.push_back(name + " (again, for its keys)" + why);
          return;
        }
      }
      const std::vector<QMdiSubWindow*> before = p_.Windows();
      ActivateMain(p_);
      current->setFocus(Qt::OtherFocusReason);
      QWidget* target = nullptr;
      p_.WithDialogs([&] { target = focus.take(current); }, CancelDialogs(run_.operatorNo));
      if (target == nullptr || !current) continue;
      ActivateMain(p_);
      Press(name, p_.Frame(), target, focus.kind, key, current);
      // Windows the key brought up go; the walked window stays when it is still there.
      for (QMdiSubWindow* w : p_.Windows())
        if (!Contains(before, w)) p_.CloseWindow(w);
      if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
    }
  }
}

void KeyWalker::WalkMain(const std::vector<ShownKey>& keys, const std::vector<MainPlace>& places) {
  for (const MainPlace& place : places) {
    for (const ShownKey& key : keys) {
      if (!Pressed(key.key)) continue;
      p_.CloseAllWindows();
      if (!p_.Frame()->TemplateBox()->isVisible()) p_.Frame()->TemplateBoxAction()->trigger();
      if (!p_.SelectTab(place.tab)) continue;
      auto* list = qobject_cast<QTreeWidget*>(p_.ModuleWindow());
      if (list == nullptr || list->topLevelItemCount() == 0) continue;
      QTreeWidgetItem* item = list->topLevelItem(0);
      if (place.row < 0) {
        list->expandItem(item);
        if (item->childCount() > 0) item = item->child(0);
      } else if (place.row < list->topLevelItemCount()) {
        item = list->topLevelItem(place.row);
      }
      ActivateMain(p_);
      list->scrollToItem(item);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, ItemPoint(list, item));
      // The catalogue's root opens nothing; a report or a template entry opens a window
      // or asks first.
      mainChoice_ = place.row < 0 ? (item->parent() != nullptr ? MainChoice::Report : MainChoice::Nothing)
                                  : MainChoice::Entry;
      Press("main", p_.Frame(), list, place.kind + " on " + S(item->text(0)), key, nullptr);
      mainChoice_ = MainChoice::Entry;
      p_.CloseAllWindows();
    }
  }
  if (!p_.Frame()->TemplateBox()->isVisible()) p_.Frame()->TemplateBoxAction()->trigger();
}

}  // namespace progtest
