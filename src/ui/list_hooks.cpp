#include "ui/list_hooks.h"

#include <QInputDialog>
#include <QWidget>

namespace qvui {

namespace {

ListFindPrompt& FindPrompt() {
  static ListFindPrompt prompt;
  return prompt;
}
ListDialogHook& Calculator() {
  static ListDialogHook hook;
  return hook;
}
ListDialogHook& Help() {
  static ListDialogHook hook;
  return hook;
}

bool DefaultFindPrompt(QWidget* list, int column, std::string& text) {
  bool ok = false;
  const QString label = QStringLiteral("查找目标\n注：在第 %1 栏中查找").arg(column + 1);
  const QString found = QInputDialog::getText(list ? list->window() : nullptr, QStringLiteral("在列表框中查找"),
                                              label, QLineEdit::Normal, QString(), &ok);
  if (!ok || found.isEmpty()) return false;
  text = found.toStdString();
  return true;
}

}  // namespace

void SetListFindPrompt(ListFindPrompt prompt) { FindPrompt() = std::move(prompt); }
void SetListCalculator(ListDialogHook calculator) { Calculator() = std::move(calculator); }
void SetListHelp(ListDialogHook help) { Help() = std::move(help); }

bool RunListFindPrompt(QWidget* list, int column, std::string& text) {
  return FindPrompt() ? FindPrompt()(list, column, text) : DefaultFindPrompt(list, column, text);
}

void RunListCalculator(QWidget* owner) {
  if (Calculator()) Calculator()(owner);
}

void RunListHelp(QWidget* owner) {
  if (Help()) Help()(owner);
}

}  // namespace qvui
