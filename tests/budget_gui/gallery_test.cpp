// The gallery of windows: both programs (the "bmd" program and the treasury variant
// "xyz") started offscreen on a prepared year file; every entry of the main menu and of
// each document window's menus run, every document kind of the template box opened, and
// every window, dialog, menu and message box that shows is saved as a picture named after
// it in the build folder ("gallery/<variant>/NNN-<title>.png"; QV_GALLERY_DIR names
// another folder) before it is closed. The same run lists, in "findings.txt" beside the
// pictures, every visible text that is cut off, shows an "&" or holds an English word,
// every tool bar button or message box without a picture and every Alt letter claimed
// twice in one window or menu; it fails on the cut-off texts, the "&" and the missing
// pictures. (A letter claimed twice is listed for a person to judge.)

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTextStream>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <map>
#include <set>

#include "accounting/voucher_class.h"
#include "accounting/voucher_store.h"
#include "foundation/db/db_exception.h"
#include "docframe/doc_template.h"
#include "docframe/form_data_type.h"
#include "docframe/gui/qv_template_list.h"
#include "gallery_inspect.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_data_type_windows.h"
#include "shell/gui/qv_template_box.h"
#include "slip_fixture_in_program.h"
#include "temp_dir.h"
#include "ui/qt_painter.h"
#include "ui/qv_application.h"
#include "wait_for.h"

namespace {

// Messages and questions show as they do in the program once it has started (the
// gallery takes their picture and answers them); the first start is scripted.
class GalleryServices : public SlipServices {
 public:
  bool real = false;
  void Message(const std::string& text, const std::string& caption, MessageIcon icon) override {
    if (real) QtServices::Message(text, caption, icon);
    else ScriptedQtServices::Message(text, caption, icon);
  }
  bool AskYesNo(const std::string& text, const std::string& caption, bool defaultYes) override {
    return real ? QtServices::AskYesNo(text, caption, defaultYes) : ScriptedQtServices::AskYesNo(text, caption, defaultYes);
  }
  Answer AskYesNoCancel(const std::string& text, const std::string& caption) override {
    return real ? QtServices::AskYesNoCancel(text, caption) : SlipServices::AskYesNoCancel(text, caption);
  }
};

// Commands that leave the program or the desktop: never run.
const std::set<int> kNeverRun = {57665, 57670, 57667, 57671, 57669, 57602};

class Gallery {
 public:
  Gallery(const QString& folder, CQvMainFrm* frame) : folder_(folder), frame_(frame) {
    QDir().mkpath(folder_);
    qvui::SetDrawnTextObserver([this](const qvui::DrawnText& t) { drawn_.push_back(t); });
  }
  ~Gallery() { qvui::SetDrawnTextObserver({}); }

  // What is done with a dialog after its picture: closed, accepted (opening a document),
  // or a question answered No (closing a changed document).
  enum class Policy { Close, Accept, AnswerNo };
  Policy policy = Policy::Close;
  // Buttons of a dialog whose text ends in "..." open further dialogs: they are pressed
  // down to this depth.
  int buttonDepth = 1;

  void Shoot(QWidget* window, const QString& name) {
    window->repaint();
    qvtest::SettleEvents();
    drawn_.clear();
    const QPixmap picture = window->grab();
    std::vector<qvui::DrawnText> mine;
    for (const qvui::DrawnText& t : drawn_) {
      auto* w = dynamic_cast<QWidget*>(t.device);
      if (w == nullptr || w->window() == window->window()) mine.push_back(t);
    }
    ++count_;
    QString file = QStringLiteral("%1-%2").arg(count_, 3, 10, QLatin1Char('0')).arg(FileName(name));
    picture.save(folder_ + "/" + file + ".png");
    gallery::Findings f;
    gallery::Inspect(window, mine, f);
    Record(file, f);
  }

