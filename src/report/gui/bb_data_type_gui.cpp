#include "report/gui/bb_data_type_gui.h"

#include <QWidget>

#include "report/gui/qvbb_doc_template.h"
#include "shell/gui/module_placeholder.h"
#include "shell/qv_app.h"

void CBbDataTypeGui::RegisterTemplates() {
  CBbDataType::RegisterTemplates();
  GetApp().AddDocTemplate(std::make_unique<CQvbbDocTemplate>());
}

bool CBbDataTypeGui::CreateModuleWindow(QWidget* templateBox) {
  window_ = MakeModulePlaceholder(templateBox);
  window_->setObjectName(QStringLiteral("module3"));
  return true;
}
