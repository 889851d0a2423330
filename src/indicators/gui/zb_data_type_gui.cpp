#include "indicators/gui/zb_data_type_gui.h"

#include <QMenu>

#include "shell/gui/command_action.h"
#include "shell/qv_app.h"

QMenu* CZbDataTypeGui::LoadModuleMenu() {
  if (menu_ == nullptr && window_ != nullptr) {
    // Owned by the module window, so it goes with the main window.
    menu_ = new QMenu(window_);
    AddCommand(menu_, kSubAccountChartCommand, QStringLiteral("科目 ..."));
    if (IsBmdVariant(GetApp().GetDataFileExtension()))
      AddCommand(menu_, kCopyYearFileCommand, QStringLiteral("拷贝当前数据文件 ..."));
  }
  return menu_;
}
