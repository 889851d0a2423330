#pragma once
// The frame host installed for a test's scope (docframe::InstallFrameHost), taken away
// again at its end.

#include "docframe/frame_host.h"

class ScopedFrameHost {
 public:
  explicit ScopedFrameHost(docframe::FrameHost* host) { docframe::InstallFrameHost(host); }
  ~ScopedFrameHost() { docframe::InstallFrameHost(nullptr); }
  ScopedFrameHost(const ScopedFrameHost&) = delete;
  ScopedFrameHost& operator=(const ScopedFrameHost&) = delete;
};
