#include "program_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <filesystem>
#include <map>
#include <set>

#include "budget/budget_app.h"
#include "budget/gui/budget_app_gui.h"
#include "budget/gui/budget_program.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "shell/gui/command_action.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/open_year_file_dlg.h"
#include "shell/gui/qv_app_runner.h"
#include "shell/gui/qv_data_type_windows.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "ui/qv_application.h"
#include "ui/qv_dlg.h"
#include "ui/valid_edit.h"
#include "wait_for.h"
#include "when_shown.h"

namespace progtest {

namespace {

// The polls that answer dialogs and read popups run often: a walk opens many menus.
constexpr int kPollMs = 5;

QString Caption(const QAction* a) { return a->text(); }

// The dialog's OK (its default) button clicked; Enter in the program's dialogs moves the
// focus on.
bool ClickDefaultButton(QWidget* dialog) {
  QAbstractButton* ok = nullptr;
  if (auto* qv = qobject_cast<CQvDlg*>(dialog)) ok = qv->OkButton();
  if (ok == nullptr)
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->isDefault()) ok = b;
  if (ok == nullptr || !ok->isVisible() || !ok->isEnabled()) return false;
  QTest::mouseClick(ok, Qt::LeftButton);
  return true;
}

// Presses Enter on a dialog, Escape when it is still there at the next look.
class DialogAnswerer {
 public:
  DialogAnswerer(DialogPolicy policy, std::vector<std::string>& seen)
      : policy_(std::move(policy)), seen_(seen), shows_([this](QWidget* w) { Met(w); }) {
    timer_.setInterval(kPollMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start();
    qApp->installEventFilter(&shows_);
  }
  ~DialogAnswerer() { qApp->removeEventFilter(&shows_); }
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;

  /// No answer is pending or running.
  [[nodiscard]] bool Idle() const { return !busy_ && inAnswer_.empty(); }

 private:
  // The answer is given after the poll returns: an answer that opens another dialog runs
  // that dialog's loop, in which the next polls must go on. While it runs, and until what
  // it started has been delivered (a dialog may end itself a turn later), the dialog it
  // answers is left alone (no second answer, no default button under it).
  void Later(QWidget* w, std::function<void(QWidget*)> act) {
    busy_ = true;
    QPointer<QWidget> target(w);
    // Dropped with the answerer when the step ends first.
    QTimer::singleShot(0, &timer_, [this, target, act = std::move(act)] {
      // What the window system queued for the dialog is delivered before the answer (a
      // menu opened in a dialog whose activation is still queued closes at once).
      qvtest::SettleEvents();
      busy_ = false;
      if (!target || !target->isVisible() || target->property(qvtest::kClaimedProperty).toBool()) return;
      QWidget* answered = target;
      inAnswer_.insert(answered);
      act(answered);
      qvtest::SettleEvents();
      inAnswer_.erase(answered);
    });
  }

  // Every modal window shown while the step runs is told at its showing, so a dialog that
  // ends before a poll looks is met all the same.
  class ShowWatch : public QObject {
   public:
    explicit ShowWatch(std::function<void(QWidget*)> shown) : shown_(std::move(shown)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && w->isModal()) shown_(w);
      }
      return false;
    }

   private:
    std::function<void(QWidget*)> shown_;
  };

  struct Tries {
    bool activationAsked = false;
    bool offered = false;  // to the step's policy
    int attempt = 0;       // of the default answers: default button, Escape, Escape, closed
  };

  // The dialog's entry, noted in the dialogs met when it is first seen.
  std::map<QWidget*, Tries>::iterator Met(QWidget* w) {
    auto [entry, first] = tries_of_.try_emplace(w, Tries{});
    if (first) {
      QObject::connect(w, &QObject::destroyed, &timer_, [this, w] { tries_of_.erase(w); });
      seen_.push_back(std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\"");
    }
    return entry;
  }

