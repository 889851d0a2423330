#pragma once
// Interface services for widget tests: records the messages and answers questions from
// a queue (No when the queue is empty), so no message box ever blocks a test.

#include <deque>
#include <string>
#include <vector>

#include "foundation/interface_services.h"

class RecordingServices : public HeadlessServices {
 public:
  RecordingServices() { InstallServices(this); }
  ~RecordingServices() override { InstallServices(nullptr); }
  void Message(const std::string& text, const std::string&, MessageIcon) override { texts.push_back(text); }
  bool AskYesNo(const std::string& text, const std::string&, bool) override {
    texts.push_back(text);
    if (answers.empty()) return false;
    bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
  std::vector<std::string> texts;
  std::deque<bool> answers;
};
