/*
 * Records each message and question in shown and takes the answers from the front of one queue
 * that both kinds of question share. The object installs itself when made and installs null when
 * it goes, so services installed before it do not come back.
 */
#include "scripted_services.h"

#include <gtest/gtest.h>

ScriptedServices::ScriptedServices() { InstallServices(this); }
ScriptedServices::~ScriptedServices() { InstallServices(nullptr); }

void ScriptedServices::Message(const std::string& text, const std::string& caption, MessageIcon icon) {
  shown.push_back({text, caption, icon, false});
}

bool ScriptedServices::AskYesNo(const std::string& text, const std::string& caption, bool defaultYes) {
  // Recorded before the queue is looked at, so an unexpected question is listed too.
  shown.push_back({text, caption, TakeQuestionLook().icon, true, defaultYes ? ::Answer::Yes : ::Answer::No});
  if (answers.empty()) {
    ADD_FAILURE() << "unexpected question: " << text;
    return false;
  }
  ::Answer a = answers.front();
  answers.pop_front();
  // A queued Cancel counts as No here.
  return a == ::Answer::Yes;
}

Answer ScriptedServices::AskYesNoCancel(const std::string& text, const std::string& caption) {
  const QuestionLook look = TakeQuestionLook();
  // The default button comes from the look taken above, while AskYesNo gets it from its argument.
  shown.push_back({text, caption, look.icon, true, look.defaultButton});
  if (answers.empty()) {
    ADD_FAILURE() << "unexpected question: " << text;
    return ::Answer::Cancel;
  }
  ::Answer a = answers.front();
  answers.pop_front();
  return a;
}

std::time_t ScriptedServices::Now() { return fixedNow ? fixedNow : HeadlessServices::Now(); }

std::string ScriptedServices::OnlyMessage() const {
  if (shown.size() != 1) {
    // ADD_FAILURE does not end the test, so a text is still returned: the latest one, or "" when
    // nothing was shown.
    ADD_FAILURE() << "expected one message, got " << shown.size();
    return shown.empty() ? std::string() : shown.back().text;
  }
  return shown.front().text;
}

std::vector<std::string> ScriptedServices::Texts() const {
  std::vector<std::string> v;
  for (const auto& m : shown) v.push_back(m.text);
  return v;
}