  // Runs the step; the dialogs and message boxes it opens are photographed and handled
  // by the policy, and windows it leaves open are photographed and closed.
  void Run(const QString& what, const std::function<void()>& step) {
    const QList<QWidget*> before = QApplication::topLevelWidgets();
    stepTitles_.clear();
    busy_ = true;
    Poll();
    step();
    busy_ = false;
    qvtest::SettleEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!before.contains(w) && w->isVisible() && w != frame_ && w->objectName() != QLatin1String("CWaitBox")) {
        Shoot(w, what + "-" + w->windowTitle());
        w->close();
      }
  }

  // Runs every enabled entry of the menu (and its submenus), after a picture of it.
  void WalkMenu(QMenu* menu, const QString& path, std::set<QString>& seen) {
    emit menu->aboutToShow();
    menu->popup(frame_->mapToGlobal(QPoint(40, 40)));
    qvtest::SettleEvents();
    Shoot(menu, "菜单-" + path);
    menu->hide();
    for (QAction* a : menu->actions()) {
      if (a->isSeparator() || !a->isVisible()) continue;
      const QString text = qvui::WithoutMnemonic(a->text().section('\t', 0, 0)).trimmed();
      if (a->menu() != nullptr) {
        WalkMenu(a->menu(), path + "-" + text, seen);
        continue;
      }
      emit menu->aboutToShow();
      const int id = a->data().toInt();
      if (!a->isEnabled() || a->isCheckable() || kNeverRun.count(id) > 0) continue;
      const QString key = QString::number(id) + text;
      if (!seen.insert(key).second) continue;
      Run(path + "-" + text, [a] { a->trigger(); });
    }
  }

  void Report(const QString& file) {
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream s(&out);
    s << report_.join('\n') << '\n';
  }
  const QStringList& Failures() const { return failures_; }

 private:
  static QString FileName(QString name) {
    for (QChar c : QStringLiteral("/\\:*?\"<>|\t\n")) name.replace(c, QLatin1Char('_'));
    name.remove(QStringLiteral("&"));
    return name.left(60).trimmed();
  }

  void Record(const QString& file, const gallery::Findings& f) {
    const auto list = [&](const char* kind, const QStringList& items, bool fails) {
      QStringList unique = items;
      unique.removeDuplicates();
      for (const QString& item : unique) {
        report_ << file + "\t" + QString::fromUtf8(kind) + "\t" + item;
        if (fails) failures_ << file + "：" + QString::fromUtf8(kind) + "：" + item;
      }
    };
    list("显示不全", f.cutOff, true);
    list("显示&", f.ampersand, true);
    list("缺图标", f.noIcon, true);
    list("快捷字母重复", f.mnemonicTwice, false);
    list("英文", f.english, false);
  }