  void Look() {
    if (busy_) return;
    // A menu belongs to the step that reads it; any other popup (a combo's list opened by
    // a key) is closed as a person would, with Escape.
    if (QWidget* popup = QApplication::activePopupWidget()) {
      if (qobject_cast<QMenu*>(popup) == nullptr) Later(popup, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
      return;
    }
    QWidget* w = QApplication::activeModalWidget();
    if (w == nullptr || !w->isVisible() || inAnswer_.count(w) != 0) return;
    // A dialog the test's own steps act on (qvtest::WhenShown) is theirs.
    if (w->property(qvtest::kClaimedProperty).toBool()) return;
    // Each dialog counts as met the moment it is seen, whether or not it has come up in
    // front yet; it is offered to the step's policy once, and one the policy leaves (or
    // one without a policy) gets its default button, then Escape, and at last is closed.
    auto entry = Met(w);
    // A dialog is answered once it has come up in front, as a person answers it.
    if (!w->isActiveWindow()) {
      if (!entry->second.activationAsked) w->activateWindow();
      entry->second.activationAsked = true;
      return;
    }
    if (!entry->second.offered) {
      entry->second.offered = true;
      if (policy_) {
        DialogPolicy policy = policy_;
        Later(w, [policy](QWidget* d) { (void)policy(d); });
        entry->second.attempt = -1;  // one poll's grace after the policy's answer
        return;
      }
    }
    // A wait box asks nothing: whether to stop the work is the step's policy's to say.
    if (w->objectName() == QStringLiteral("CWaitBox")) return;
    const int attempt = entry->second.attempt++;
    if (attempt < 0) return;
    Later(w, [attempt](QWidget* d) {
      QWidget* focus = d->focusWidget() != nullptr ? d->focusWidget() : d;
      if (attempt == 0) {
        if (!ClickDefaultButton(d)) QTest::keyClick(focus, Qt::Key_Return);
      } else if (attempt < 3) {
        QTest::keyClick(focus, Qt::Key_Escape);
      } else if (auto* dlg = qobject_cast<QDialog*>(d)) {
        dlg->reject();
      }
    });
  }

  DialogPolicy policy_;
  std::vector<std::string>& seen_;
  QTimer timer_;
  std::map<QWidget*, Tries> tries_of_;
  std::set<QWidget*> inAnswer_;  // dialogs whose answer is running now
  ShowWatch shows_;
  bool busy_ = false;
};

QPoint InWindow(QWidget* widget, QPoint at) { return widget->mapTo(widget->window(), at); }

// The offscreen platform says for every popup that it cannot raise or grab; a walk opens
// hundreds of them.
QtMessageHandler previousHandler = nullptr;
void QuietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.startsWith(QStringLiteral("This plugin does not support"))) return;
  if (previousHandler != nullptr) previousHandler(type, context, text);
}

void Settle() { qvtest::SettleEvents(); }

}  // namespace

Answer FixtureServices::AskYesNoCancel(const std::string& text, const std::string& caption) {
  texts.push_back(text);
  if (realQuestions) return QtServices::AskYesNoCancel(text, caption);
  if (threeWayAnswers.empty()) return Answer::No;
  const Answer a = threeWayAnswers.front();
  threeWayAnswers.pop_front();
  return a;
}

std::vector<std::string> RightsOfVariant(const std::string& variant) {
  CBudgetApp app(variant);
  app.SetIdentity();
  app.CreateModules();
  std::vector<std::string> codes, names;
  app.ListRights(codes, names);
  return codes;
}

