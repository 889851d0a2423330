#pragma once
// Interface services for the widget tests: the clipboard in memory, every message
// recorded, questions answered Yes.

#include <string>
#include <vector>

#include "foundation/interface_services.h"

struct RecordingServices : HeadlessServices {
  RecordingServices() { InstallServices(this); }
  ~RecordingServices() override { InstallServices(nullptr); }
  void Message(const std::string& text, const std::string&, MessageIcon) override { messages.push_back(text); }
  bool AskYesNo(const std::string& text, const std::string&, bool) override {
    messages.push_back(text);
    return true;
  }
  std::vector<std::string> messages;
};
