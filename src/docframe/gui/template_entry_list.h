#pragma once
// The list of a table module's template entries in the template box, until the module
// has its full template list: one row per entry of the module's templates, in order
// ("文档模板" the name, "模板号" the kind, "序号" the number, "功能说明" the title), the
// check box showing whether the operator may use the entry. Double click and Enter open
// the entry; the context menu renames the module's tab.

#include "docframe/module_window.h"
#include "ui/qv_list_ctrl.h"

class CFormDataType;

class CTemplateEntryList : public CQvListCtrl, public docframe::ModuleWindow {
  Q_OBJECT

 public:
  CTemplateEntryList(CFormDataType& module, QWidget* parent);

  int SelectedCount() const override;
  int FirstSelected() const override;
  docframe::ListViewStyle ViewStyle() const override;
  void SetViewStyle(docframe::ListViewStyle style) override;
  void Refill() override;
  void SelectRow(int row) override;

  void OnNew() override;
  void OnOpen() override;
  void CustomizeContextMenu(QMenu* menu) override;
  bool OnCommand(int commandId) override;

 private:
  CFormDataType& module_;
  bool refilling_ = false;
};