std::string MakeYearFile(const YearFileSpec& spec) {
  std::error_code ec;
  std::filesystem::create_directories(spec.folder, ec);
  const std::string path = spec.folder + "/" + std::to_string(spec.year) + "." + spec.variant;
  CBudgetApp maker(spec.variant);
  maker.SetIdentity();
  maker.CreateModules();
  std::vector<std::string> codes, names;
  maker.ListRights(codes, names);
  CQvDatabase db;
  if (!CreateDatabase(&db, path)) return {};
  maker.CreateNewYearFile(db, spec.year);
  db.Execute("Update SYSTAB Set NA=?", {spec.unitName});
  // A new year file holds operator 102 already (named "×××", no rights).
  db.Execute("Update OPR Set NA='全权',PSD='' Where OPNO=?", {std::string(kEveryRightOperator)});
  db.Execute("Insert Into OPR(OPNO,NA,PSD) Values(?,'无权','')", {std::string(kNoRightOperator)});
  for (const std::string& code : codes)
    db.Execute("Insert Into PWR(OPNO,PWR) Values(?,?)", {std::string(kEveryRightOperator), code});
  if (spec.fill) spec.fill(db);
  db.Close();
  return path;
}

std::vector<SeenCommand> MenuEntries(QMenu* menu, const QString& where) {
  std::vector<SeenCommand> seen;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible()) continue;
    if (QMenu* sub = a->menu()) {
      // A submenu asks for its states when it opens, as the top menu does.
      emit sub->aboutToShow();
      const std::vector<SeenCommand> inner = MenuEntries(sub, where + "/" + Caption(a));
      seen.insert(seen.end(), inner.begin(), inner.end());
      continue;
    }
    seen.push_back({CommandIdOf(a), Caption(a), a->isEnabled(), a->isChecked(), where});
  }
  return seen;
}

ProgramFixtureBase::ProgramFixtureBase(const ScratchHome& home, std::string variant)
    : variant_(std::move(variant)), programPath_(home.Program()) {}

ProgramFixtureBase::~ProgramFixtureBase() = default;

bool ProgramFixtureBase::Launch(const std::vector<std::string>& args, int width, int height) {
  static const bool quiet = [] {
    previousHandler = qInstallMessageHandler(QuietPlatformNotes);
    return true;
  }();
  (void)quiet;
  if (started_ || app_ != nullptr) return false;
  // Qt's own texts (standard buttons, the file dialog) in Chinese, as the program's
  // application object loads them.
  (void)qvui::LoadQtTranslations();
  guard_ = StartDialogGuard();
  InstallProgramWindows(frames_);
  installed_ = true;
  app_ = MakeApp();
  if (app_ == nullptr) return false;
  runner_ = std::make_unique<CQvAppRunner>(*app_, *app_, programPath_);
  if (!runner_->InitInstance(args)) {
    for (const std::string& text : SaidTexts()) qWarning("%s", text.c_str());
    return false;
  }
  started_ = true;
  frame_ = runner_->MainFrame();
  if (width > 0 && height > 0) frame_->resize(width, height);
  frame_->show();
  QApplication::setActiveWindow(frame_);
  return qvtest::WaitExposed(frame_);
}

bool ProgramFixtureBase::Start(const std::string& yearFile, const std::string& operatorNo,
                               const std::string& password) {
  bool signedIn = false;
  qvtest::WhenShown<COpenYearFileDlg>(
      [&](COpenYearFileDlg* dlg) {
        // The operator chosen with the arrow keys, the password typed, Enter.
        ChooseOperator(dlg->Operators(), QString::fromStdString(operatorNo));
        dlg->Password()->setFocus(Qt::TabFocusReason);
        TypeText(dlg->Password(), QString::fromStdString(password));
        signedIn = ClickDefaultButton(dlg);
      },
      [](COpenYearFileDlg* dlg) { return dlg->Operators()->count() > 0; });
  return Launch({yearFile}, 0, 0) && signedIn;
}

bool ProgramFixtureBase::StartFromProposal(const std::function<void(COpenYearFileDlg*)>& answer,
                                           const std::function<bool(COpenYearFileDlg*)>& ready) {
  qvtest::WhenShown<COpenYearFileDlg>([&](COpenYearFileDlg* dlg) { answer(dlg); }, ready);
  return Launch({}, 0, 0);
}

