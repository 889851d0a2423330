/*
 * Lets the user edit the fetch formula of the current cell and try it out. Every change of the
 * text is checked by Storable: text that passes is remembered in accepted_, and text that fails is
 * replaced by the remembered one. A test evaluates what stands in the box at that moment, without
 * waiting for OK. The dialog itself writes nothing to the document.
 */
#include "report/gui/formula_edit_dlg.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QTextCursor>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/gbk.h"
#include "report/bb_data.h"
#include "report/cell_parts.h"
#include "report/qvbb_doc.h"
#include "report/report_calc_commands.h"
#include "ui/ok_cancel_row.h"

namespace {

// The limit counts GBK bytes and not characters, so 250 allows 125 Chinese characters.
bool Storable(const QString& text) {
  for (const QChar c : text)
    if (c == u'|' || c == u'[' || c == u']' || c == u'\'') return false;
  return gbk::Length(text.toStdString()) <= CFormulaEditDlg::kFormulaLimit;
}

}  // namespace

// Only a reference to the document is kept, so the document must outlive the dialog.
CFormulaEditDlg::CFormulaEditDlg(const CQvbbDoc& doc, QWidget* parent) : CPosDlg(kDialogId, parent), doc_(doc) {
  setWindowTitle(QString::fromStdString(qvbb::FormulaEditorCaption(doc)));
  const CQvbbData& r = doc.report;
  accepted_ = QString::fromStdString(qvbb::GetPlainPart(r.CellText(r.ptCurrent.x, r.ptCurrent.y), qvbb::kPartFetch));
  formula_ = new QPlainTextEdit(this);
  formula_->setObjectName("1045");
  // Set before the signal is connected, so the stored formula appears as it is, without passing
  // through the check.
  formula_->setPlainText(accepted_);
  formula_->setMinimumSize(420, 120);
  connect(formula_, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = formula_->toPlainText();
    if (Storable(text)) {
      accepted_ = text;
      return;
    }
    // Refused input is dropped: the last text that passed comes back.
    const int caret = std::min(formula_->textCursor().position(), static_cast<int>(accepted_.size()));
    // Without the block, putting the old text back would raise textChanged again from inside this
    // handler.
    QSignalBlocker block(formula_);
    formula_->setPlainText(accepted_);
    QTextCursor cursor = formula_->textCursor();
    cursor.setPosition(caret);
    formula_->setTextCursor(cursor);
  });
  result_ = new QLineEdit(this);
  result_->setObjectName("1097");
  result_->setReadOnly(true);
  test_ = new QPushButton(QStringLiteral("&D.测试"), this);
  test_->setObjectName("1098");
  connect(test_, &QPushButton::clicked, this, [this] { OnTest(); });

  auto* resultRow = new QHBoxLayout;
  resultRow->addWidget(new QLabel(QStringLiteral("测试结果："), this));
  resultRow->addWidget(result_, 1);
  resultRow->addWidget(test_);
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(formula_, 1);
  layout->addLayout(resultRow);
  layout->addLayout(buttons.layout);
}

std::string CFormulaEditDlg::Formula() const { return formula_->toPlainText().toStdString(); }

void CFormulaEditDlg::OnTest() {
  // The evaluation runs in this thread and holds up the window. The override cursors form a stack,
  // so each one set needs its restore.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::string result = qvbb::TestFormula(doc_, Formula());
  QApplication::restoreOverrideCursor();
  result_->setText(QString::fromStdString(result));
}
