/*
 * Edits the number format of cells: numeric or text, with a least and a most number of decimals.
 * All values live in a NumberFormatModel; the buttons, keys and check boxes change only the model,
 * and Refresh then copies its state back into the fields, the arrow buttons and the preview. The
 * two decimal fields are read-only, and an event filter turns their digit and arrow keys into
 * model steps. A change the model refuses is answered with a beep.
 */
#include "report/gui/number_format_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/ok_cancel_row.h"

namespace {

// Draws the model's sample lines. It holds a reference to the dialog's model and keeps no copy, so
// a repaint is enough to show a new state.
class PreviewBox : public QWidget {
 public:
  PreviewBox(QWidget* parent, const qvbb::NumberFormatModel& model) : QWidget(parent), model_(model) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    p.setPen(palette().text().color());
    // The height is divided into five strips, 22 pixels each at the minimum height of 110; a sixth
    // line would fall below the box.
    const int step = height() / 5;
    int y = 0;
    for (const std::string& line : model_.PreviewLines()) {
      p.drawText(QRect(6, y, width() - 12, step), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(line));
      y += step;
    }
  }

 private:
  const qvbb::NumberFormatModel& model_;
};

// Makes one small arrow button. The id is that of the pair and the direction completes the name,
// as in "spin1049up" and "spin1049down".
QToolButton* Spin(QWidget* parent, Qt::ArrowType arrow, int id) {
  auto* b = new QToolButton(parent);
  b->setArrowType(arrow);
  b->setObjectName(QStringLiteral("spin%1%2").arg(id).arg(arrow == Qt::UpArrow ? "up" : "down"));
  b->setFixedSize(18, 12);
  return b;
}

}  // namespace

CNumberFormatDlg::CNumberFormatDlg(int least, int most, bool uniform, QWidget* parent)
    : CQvDlg(kDialogId, parent), model_(least, most, uniform) {
  setWindowTitle(QStringLiteral("Quvane软件"));
  auto* title = new QLabel(QStringLiteral("单 元 数 据 格 式"), this);
  title->setAlignment(Qt::AlignCenter);
  keep_ = new QCheckBox(QStringLiteral("保持原状"), this);
  keep_->setObjectName(QStringLiteral("check1025"));
  numeric_ = new QRadioButton(QStringLiteral("&N.数值型"), this);
  numeric_->setObjectName(QStringLiteral("radio1092"));
  text_ = new QRadioButton(QStringLiteral("&C.文字型"), this);
  text_->setObjectName(QStringLiteral("radio1093"));
  leastEdit_ = new QLineEdit(this);
  leastEdit_->setObjectName(QStringLiteral("edit1045"));
  mostEdit_ = new QLineEdit(this);
  mostEdit_->setObjectName(QStringLiteral("edit1050"));
  for (QLineEdit* e : {leastEdit_, mostEdit_}) {
    // The field shows "n 位小数": keys reach it through the filter, never as free text.
    e->setReadOnly(true);
    e->installEventFilter(this);
  }
  // The order matters: 0 and 1 are up and down for the least decimals, 2 and 3 for the most. The
  // connections and spinPair below rely on it.
  spins_[0] = Spin(this, Qt::UpArrow, 1049);
  spins_[1] = Spin(this, Qt::DownArrow, 1049);
  spins_[2] = Spin(this, Qt::UpArrow, 1051);
  spins_[3] = Spin(this, Qt::DownArrow, 1051);
  preview_ = new PreviewBox(this, model_);
  preview_->setObjectName(QStringLiteral("preview1026"));
  preview_->setMinimumSize(220, 110);

  // The starting state is set before the signals are connected; otherwise opening the dialog could
  // already run the handlers, which write to the model and move the focus.
  keep_->setChecked(model_.Keep());
  (model_.IsText() ? text_ : numeric_)->setChecked(true);

  connect(spins_[0], &QToolButton::clicked, this, [this] { Step(&qvbb::NumberFormatModel::LeastUp); });
  connect(spins_[1], &QToolButton::clicked, this, [this] { Step(&qvbb::NumberFormatModel::LeastDown); });
  connect(spins_[2], &QToolButton::clicked, this, [this] { Step(&qvbb::NumberFormatModel::MostUp); });
  connect(spins_[3], &QToolButton::clicked, this, [this] { Step(&qvbb::NumberFormatModel::MostDown); });
  connect(keep_, &QCheckBox::toggled, this, [this](bool on) {
    model_.SetKeep(on);
    Refresh();
    // Moves on to the next control, so the user can go straight on after ticking or clearing the
    // box.
    focusNextChild();
  });
  // One connection serves both radio buttons: they share a parent and exclude each other, so
  // choosing text switches this one off and arrives here as false.
  connect(numeric_, &QRadioButton::toggled, this, [this](bool on) {
    model_.SetText(!on);
    Refresh();
  });

  auto* grid = new QGridLayout;
  // Takes the index of the up button and stacks the down button, which must follow it in spins_,
  // right below.
  const auto spinPair = [this](int first) {
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(spins_[first]);
    column->addWidget(spins_[first + 1]);
    return column;
  };
  grid->addWidget(numeric_, 0, 0);
  grid->addWidget(text_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("至少保留"), this), 1, 0);
  grid->addWidget(leastEdit_, 1, 1);
  grid->addLayout(spinPair(0), 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("最多保留"), this), 2, 0);
  grid->addWidget(mostEdit_, 2, 1);
  grid->addLayout(spinPair(2), 2, 2);
  const qvui::OkCancelRow row = qvui::MakeOkCancelRow(this, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(keep_);
  layout->addLayout(grid);
  layout->addWidget(preview_, 1);
  layout->addLayout(row.layout);
  // The first fill of fields, arrow buttons and preview, which have shown nothing of the model
  // until now.
  Refresh();
}

