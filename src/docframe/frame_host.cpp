/*
 * Keeps the one host pointer behind Frames(), which looks it up on each call, so a newly installed
 * host serves from the next call on. The windowless fallback leaves RunLater as inherited, so
 * tasks run at once there.
 */
#include "docframe/frame_host.h"

namespace docframe {

namespace {

// Documents without windows: frames are "made" and every window step does nothing.
class WindowlessHost : public FrameHost {
 public:
  bool CreateFrame(CQvDoc&, const CQvDocTemplate&) override { return true; }
  void InitialUpdateFrame(CQvDoc&, bool) override {}
  void RebuildMenu(CQvDoc&) override {}
  void DestroyFrames(CQvDoc&) override {}
  bool HasActiveDocumentWindow() override { return false; }
  void ShowMainBars(bool) override {}
  void ShowTemplateBox(bool) override {}
  void ReselectTemplateTab() override {}
  void RunPropertiesSheet(CQvDoc&, const std::string&) override {}
};

WindowlessHost g_windowless;
FrameHost* g_host = nullptr;

}  // namespace

FrameHost& Frames() { return g_host ? *g_host : g_windowless; }

void InstallFrameHost(FrameHost* host) { g_host = host; }

}  // namespace docframe
