#include "report/gui/bb_data_type_gui.h"

#include <QWidget>

#include "shell/gui/module_placeholder.h"

bool CBbDataTypeGui::CreateModuleWindow(QWidget* templateBox) {
  window_ = MakeModulePlaceholder(templateBox);
  window_->setObjectName(QStringLiteral("module3"));
  return true;
}
