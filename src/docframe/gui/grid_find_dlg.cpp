/*
 * Asks for a search text and, when replacing, for the new text, and offers earlier entries from
 * the database. OnInitDialog fills the boxes from the history and the request, DataExchange copies
 * the choices into the request, and SaveData checks and records what the request then holds, so
 * the exchange has to run before it. The database is optional, and its errors do not stop the
 * search. The last function installs this dialog, the calculator and the page setup as prompts.
 */
#include "docframe/gui/grid_find_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "docframe/find_history.h"
#include "docframe/gui/form_page_setup_dlg.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/interface_services.h"
#include "ui/calc_dlg.h"
#include "ui/ok_cancel_row.h"

using qvui::Q;
using qvui::S;

namespace {

constexpr int kMostChars = 200;

void FillHistory(QComboBox* box, CQvDatabase* db, int code, const std::string& text) {
  box->setEditable(true);
  // Otherwise Enter would add the typed text to the box's items, and Listed would pass it on as
  // part of the old history.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->lineEdit()->setMaxLength(kMostChars);
  if (db != nullptr) {
    try {
      for (const std::string& entry : docframe::LoadHistory(*db, code)) box->addItem(Q(entry));
    } catch (const CQvDbException& e) {
      qvdb::ShowFailure("数据库出错，操作没有完成：\n", e);
    }
  }
  // A text in the request wins over the history and is shown even if the list lacks it. With the
  // entries "a" and "b", an empty request shows "a", while a request for "c" shows "c" and leaves
  // the list alone.
  if (text.empty() && box->count() > 0)
    box->setCurrentIndex(0);
  else
    box->setEditText(Q(text));
}

// Returns the items in the order shown; text merely typed into the edit is not among them.
std::vector<std::string> Listed(const QComboBox* box) {
  std::vector<std::string> texts;
  for (int i = 0; i < box->count(); ++i) texts.push_back(S(box->itemText(i)));
  return texts;
}

}  // namespace

CGridFindDlg::CGridFindDlg(docframe::FindRequest& request, QWidget* parent)
    : CPosDlg(kDialogId, parent), request_(request) {
  SetStoreOnCancel(false);
  setWindowTitle(request.findOnly ? QStringLiteral("查找") : QStringLiteral("替换"));
  find_ = new QComboBox(this);
  replaceLabel_ = new QLabel(QStringLiteral("替 换 成"), this);
  replace_ = new QComboBox(this);
  whole_ = new QCheckBox(QStringLiteral("全部匹配"), this);
  find_->setMinimumWidth(260);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("查找目标"), this), 0, 0);
  grid->addWidget(find_, 0, 1);
  grid->addWidget(replaceLabel_, 1, 0);
  grid->addWidget(replace_, 1, 1);
  grid->addWidget(whole_, 2, 1);
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this);
  buttons.ok->setText(QStringLiteral("确认(&S)"));
  buttons.cancel->setText(QStringLiteral("取消(&X)"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons.layout);
  SetEnterMovesFocus(false);
}

void CGridFindDlg::OnInitDialog() {
  CPosDlg::OnInitDialog();
  CQvDatabase* db = request_.database;
  if (request_.findOnly) {
    FillHistory(find_, db, docframe::kFindHistoryCode, request_.findText);
    replaceLabel_->hide();
    replace_->hide();
  } else {
    // Searching and replacing keep separate histories, so a text sought with the find dialog is
    // not offered here.
    FillHistory(find_, db, docframe::kReplaceFindHistoryCode, request_.findText);
    FillHistory(replace_, db, docframe::kReplaceWithHistoryCode, request_.replaceText);
  }
  // The stored choice takes precedence over the request's, which counts only without a database or
  // when reading fails.
  bool whole = request_.matchWholeCell;
  if (db != nullptr) {
    try {
      whole = docframe::LoadMatchWholeCell(*db);
    } catch (const CQvDbException&) {
      // The box keeps the view's state.
    }
  }
  whole_->setChecked(whole);
  find_->setFocus();
}

bool CGridFindDlg::DataExchange(bool toMembers) {
  // There is nothing to do when filling the dialog, as OnInitDialog has set the controls itself.
  if (!toMembers) return true;
  request_.findText = S(find_->currentText());
  // The replace box is hidden and unfilled in find-only mode, so the request keeps its replacement
  // text.
  if (!request_.findOnly) request_.replaceText = S(replace_->currentText());
  request_.matchWholeCell = whole_->isChecked();
  return true;
}

bool CGridFindDlg::SaveData() {
  // An empty search text is refused without a message; an empty replacement is accepted.
  if (request_.findText.empty()) return false;
  CQvDatabase* db = request_.database;
  if (db == nullptr) return true;
  // One try block covers all the writes: the first failure skips those after it, is reported once,
  // and the method still returns true.
  try {
    if (request_.findOnly) {
      (void)docframe::AddToHistory(*db, docframe::kFindHistoryCode, request_.findText, Listed(find_));
    } else {
      (void)docframe::AddToHistory(*db, docframe::kReplaceFindHistoryCode, request_.findText, Listed(find_));
      (void)docframe::AddToHistory(*db, docframe::kReplaceWithHistoryCode, request_.replaceText, Listed(replace_));
    }
    docframe::SaveMatchWholeCell(*db, request_.matchWholeCell);
  } catch (const CQvDbException& e) {
    // The search still runs; only its remembering failed.
    qvdb::ShowFailure("数据库出错，操作没有完成：\n", e);
  }
  return true;
}

namespace docframe {

// Each prompt is set only where none exists, so one installed earlier is kept and calling this
// again changes nothing. The find and page setup dialogs write into the caller's object, and the
// returned bool tells whether they were accepted.
void InstallGridEditDialogs() {
  if (!GetFindPrompt())
    SetFindPrompt([](FindRequest& request) {
      CGridFindDlg dlg(request);
      return dlg.exec() == QDialog::Accepted;
    });
  if (!GetCalculatorPrompt())
    SetCalculatorPrompt([](bool writeBack, const std::string& expression) -> std::optional<std::string> {
      CCalcDlg dlg(writeBack, expression);
      // nullopt marks a cancelled calculator, which keeps it distinct from every result text, even
      // an empty one.
      if (dlg.exec() != QDialog::Accepted) return std::nullopt;
      return dlg.Result();
    });
  if (!GetPageSetupPrompt())
    SetPageSetupPrompt([](CFormPrintSettings& settings, int formKind) {
      CFormPageSetupDlg dlg(settings, formKind);
      return dlg.exec() == QDialog::Accepted;
    });
}

}  // namespace docframe
