#pragma once
// The window of a module inside the template box until the module has its own: an
// empty list whose context menu offers "修改模块标签标题 ..." (command 43122).

class QWidget;

QWidget* MakeModulePlaceholder(QWidget* templateBoxArea);
