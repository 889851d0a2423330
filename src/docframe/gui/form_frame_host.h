#pragma once
// The program's windows of table documents: each document opens in a CFormChildFrm
// inside the document area (the main window's, or one given), the main window's bars and
// template box follow the documents. Installed with docframe::InstallFrameHost for the
// program's run.

#include <QPointer>
#include <functional>
#include <string>

#include "docframe/frame_host.h"

class QMdiArea;
class QMenuBar;
class CFormChildFrm;
class CForthView;

class CFormFrameHost : public docframe::FrameHost {
 public:
  /// area: where the frames open; by default the main window's document area (no frame
  /// is made while there is none). menuBar: the bar that shows the current document
  /// window's menus; by default the main window's.
  explicit CFormFrameHost(std::function<QMdiArea*()> area = {}, std::function<QMenuBar*()> menuBar = {});

  bool CreateFrame(CQvDoc& document, const CQvDocTemplate& docTemplate) override;
  void InitialUpdateFrame(CQvDoc& document, bool visible) override;
  void RebuildMenu(CQvDoc& document) override;
  void DestroyFrames(CQvDoc& document) override;
  [[nodiscard]] bool HasActiveDocumentWindow() override;
  void ShowMainBars(bool show) override;
  void ShowTemplateBox(bool show) override;
  void ReselectTemplateTab() override;
  void RunPropertiesSheet(CQvDoc& document, const std::string& caption) override;
  /// Queued: the task runs from the event loop.
  void RunLater(std::function<void()> task) override;

  /// A module's own frame class, named by its templates ("CQvzwpzChild"): made instead of
  /// the plain CFormChildFrm (which it derives from). An empty factory removes the name.
  using FrameFactory = std::function<CFormChildFrm*(CQvDoc& document, CForthView* view)>;
  static void InstallFrameClass(const std::string& name, FrameFactory factory);

  /// The frame showing the document; null when none.
  [[nodiscard]] CFormChildFrm* FrameOf(const CQvDoc& document) const;

 private:
  [[nodiscard]] QMdiArea* Area() const;
  [[nodiscard]] QMenuBar* MenuBar() const;

  std::function<QMdiArea*()> area_;
  std::function<QMenuBar*()> menuBar_;
};
