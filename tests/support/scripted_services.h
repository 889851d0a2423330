#pragma once
// A scripted stand-in for the interface services: records every message and question
// and answers questions from a queue, so tests assert exactly what a user would see.

#include <deque>
#include <string>
#include <vector>

#include "foundation/interface_services.h"

struct ShownMessage {
  std::string text;
  std::string caption;
  MessageIcon icon;
  bool question;
  ::Answer defaultButton = ::Answer::Yes;  // a question's default button
};

class ScriptedServices : public HeadlessServices {
 public:
  ScriptedServices();   // installs itself
  ~ScriptedServices();  // restores the headless default

  void Message(const std::string& text, const std::string& caption, MessageIcon icon) override;
  bool AskYesNo(const std::string& text, const std::string& caption, bool defaultYes) override;
  Answer AskYesNoCancel(const std::string& text, const std::string& caption) override;
  std::time_t Now() override;
  std::string UserName() override { return userName; }
  std::string ComputerName() override { return computerName; }

  // Answers for the next questions, in order. A question with no answer left fails
  // the running test and answers No / Cancel.
  void QueueAnswer(::Answer a) { answers.push_back(a); }

  // The text of the only message shown since the last Clear (fails the test otherwise).
  std::string OnlyMessage() const;
  std::string LastMessage() const { return shown.empty() ? std::string() : shown.back().text; }
  std::vector<std::string> Texts() const;
  void Clear() { shown.clear(); }

  std::vector<ShownMessage> shown;
  std::deque<::Answer> answers;
  std::time_t fixedNow = 0;  // 0: the real clock
  std::string userName = "tester";
  std::string computerName = "testhost";
};
