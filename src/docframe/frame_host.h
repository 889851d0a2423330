#pragma once
// The window side of table documents, as the document framework reaches it: the child
// frame of a document with its views, the main window's menu bar, tool bar, status bar
// and template box, and the document-properties sheet. The program installs the
// implementation of its windows; without one, documents live without windows (tools,
// tests, benchmarks) and every call below succeeds doing nothing.

#include <functional>
#include <string>

class CQvDoc;
class CQvDocTemplate;

namespace docframe {

class FrameHost {
 public:
  virtual ~FrameHost() = default;

  /// Creates the child frame of the template's frame class with the document's views
  /// (the template made its first view already), loaded with the template's resource
  /// number (accelerators, tool bar). False when no frame could be made.
  virtual bool CreateFrame(CQvDoc& document, const CQvDocTemplate& docTemplate) = 0;
  /// The first update of the frame and its views (the views' OnInitialUpdate), shown or
  /// kept hidden.
  virtual void InitialUpdateFrame(CQvDoc& document, bool visible) = 0;
  /// Composes the main menu bar around the document's frame (its "设置(&S)" popup from the
  /// document's module).
  virtual void RebuildMenu(CQvDoc& document) = 0;
  /// Destroys the frames of a document that closes (its views stay with the document
  /// until it is deleted).
  virtual void DestroyFrames(CQvDoc& document) = 0;
  /// Whether a document window was active before the document being shown.
  [[nodiscard]] virtual bool HasActiveDocumentWindow() = 0;
  /// The main window's own tool bar and status bar (commands 43120 and 43121).
  virtual void ShowMainBars(bool show) = 0;
  /// Shows or hides the template box.
  virtual void ShowTemplateBox(bool show) = 0;
  /// Applies the template box's tab selection again and gives the current module's
  /// window the focus.
  virtual void ReselectTemplateTab() = 0;
  /// Runs the document-properties sheet on the document, modally, with the caption.
  virtual void RunPropertiesSheet(CQvDoc& document, const std::string& caption) = 0;
  /// Runs the task once the present command has ended (after the window events it left
  /// behind, such as a closed window's deletion). Base: at once.
  virtual void RunLater(std::function<void()> task) { task(); }
};

/// The installed host; a host without windows when none is installed.
[[nodiscard]] FrameHost& Frames();
/// Installs the host (null restores the one without windows). The caller keeps it alive
/// while it is installed.
void InstallFrameHost(FrameHost* host);

}  // namespace docframe