bool ProgramFixtureBase::StartSignedIn(int width, int height) { return Launch({}, width, height); }

void ProgramFixtureBase::StopDialogGuard() { guard_.reset(); }

void ProgramFixtureBase::Stop() {
  if (started_) {
    started_ = false;
    CloseAllWindows();
    if (frame_ != nullptr) frame_->close();
    runner_->ExitInstance();
  }
  // A start that failed half-way goes too, while the test's services still stand.
  runner_.reset();
  app_.reset();
  if (installed_) RemoveProgramWindows();
  installed_ = false;
  frame_ = nullptr;
  guard_.reset();
}

QStringList ProgramFixtureBase::TabLabels() const {
  QStringList labels;
  QTabBar* tabs = frame_->TemplateBox()->TabBar();
  for (int i = 0; i < tabs->count(); ++i) labels << tabs->tabText(i);
  return labels;
}

bool ProgramFixtureBase::SelectTab(const QString& label) {
  QTabBar* tabs = frame_->TemplateBox()->TabBar();
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i) == label) {
      if (!frame_->TemplateBox()->isVisible()) return false;
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
      return qvtest::WaitFor([tabs, i] { return tabs->currentIndex() == i; });
    }
  return false;
}

QWidget* ProgramFixtureBase::ModuleWindow() const {
  CQvDataType* module = GetCurrentDataType(app_->Modules(), frame_->TemplateBox()->CurrentTab());
  CQvDataTypeWindows* w = module != nullptr ? WindowsOf(*module) : nullptr;
  return w != nullptr ? w->GetBoxWindow() : nullptr;
}

void TypeText(QWidget* widget, const QString& text) {
  QString composed;
  auto commit = [&] {
    if (composed.isEmpty()) return;
    QInputMethodEvent event;
    event.setCommitString(composed);
    QApplication::sendEvent(widget, &event);
    composed.clear();
  };
  for (const QChar c : text) {
    if (c.unicode() < 128) {
      commit();
      QTest::keyClicks(widget, QString(c));
    } else {
      composed += c;
    }
  }
  commit();
}

void ChooseOperator(QComboBox* operators, const QString& number) {
  operators->setFocus(Qt::TabFocusReason);
  QTest::keyClick(operators, Qt::Key_Home);
  for (int i = 0; i < operators->count() && !operators->currentText().startsWith(number); ++i)
    QTest::keyClick(operators, Qt::Key_Down);
}

QPoint ItemPoint(QTreeWidget* list, QTreeWidgetItem* item) {
  // On the text of the first column, right of the check box and the icon.
  const QRect r = list->visualItemRect(item);
  const int x = std::min(r.left() + 48, r.left() + list->columnWidth(0) - 4);
  return {std::min(x, list->viewport()->width() - 4), r.center().y()};
}

QStringList ProgramFixtureBase::EntryNames() const {
  QStringList names;
  if (auto* list = qobject_cast<QTreeWidget*>(ModuleWindow()))
    for (int i = 0; i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(0);
  return names;
}

bool ProgramFixtureBase::ClickEntry(const QString& tab, const QString& entry) {
  if (!SelectTab(tab)) return false;
  auto* list = qobject_cast<QTreeWidget*>(ModuleWindow());
  if (list == nullptr) return false;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    if (item->text(0) != entry) continue;
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, ItemPoint(list, item));
    return qvtest::WaitFor([list, item] { return list->currentItem() == item; });
  }
  return false;
}

QMdiSubWindow* ProgramFixtureBase::NewWindowSince(const std::vector<QMdiSubWindow*>& before) const {
  for (QMdiSubWindow* w : Windows())
    if (std::find(before.begin(), before.end(), w) == before.end()) return w;
  return nullptr;
}