// Runs one of the model's four step methods, given as a member pointer. False means the model
// refused the step; the refresh follows in either case.
void CNumberFormatDlg::Step(bool (qvbb::NumberFormatModel::*step)()) {
  if (!(model_.*step)()) QApplication::beep();
  Refresh();
}

// Brings one of the two limits to a typed digit. It uses only the model's single steps, so the
// model's own rules hold on the way, and each loop also ends when a step is refused.
void CNumberFormatDlg::TypeDecimals(bool least, int d) {
  using Model = qvbb::NumberFormatModel;
  bool done = model_.SpinsEnabled() && d <= Model::kMaxDecimals;
  if (done && least) {
    // The upper limit is raised first, to make room for the lower one. From least 1 and most 2,
    // typing 4 takes most to 4 and then least to 4; typing 0 only lowers least.
    while (model_.Most() < d && model_.MostUp()) {}
    while (model_.Least() < d && model_.LeastUp()) {}
    while (model_.Least() > d && model_.LeastDown()) {}
    // A loop may have ended on a refused step, so success is judged by the value reached.
    done = model_.Least() == d;
  } else if (done) {
    // The mirror case: least goes down first when it is in the way. From least 3 and most 5,
    // typing 2 takes least to 2 and then most to 2.
    while (model_.Least() > d && model_.LeastDown()) {}
    while (model_.Most() > d && model_.MostDown()) {}
    while (model_.Most() < d && model_.MostUp()) {}
    done = model_.Most() == d;
  }
  if (!done) QApplication::beep();
  Refresh();
}

// Gets the events of the two decimal fields before they do. Returning true uses up the key;
// anything else, such as Tab or Enter, goes on to the base class.
bool CNumberFormatDlg::eventFilter(QObject* watched, QEvent* event) {
  const bool least = watched == leastEdit_;
  if ((least || watched == mostEdit_) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // One digit replaces the whole value, so typing 1 and then 2 gives 2 and not 12.
    if (text.size() == 1 && text[0].isDigit()) {
      TypeDecimals(least, text[0].digitValue());
      return true;
    }
    // The arrow keys take the same path as the arrow buttons, including the beep on a refused
    // step.
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
      const bool up = key->key() == Qt::Key_Up;
      using Model = qvbb::NumberFormatModel;
      Step(least ? (up ? &Model::LeastUp : &Model::LeastDown) : (up ? &Model::MostUp : &Model::MostDown));
      return true;
    }
  }
  return CQvDlg::eventFilter(watched, event);
}

// Has to run after each change of the model, since the widgets do not watch it.
void CNumberFormatDlg::Refresh() {
  // Mixed formats show no decimals until keep is cleared.
  const bool showValues = !model_.Keep();
  leastEdit_->setText(showValues ? QString::fromStdString(qvbb::NumberFormatModel::DecimalsText(model_.Least())) : QString());
  mostEdit_->setText(showValues ? QString::fromStdString(qvbb::NumberFormatModel::DecimalsText(model_.Most())) : QString());
  for (QToolButton* b : spins_) b->setEnabled(model_.SpinsEnabled());
  // Only schedules the repaint; the preview fetches its lines from the model when it is painted.
  preview_->update();
}
