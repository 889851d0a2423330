#include "treasury/gui/zys_data_type_gui.h"

#include <QMenu>

#include "shell/gui/command_action.h"

QMenu* CZysDataTypeGui::LoadModuleMenu() {
  if (menu_ == nullptr && window_ != nullptr) {
    menu_ = new QMenu(window_);
    AddCommand(menu_, 43502, QStringLiteral("会计科目 ..."));
    AddCommand(menu_, 43802, QStringLiteral("子目 ..."));
    AddCommand(menu_, 44407, QStringLiteral("设置银行账户 ..."));
    AddCommand(menu_, 43506, QStringLiteral("结账..."));
    AddCommand(menu_, 43714, QStringLiteral("计提固定资产折旧..."));
  }
  return menu_;
}