std::function<bool()> ProgramFixtureBase::WindowOrAnswer() {
  // The program's answer to an opening: the window, a dialog (asking which document, or
  // the conditions; its answer decides the rest), or a message saying why not.
  const std::vector<QMdiSubWindow*> before = Windows();
  const std::size_t said = SaidTexts().size();
  const std::size_t dialogs = dialogsSeen_.size();
  return [this, before, said, dialogs] {
    return NewWindowSince(before) != nullptr || SaidTexts().size() > said || dialogsSeen_.size() > dialogs;
  };
}

QMdiSubWindow* ProgramFixtureBase::OpenEntry(const QString& tab, const QString& entry, const DialogPolicy& policy) {
  if (!ClickEntry(tab, entry)) return nullptr;
  const std::vector<QMdiSubWindow*> before = Windows();
  QWidget* list = ModuleWindow();
  (void)StepUntil([&] { QTest::keyClick(list, Qt::Key_Return); }, WindowOrAnswer(), policy);
  return NewWindowSince(before);
}

QMdiSubWindow* ProgramFixtureBase::NewFromEntry(const QString& tab, const QString& entry, const DialogPolicy& policy) {
  if (!ClickEntry(tab, entry)) return nullptr;
  auto* list = qobject_cast<QTreeWidget*>(ModuleWindow());
  if (list == nullptr || list->currentItem() == nullptr) return nullptr;
  const std::vector<QMdiSubWindow*> before = Windows();
  constexpr int kNewDocument = 43004;
  if (!ClickContextEntryUntil(list->viewport(), ItemPoint(list, list->currentItem()), kNewDocument, policy,
                              WindowOrAnswer()))
    return nullptr;
  return NewWindowSince(before);
}

QMdiSubWindow* ProgramFixtureBase::ActiveWindow() const { return frame_->MdiClient()->activeSubWindow(); }

std::vector<QMdiSubWindow*> ProgramFixtureBase::Windows() const {
  std::vector<QMdiSubWindow*> out;
  for (QMdiSubWindow* w : frame_->MdiClient()->subWindowList())
    if (w->isVisible()) out.push_back(w);
  return out;
}

void ProgramFixtureBase::CloseWindow(QMdiSubWindow* window) {
  if (window == nullptr) return;
  QPointer<QMdiSubWindow> guard(window);
  WithDialogs([&] {
    window->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window, Qt::Key_F4, Qt::ControlModifier);
  });
  // A window whose key did not reach its system menu closes as its close button does.
  if (guard && guard->isVisible())
    (void)StepUntil([&] { guard->close(); }, [&guard] { return !guard || !guard->isVisible(); });
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Settle();
}

void ProgramFixtureBase::CloseAllWindows() {
  if (frame_ == nullptr) return;
  for (int i = 0; i < 50 && !Windows().empty(); ++i) CloseWindow(Windows().front());
}

QStringList ProgramFixtureBase::MenuTitles() const {
  QStringList titles;
  for (QAction* a : frame_->menuBar()->actions())
    if (a->isVisible() && a->menu() != nullptr) titles << a->text();
  return titles;
}

void ProgramFixtureBase::WithDialogs(const std::function<void()>& step, const DialogPolicy& policy) {
  (void)StepUntil(step, {}, policy);
}

namespace {

// The modal dialogs on the screen now.
std::set<QWidget*> ModalsShown() {
  std::set<QWidget*> shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->isModal()) shown.insert(w);
  return shown;
}

}  // namespace

bool ProgramFixtureBase::StepUntil(const std::function<void()>& step, const std::function<bool()>& effect,
                                   const DialogPolicy& policy) {
  // A step may run inside a dialog (a policy's own steps): that one is not the step's.
  const std::set<QWidget*> outer = ModalsShown();
  DialogAnswerer answerer(policy, dialogsSeen_);
  step();
  auto answered = [&] {
    if (!answerer.Idle()) return false;
    for (QWidget* w : ModalsShown())
      if (outer.count(w) == 0) return false;
    return true;
  };
  const bool done = qvtest::WaitFor([&] { return answered() && (!effect || effect()); });
  if (!answered())
    for (QWidget* w : ModalsShown())
      if (outer.count(w) == 0)
        dialogsSeen_.push_back(std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() +
                               "\" still open after the deadline");
  Settle();
  return done;
}

