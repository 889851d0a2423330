/*
 * Builds the alignment dialog from a CellLayoutModel, which decides what each radio button may do
 * and which one starts chosen. The button index is the link between both sides: it picks the text,
 * the array slot and the group id, and a click sends that id back to the model. The chosen codes
 * are then read from the model, not from the buttons.
 */
#include "report/gui/cell_layout_dlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/ok_cancel_row.h"

CCellLayoutDlg::CCellLayoutDlg(const qvbb::AlignmentState& state, QWidget* parent)
    : CQvDlg(kDialogId, parent), model_(state) {
  setWindowTitle(QStringLiteral("对齐格式"));
  const char* horizontalTexts[] = {"居左(&A)",     "居右(&B)",     "居中(&C)",     "分散(&D)",
                                   "跨栏居左(&E)", "跨栏居右(&F)", "跨栏居中(&G)", "跨栏分散(&H)"};
  const char* verticalTexts[] = {"居中(&I)", "靠下(&J)", "靠上(&K)", "跨行(&L)"};
  auto* horizontalBox = new QGroupBox(QStringLiteral("水平对齐"), this);
  auto* horizontalGrid = new QGridLayout(horizontalBox);
  auto* horizontalGroup = new QButtonGroup(this);
  // The order of the texts must match the model's indices, since only `i` ties a caption to its
  // meaning.
  for (int i = 0; i < 8; ++i) {
    auto* radio = horizontal_[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromUtf8(horizontalTexts[i]), horizontalBox);
    radio->setObjectName(QStringLiteral("radio%1").arg(1041 + i));
    radio->setEnabled(model_.HorizontalEnabled(i));
    // When the model's index matches no button, the whole group opens unchecked.
    radio->setChecked(model_.HorizontalRadio() == i);
    horizontalGroup->addButton(radio, i);
    // Four rows and two columns put each spanning variant beside its plain one: index 1 goes to
    // row 1, column 0 and index 5 to row 1, column 1.
    horizontalGrid->addWidget(radio, i % 4, i / 4);
  }
  auto* verticalBox = new QGroupBox(QStringLiteral("垂直对齐"), this);
  auto* verticalLayout = new QVBoxLayout(verticalBox);
  auto* verticalGroup = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    auto* radio = vertical_[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromUtf8(verticalTexts[i]), verticalBox);
    // The names follow on from the horizontal ones, which end at radio1048; these run from
    // radio1049 to radio1052.
    radio->setObjectName(QStringLiteral("radio%1").arg(1049 + i));
    radio->setEnabled(model_.VerticalEnabled(i));
    radio->setChecked(model_.VerticalRadio() == i);
    verticalGroup->addButton(radio, i);
    verticalLayout->addWidget(radio);
  }
  // idClicked comes from clicks and not from setChecked, so the state set up above never reaches
  // the model as a choice.
  connect(horizontalGroup, &QButtonGroup::idClicked, this, [this](int id) { model_.ChooseHorizontal(id); });
  connect(verticalGroup, &QButtonGroup::idClicked, this, [this](int id) { model_.ChooseVertical(id); });
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(horizontalBox);
  boxes->addWidget(verticalBox);
  const qvui::OkCancelRow row = qvui::MakeOkCancelRow(this, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(boxes);
  layout->addLayout(row.layout);
}