  // Looks for a modal window or a popup that is not handled yet, once a moment; runs
  // while a step is under way.
  void Poll() {
    if (!busy_) return;
    QTimer::singleShot(40, &context_, [this] { Poll(); });
    if (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr && !popup->property("qvGalleryMenu").toBool()) {
      popup->close();
      return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (modal->property("qvGalleryHandled").toBool()) {
      // One that stays up although it was answered (its own loop holds it) is closed.
      if (modal->property("qvGalleryAt").toLongLong() + 3000 < QDateTime::currentMSecsSinceEpoch()) {
        modal->setProperty("qvGalleryAt", QDateTime::currentMSecsSinceEpoch());
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
          if (QAbstractButton* b = box->escapeButton() ? box->escapeButton() : box->buttons().value(0)) b->click();
        } else if (auto* d = qobject_cast<QDialog*>(modal)) {
          d->reject();
        } else {
          modal->close();
        }
      }
      return;
    }
    modal->setProperty("qvGalleryHandled", true);
    modal->setProperty("qvGalleryAt", QDateTime::currentMSecsSinceEpoch());
    QPointer<QWidget> guard(modal);
    qvtest::SettleEvents();
    if (!guard) return;
    const QString title =
        modal->windowTitle().isEmpty() ? QString::fromUtf8(modal->metaObject()->className()) : modal->windowTitle();
    // A dialog that comes back within one step (an entry that asks again after each
    // stored one) is closed the second time; a kind already photographed is not again.
    const bool again = ++stepTitles_[title] > 1;
    const QString kind = QString::fromUtf8(modal->metaObject()->className()) + title;
    if (!again && shotKinds_.insert(kind).second) Shoot(modal, title);
    if (!guard) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      QAbstractButton* answer = box->escapeButton();
      if (policy == Policy::AnswerNo && box->button(QMessageBox::No) != nullptr) answer = box->button(QMessageBox::No);
      if (answer == nullptr) answer = box->buttons().isEmpty() ? nullptr : box->buttons().front();
      if (answer != nullptr) answer->click();
      return;
    }
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (dialog == nullptr) {
      modal->close();
      return;
    }
    if (depth_ < buttonDepth && !again) {
      ++depth_;
      for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (!guard) break;
        const QString text = b->text().trimmed();
        if (b->isVisible() && b->isEnabled() && (text.endsWith("...") || text.endsWith(QStringLiteral("…")))) b->click();
      }
      --depth_;
    }
    if (!guard) return;
    if (policy == Policy::Accept && !again) {
      dialog->accept();
      qvtest::SettleEvents();
      if (guard && dialog->isVisible()) dialog->reject();
    } else {
      dialog->reject();
    }
  }

  QObject context_;  // the polls end with the gallery
  QString folder_;
  CQvMainFrm* frame_;
  std::vector<qvui::DrawnText> drawn_;
  int count_ = 0;
  int depth_ = 0;
  std::map<QString, int> stepTitles_;
  std::set<QString> shotKinds_;
  bool busy_ = false;
  QStringList report_;
  QStringList failures_;
};

QString GalleryFolder(const char* variant) {
  QString root = qEnvironmentVariable("QV_GALLERY_DIR");
  if (root.isEmpty()) root = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../../gallery");
  return QDir(root).absoluteFilePath(QString::fromUtf8(variant));
}

// A year file a person would have after a few days: accounts, a voucher class, a voucher,
// the treasury's units, indicator and bank accounts.
void Prepare(CQvDatabase& db) {
  try {
    InsertSlipFixture(db);
  } catch (const CQvDbException&) {
    // a program without the treasury's tables shows them empty
  }
  (void)qvacc::AddVoucherClass({"1", "收款"}, db);
  for (auto [code, name] : {std::pair{"1001", "现金"}, {"1002", "银行存款"}, {"2001", "拨款"}})
    db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values(?,?,1,'0','0')", {code, name});
  CVoucherHead head;
  head.T = "20260315";
  head.TT = "1";
  head.CER = "0001";
  head.OPP = "101";
  std::vector<CVoucherLine> lines;
  for (int f : {1, -1}) {
    CVoucherLine l;
    l.MRY = "收到财政拨款";
    l.KNO = f > 0 ? "1002" : "2001";
    l.F = f;
    l.MY = 1234567.89;
    lines.push_back(l);
  }
  (void)qvacc::StoreVoucher(head, lines, std::nullopt, {}, false, db);
}

}  // namespace

class GalleryTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private:
  void RunProgram(const char* variant) {
    const std::string folder = dir_.File("home") + "/Quvane数据/" + variant;
    progtest::BasicProgramFixture<GalleryServices> program(*home_, variant);
    QVERIFY(program.StartFirstTime(folder, 1280, 800));
    CQvMainFrm* frame = program.Frame();
    frame->show();
    CQvDatabase* db = program.App().GetYearDatabase();
    QVERIFY(db != nullptr);
    Prepare(*db);
    program.Ui().real = true;
    program.StopDialogGuard();  // the gallery closes every dialog itself
    // An operator who holds every right sees every window: the framework's rights and
    // those of the modules (module id + 100, last two digits, then the two characters).
    std::string rights;
    for (const char* prefix : {"00", "01", "03", "12"})
      for (int n = 0; n < 100; ++n) rights += prefix + QString::asprintf("%02d ", n).toStdString();
    program.App().SetRightsText(rights);
    program.App().Modules().ForEach([](CQvDataType& module) {
      if (CQvDataTypeWindows* w = WindowsOf(module)) w->RefreshWindow();
    });

    const QString out = GalleryFolder(variant);
    QDir(out).removeRecursively();
    Gallery g(out, frame);
    g.Shoot(frame, "主窗口");

    // The main menu.
    std::set<QString> seen;
    for (QAction* top : frame->menuBar()->actions())
      if (top->menu() != nullptr && top->isVisible())
        g.WalkMenu(top->menu(), qvui::WithoutMnemonic(top->text()), seen);

    // Every document kind of every tab of the template box.
    CQvTemplateBox* box = frame->TemplateBox();
    std::set<QString> walkedFrames;
    for (int tab = 0; tab < box->TabCount(); ++tab) {
      box->show();
      box->SelectModule(tab);
      qvtest::SettleEvents();
      const QString label = box->TabBar()->tabText(tab);
      CQvTemplateList* list = nullptr;
      for (CQvTemplateList* l : box->ModuleArea()->findChildren<CQvTemplateList*>())
        if (l->isVisibleTo(box)) list = l;
      g.Shoot(frame, "模板框-" + label);
      CQvDataType* module = GetCurrentDataType(program.App().Modules(), box->CurrentTab());
      CQvDataTypeWindows* windows = module != nullptr ? WindowsOf(*module) : nullptr;
      const int rows = list != nullptr ? list->topLevelItemCount() : (windows != nullptr ? 1 : 0);
      for (int row = 0; row < rows; ++row) {
        box->show();
        QString name = label;
        if (list != nullptr) {
          list->SelectRow(row);
          name = list->topLevelItem(row)->text(0);
        }
        g.policy = Gallery::Policy::Accept;
        g.Run("打开-" + name, [&] {
          if (list != nullptr) {
            // The entry as the list offers it, whatever the operator's rights.
            int kind = 0;
            CFormTemplateEntry entry;
            if (auto* form = dynamic_cast<CFormDataType*>(module))
              if (CQvDocTemplate* t = form->GetEntryByListIndex(row, kind, entry)) {
                entry.allowed = true;
                (void)t->OpenFormDocument(entry, true, true, false);
              }
          } else
            windows->NewDocument();
        });
        g.policy = Gallery::Policy::Close;
        for (QMdiSubWindow* sub : frame->MdiClient()->subWindowList()) {
          frame->MdiClient()->setActiveSubWindow(sub);
          qvtest::SettleEvents();
          g.Shoot(frame, "文档-" + name + "-" + sub->windowTitle());
          const QString kind = QString::fromUtf8(sub->metaObject()->className()) + label;
          if (walkedFrames.insert(kind).second) {
            QList<QMenuBar*> bars{frame->menuBar()};
            bars += sub->findChildren<QMenuBar*>();
            for (QMenuBar* bar : bars)
              for (QAction* top : bar->actions())
                if (top->menu() != nullptr && top->isVisible())
                  g.WalkMenu(top->menu(), name + "-" + qvui::WithoutMnemonic(top->text()), seen);
          }
        }
        g.policy = Gallery::Policy::AnswerNo;
        g.Run("关闭-" + name, [&] {
          for (QMdiSubWindow* sub : frame->MdiClient()->subWindowList()) sub->close();
        });
        g.policy = Gallery::Policy::Close;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
    }

    g.Report(out + "/findings.txt");
    program.Ui().real = false;
    for (QMdiSubWindow* sub : frame->MdiClient()->subWindowList()) sub->close();
    program.Stop();
    if (!g.Failures().isEmpty()) QFAIL(qPrintable(g.Failures().join('\n')));
  }

 private slots:
  void theBudgetProgram() { RunProgram("bmd"); }
  void theTreasuryVariant() { RunProgram("xyz"); }
};

// The program's own application object: Qt's texts in Chinese, its icons, its dates.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QTEST_FUNCTION_TIMEOUT", "1200000");  // every window of a program takes a while
  qvui::CQvApplication app(argc, argv);
  GalleryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "gallery_test.moc"