std::vector<SeenCommand> ProgramFixtureBase::ReadPopupAfter(const std::function<void()>& opening, const QString& where,
                                                        int clickId, bool* clicked) {
  std::vector<SeenCommand> seen;
  bool done = false;
  QTimer poll;
  poll.setInterval(kPollMs);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done) return;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || !menu->isVisible()) return;
    // What the window system queued for the popup is delivered first; a menu that this
    // closes is not read (and the look goes on).
    QPointer<QMenu> shown(menu);
    qvtest::SettleEvents();
    if (done || !shown || !shown->isVisible() || QApplication::activePopupWidget() != shown) return;
    done = true;
    seen = MenuEntries(menu, where);
    if (clickId != 0) {
      // The entry clicked where the person sees it (in a submenu: the submenu opened first).
      std::function<QAction*(QMenu*)> find = [&](QMenu* m) -> QAction* {
        for (QAction* a : m->actions()) {
          if (QMenu* sub = a->menu()) {
            if (QAction* inner = find(sub)) return inner;
          } else if (CommandIdOf(a) == clickId && a->isVisible()) {
            return a;
          }
        }
        return nullptr;
      };
      QAction* target = find(menu);
      if (target != nullptr && target->isEnabled()) {
        QMenu* owner = menu;
        for (QAction* a : menu->actions())
          if (a->menu() != nullptr && a->menu()->actions().contains(target)) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            owner = a->menu();
            owner->popup(menu->mapToGlobal(menu->actionGeometry(a).topRight()));
          }
        if (clicked != nullptr) *clicked = true;
        QTest::mouseClick(owner, Qt::LeftButton, {}, owner->actionGeometry(target).center());
        if (menu->isVisible()) menu->close();
        return;
      }
    }
    QTest::keyClick(menu, Qt::Key_Escape);
    // A menu of the menu bar leaves the bar waiting for keys; a second Escape ends that.
    if (menu->isVisible()) menu->close();
  });
  poll.start();
  opening();
  if (!qvtest::WaitFor([&done] { return done; })) {
    done = true;
    qWarning("no menu came up at %s", qPrintable(where));
  }
  poll.stop();
  Settle();
  return seen;
}

std::vector<SeenCommand> ProgramFixtureBase::ReadMenu(const QString& title) {
  QMenuBar* bar = frame_->menuBar();
  QAction* top = nullptr;
  for (QAction* a : bar->actions())
    if (a->isVisible() && a->text() == title) top = a;
  if (top == nullptr) return {};
  return ReadPopupAfter([&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center()); },
                        title);
}

bool ProgramFixtureBase::ClickMenuEntry(const QString& title, int id, const DialogPolicy& policy) {
  QMenuBar* bar = frame_->menuBar();
  QAction* top = nullptr;
  for (QAction* a : bar->actions())
    if (a->isVisible() && a->text() == title) top = a;
  if (top == nullptr) return false;
  bool clicked = false;
  WithDialogs(
      [&] {
        ReadPopupAfter([&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center()); },
                       title, id, &clicked);
      },
      policy);
  return clicked;
}

std::vector<SeenCommand> ProgramFixtureBase::ReadContextMenu(QWidget* widget, QPoint at) {
  QWindow* window = widget->window()->windowHandle();
  if (window == nullptr) return {};
  const QPoint p = InWindow(widget, at);
  return ReadPopupAfter([&] { QTest::mouseClick(window, Qt::RightButton, {}, p); }, QStringLiteral("context"));
}

bool ProgramFixtureBase::ClickContextEntry(QWidget* widget, QPoint at, int id, const DialogPolicy& policy) {
  return ClickContextEntryUntil(widget, at, id, policy, {});
}

