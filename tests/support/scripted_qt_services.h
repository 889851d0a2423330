#pragma once
// The Qt interface services with scripted messages and questions, for widget tests that
// need the real clipboard, wait box and print runner but not the message boxes: every
// message and question text is recorded, questions take the queued answers (No when none
// is left). Installed for the object's lifetime. Link a Qt interface library (qv_ui).

#include <deque>
#include <string>
#include <vector>

#include "ui/qt_services.h"

class ScriptedQtServices : public QtServices {
 public:
  ScriptedQtServices() { InstallServices(this); }
  ~ScriptedQtServices() override { InstallServices(nullptr); }
  ScriptedQtServices(const ScriptedQtServices&) = delete;
  ScriptedQtServices& operator=(const ScriptedQtServices&) = delete;

  void Message(const std::string& text, const std::string&, MessageIcon) override { texts.push_back(text); }
  bool AskYesNo(const std::string& text, const std::string&, bool) override {
    texts.push_back(text);
    const bool yes = !answers.empty() && answers.front();
    if (!answers.empty()) answers.pop_front();
    return yes;
  }

  std::vector<std::string> texts;  // messages and questions, in the order shown
  std::deque<bool> answers;        // the next questions' answers
};

/// Questions with three answers take the queued answer (Cancel when none is queued).
class ThreeWayServices : public ScriptedQtServices {
 public:
  Answer AskYesNoCancel(const std::string& text, const std::string&) override {
    texts.push_back(text);
    if (threeWay.empty()) return Answer::Cancel;
    const Answer a = threeWay.front();
    threeWay.pop_front();
    return a;
  }
  std::deque<Answer> threeWay;
};
