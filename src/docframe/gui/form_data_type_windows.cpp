/*
 * Gives a table module its window in the template box and its menu. A factory shared by the whole
 * process makes the window, or the plain entry list does when none is set, and the module then
 * reaches the window through the list it is handed. CreateModuleWindow has to succeed first,
 * because LoadModuleMenu builds nothing without a window.
 */
#include "docframe/gui/form_data_type_windows.h"

#include <QMenu>

#include "docframe/gui/qv_template_list.h"
#include "shell/gui/command_action.h"

namespace {

// Built on first use, so a factory may be installed even while other statics are still being
// constructed.
ModuleWindowFactory& Factory() {
  static ModuleWindowFactory factory;
  return factory;
}

ModuleWindowParts MakeEntryList(CFormDataType& module, QWidget* parent) {
  auto* list = new CQvTemplateList(module, parent);
  return {list, list};
}

}  // namespace

void SetModuleWindowFactory(ModuleWindowFactory factory) { Factory() = std::move(factory); }

bool CFormDataTypeWindows::CreateModuleWindow(QWidget* templateBox) {
  const ModuleWindowParts parts = Factory() ? Factory()(module_, templateBox) : MakeEntryList(module_, templateBox);
  if (parts.widget == nullptr) return false;
  window_ = parts.widget;
  window_->setObjectName(QStringLiteral("module%1").arg(module_.GetModuleId()));
  module_.SetModuleWindow(parts.list);
  // The module must not reach a list that went with its window.
  QObject::connect(parts.widget, &QObject::destroyed, [module = &module_, list = parts.list] {
    // If a newer window has registered its list meanwhile, the comparison leaves that one in
    // place.
    if (module->GetModuleWindow() == list) module->SetModuleWindow(nullptr);
  });
  return true;
}

QMenu* CFormDataTypeWindows::LoadModuleMenu() {
  if (menu_ == nullptr && window_ != nullptr) {
    docframe::CommandList commands;
    module_.BuildModuleMenu(commands);
    // menu_ stays null here, so the next call asks the module again; a menu once built is returned
    // as it stands.
    if (commands.Empty()) return nullptr;
    // Owned by the module window, so it goes with the main window.
    menu_ = new QMenu(window_);
    for (const docframe::CommandItem& item : commands.Items()) {
      if (item.separator) {
        menu_->addSeparator();
        continue;
      }
      QAction* action = AddCommand(menu_, item.id, QString::fromStdString(item.text));
      action->setEnabled(item.enabled);
      if (item.checked) {
        action->setCheckable(true);
        action->setChecked(true);
      }
    }
  }
  return menu_;
}
