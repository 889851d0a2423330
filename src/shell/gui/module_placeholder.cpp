/*
 * Builds an empty list whose single context-menu action hands the renaming to the template box
 * around it.
 */
#include "shell/gui/module_placeholder.h"

#include <QAction>
#include <QListWidget>

#include "shell/gui/qv_template_box.h"

QWidget* MakeModulePlaceholder(QWidget* templateBoxArea) {
  auto* list = new QListWidget(templateBoxArea);
  list->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* rename = new QAction(QStringLiteral("修改模块标签标题 ..."), list);
  rename->setData(kRenameModuleCommand);
  QObject::connect(rename, &QAction::triggered, list, [list] {
    // The box is looked up at each trigger, at whatever depth the list sits; without such an
    // ancestor nothing happens.
    for (QWidget* w = list->parentWidget(); w != nullptr; w = w->parentWidget())
      if (auto* box = qobject_cast<CQvTemplateBox*>(w)) {
        box->OnRenameModule();
        return;
      }
  });
  list->addAction(rename);
  return list;
}
