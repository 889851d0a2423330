#pragma once
// The window half of a table module's descriptor: its window in the template box (the
// template list, made by the installed module-window factory), its "设置(&S)" menu made
// from the module's command list, and File New, File Open and the log view passed to the
// window-free half. A module's window class derives from its CFormDataType class and
// from this one:
//
//   class CZbDataTypeGui : public CZbDataType, public CFormDataTypeWindows {
//    public:
//     CZbDataTypeGui() : CFormDataTypeWindows(static_cast<CFormDataType&>(*this)) {}
//   };
//
// Both halves name RefreshWindow, LoadWindowState, SaveWindowState, NewDocument,
// OpenDocument and OpenLogView; the application reaches them through the halves' own
// pointers, and code of the combined class names the half it means.

#include <QPointer>
#include <functional>

#include "docframe/form_data_type.h"
#include "shell/gui/qv_data_type_windows.h"

class QMenu;

/// What a module-window factory makes: the widget shown in the template box and the
/// list the module reaches it through (often the same object).
struct ModuleWindowParts {
  QWidget* widget = nullptr;
  docframe::ModuleWindow* list = nullptr;
};
using ModuleWindowFactory = std::function<ModuleWindowParts(CFormDataType& module, QWidget* parent)>;
/// Installs the factory of every table module's window (null restores the default: a
/// list of the entries with the columns "文档模板", "模板号", "序号", "功能说明").
void SetModuleWindowFactory(ModuleWindowFactory factory);

class CFormDataTypeWindows : public CQvDataTypeWindows {
 public:
  explicit CFormDataTypeWindows(CFormDataType& module) : module_(module) {}

  bool CreateModuleWindow(QWidget* templateBox) override;
  void LoadWindowState() override { module_.LoadWindowState(); }
  void RefreshWindow() override { module_.RefreshWindow(); }
  void SaveWindowState() override { module_.SaveWindowState(); }
  /// The module's menu from CFormDataType::BuildModuleMenu; null when it offers none.
  QMenu* LoadModuleMenu() override;
  bool OpenLogView() override { return module_.OpenLogView(); }
  void NewDocument() override { module_.NewDocument(); }
  /// Not on an open-only entry, nor without exactly one entry selected.
  [[nodiscard]] bool TakesNewDocument() const override { return module_.SelectedEntryTakesNew(); }
  void OpenDocument() override { module_.OpenDocument(); }

 private:
  CFormDataType& module_;
  QPointer<QMenu> menu_;
};