bool ProgramFixtureBase::ClickContextEntryUntil(QWidget* widget, QPoint at, int id, const DialogPolicy& policy,
                                                const std::function<bool()>& effect) {
  QWindow* window = widget->window()->windowHandle();
  if (window == nullptr) return false;
  const QPoint p = InWindow(widget, at);
  bool clicked = false;
  (void)StepUntil(
      [&] {
        ReadPopupAfter([&] { QTest::mouseClick(window, Qt::RightButton, {}, p); }, QStringLiteral("context"), id,
                       &clicked);
      },
      [&] { return !clicked || !effect || effect(); }, policy);
  return clicked;
}

std::vector<SeenCommand> ProgramFixtureBase::ReadToolBar(QToolBar* bar, const QString& where) {
  std::vector<SeenCommand> seen;
  if (bar == nullptr || bar->isHidden()) return seen;
  for (QAction* a : bar->actions()) {
    if (a->isSeparator() || !a->isVisible()) continue;
    const int id = CommandIdOf(a);
    if (id == 0) continue;
    seen.push_back({id, Caption(a), a->isEnabled(), a->isChecked(), where});
  }
  return seen;
}

std::vector<SeenCommand> ProgramFixtureBase::ReadToolBars(QWidget* window, const QString& where) {
  std::vector<SeenCommand> seen;
  for (QToolBar* bar : window->findChildren<QToolBar*>()) {
    // A tool bar of a document window inside the main window belongs to that window.
    bool nested = false;
    for (QWidget* p = bar->parentWidget(); p != nullptr && p != window; p = p->parentWidget())
      if (qobject_cast<QMdiSubWindow*>(p) != nullptr) nested = true;
    if (nested) continue;
    const std::vector<SeenCommand> one = ReadToolBar(bar, where);
    seen.insert(seen.end(), one.begin(), one.end());
  }
  return seen;
}

std::vector<SeenCommand> ProgramFixtureBase::ReadKeys(QWidget* window) {
  std::vector<SeenCommand> seen;
  std::set<std::pair<int, QString>> known;
  auto add = [&](QAction* a) {
    const int id = CommandIdOf(a);
    if (id == 0) return;
    for (const QKeySequence& key : a->shortcuts()) {
      const QString text = key.toString(QKeySequence::PortableText);
      if (text.isEmpty() || !known.insert({id, text}).second) continue;
      seen.push_back({id, Caption(a), a->isEnabled(), a->isChecked(), text});
    }
  };
  std::function<void(QMenu*)> walkMenu = [&](QMenu* menu) {
    for (QAction* a : menu->actions()) {
      if (QMenu* sub = a->menu()) walkMenu(sub);
      else add(a);
    }
  };
  for (QAction* a : window->actions()) add(a);
  for (QAction* a : window->findChildren<QAction*>()) add(a);
  if (auto* main = qobject_cast<QMainWindow*>(window))
    for (QAction* top : main->menuBar()->actions())
      if (top->isVisible() && top->menu() != nullptr) walkMenu(top->menu());
  return seen;
}

void ProgramFixtureBase::PressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers, const DialogPolicy& policy) {
  // Where a person's key lands: the window's widget with the focus; when the focus is
  // elsewhere (the offscreen platform leaves none after a dialog), where the window last
  // had it, else its grid, else the window itself.
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr || (target != window && !window->isAncestorOf(target))) {
    target = window->focusWidget();
    auto* frame = qobject_cast<CFormChildFrm*>(window);
    if ((target == nullptr || !target->isVisible()) && frame != nullptr && frame->Grid() != nullptr &&
        frame->Grid()->isVisible())
      target = frame->Grid();
    if (target == nullptr || !target->isVisible()) target = window;
    target->setFocus(Qt::OtherFocusReason);
  }
  WithDialogs([&] { QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers); }, policy);
}

}  // namespace progtest
