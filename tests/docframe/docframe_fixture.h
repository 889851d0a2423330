#pragma once
// A year data file with the framework's tables and the demo rows table, opened for
// operator 101 with the operation log on; a parameter database; an application holding
// both, with the right "0001"; scripted interface services and a frame host that records
// what the documents ask of the windows.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "demo_module.h"
#include "docframe/frame_host.h"
#include "docframe/module_api.h"
#include "foundation/db/qv_database.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/operation_log.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "temp_dir.h"

// Records every window request as a short text.
class RecordingHost : public docframe::FrameHost {
 public:
  bool CreateFrame(CQvDoc& document, const CQvDocTemplate& docTemplate) override;
  void InitialUpdateFrame(CQvDoc& document, bool visible) override;
  void RebuildMenu(CQvDoc& document) override;
  void DestroyFrames(CQvDoc& document) override;
  bool HasActiveDocumentWindow() override { return activeWindow; }
  void ShowMainBars(bool show) override;
  void ShowTemplateBox(bool show) override;
  void ReselectTemplateTab() override;
  void RunPropertiesSheet(CQvDoc& document, const std::string& caption) override;

  std::vector<std::string> calls;
  bool frameFails = false;
  bool activeWindow = false;
};

// A module window whose selection a test sets, recording refills and selections.
class FakeModuleWindow : public docframe::ModuleWindow {
 public:
  int SelectedCount() const override { return static_cast<int>(selected.size()); }
  int FirstSelected() const override { return selected.empty() ? -1 : selected.front(); }
  docframe::ListViewStyle ViewStyle() const override { return style; }
  void SetViewStyle(docframe::ListViewStyle s) override { style = s; }
  void Refill() override { calls.push_back("refill"); }
  void SelectRow(int row) override { calls.push_back("select " + std::to_string(row)); }

  std::vector<int> selected;
  docframe::ListViewStyle style = docframe::ListViewStyle::LargeIcons;
  std::vector<std::string> calls;
};

struct LogRow {
  int code;
  std::string note;
  bool operator==(const LogRow&) const = default;
};

class DocframeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The operation-log rows written so far.
  std::vector<LogRow> LogRows();
  long Count(const std::string& sql);
  // The demo module's template and its entry 0.
  CQvDocTemplate& DemoTemplate();
  CFormTemplateEntry DemoEntry();
  // Inserts a stored demo row.
  void StoreDemoRow(int form, int row, const std::string& name, double qty, double price, double freight);

  std::optional<ScopedDbPasswords> passwords_;  // the program's list comes back after the test
  TempDir dir_;
  ScriptedServices services_;
  RecordingHost host_;
  std::string yearPath_;
  CQvEnvironment env_;
  CQvDatabase params_;
  CQvOperationLog log_{&env_, "bmd"};
  CQvApp app_;
  CQvDatabase* year_ = nullptr;
  CDemoDataType* demo_ = nullptr;
};
