#include "ui/qt_services.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QMimeData>

#include "ui/title_width.h"
#include "ui/wait_box.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

QtServices::QtServices() { qvlist::SetListPrinter(&listPrinter_); }

QtServices::~QtServices() {
  if (qvlist::GetListPrinter() == &listPrinter_) qvlist::SetListPrinter(nullptr);
}

QString QtServices::DefaultCaption() { return QString::fromUtf8(kMessageCaption); }

namespace {
// A wait box is put away while a box shows: it is never a box's owner.
bool IsWaitBox(const QWidget* w) { return w->objectName() == QLatin1String("CWaitBox"); }
}  // namespace

QWidget* QtServices::Parent() const {
  // A box belongs to the dialog that asked, so the window system keeps the dialog above
  // the main window while the box shows: the top of the modal stack, or under a wait box
  // the dialog that is active, or another modal dialog on the screen.
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && modal->isVisible() && !IsWaitBox(modal)) return modal;
  if (modal != nullptr) {
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active->isVisible() && active->isModal() && !IsWaitBox(active)) return active;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->isModal() && !IsWaitBox(w)) return w;
  }
  if (mainWindow_) return mainWindow_;
  return QApplication::activeWindow();
}

QMessageBox::Icon QtServices::BoxIcon(MessageIcon icon) {
  // Every box has its picture: a message given without one is a notice to heed.
  switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning:
    case MessageIcon::None: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::Warning;
}

void QtServices::Message(const std::string& text, const std::string& caption, MessageIcon icon) {
  QMessageBox box(BoxIcon(icon), caption.empty() ? DefaultCaption() : Q(caption), Q(text), QMessageBox::Ok, Parent());
  Exec(box);
}

int QtServices::Exec(QMessageBox& box) {
  // A short message still shows its whole caption in the title bar.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const QMargins m = grid->contentsMargins();
    const int wanted = qvui::WidthForTitle(box.windowTitle()) - m.left() - m.right();
    if (wanted > 0)
      grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                    grid->columnCount());
  }
  const CWaitBoxPause pause;  // no wait box stays drawn behind the message
  const int answer = box.exec();
  // What the box covered is drawn again before the caller goes on.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return answer;
}

bool QtServices::AskYesNo(const std::string& text, const std::string& caption, bool defaultYes) {
  QMessageBox box(BoxIcon(TakeQuestionLook().icon), caption.empty() ? DefaultCaption() : Q(caption), Q(text),
                  QMessageBox::Yes | QMessageBox::No, Parent());
  box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
  return Exec(box) == QMessageBox::Yes;
}

Answer QtServices::AskYesNoCancel(const std::string& text, const std::string& caption) {
  const QuestionLook look = TakeQuestionLook();
  QMessageBox box(BoxIcon(look.icon), caption.empty() ? DefaultCaption() : Q(caption), Q(text),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Parent());
  box.setDefaultButton(look.defaultButton == Answer::Yes  ? QMessageBox::Yes
                       : look.defaultButton == Answer::No ? QMessageBox::No
                                                          : QMessageBox::Cancel);
  switch (Exec(box)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
  }
}

std::string QtServices::ClipboardText() { return QApplication::clipboard()->text().toStdString(); }

void QtServices::SetClipboardText(const std::string& text) {
  QApplication::clipboard()->setText(Q(text));
}

bool QtServices::ClipboardHasFormat(const std::string& mimeType) {
  const QMimeData* d = QApplication::clipboard()->mimeData();
  return d && d->hasFormat(Q(mimeType));
}

std::string QtServices::ClipboardData(const std::string& mimeType) {
  const QMimeData* d = QApplication::clipboard()->mimeData();
  if (!d) return {};
  return d->data(Q(mimeType)).toStdString();
}

void QtServices::SetClipboardData(const std::string& mimeType, const std::string& data,
                                  const std::string& plainText) {
  auto* m = new QMimeData;
  m->setData(Q(mimeType), QByteArray::fromStdString(data));
  m->setText(Q(plainText));
  QApplication::clipboard()->setMimeData(m);
}
