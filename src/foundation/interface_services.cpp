/*
 * Routes each user-facing call of the domain code to one current services object. The free
 * functions at the end forward to whatever Services() returns: the installed object, or a headless
 * one kept here as the fallback. Questions with a look take a detour through the base class, which
 * parks the look in a member, calls the plain virtual question and clears the member afterwards.
 * The headless object prints to standard error, declines questions and keeps its clipboard in
 * memory.
 */
#include "foundation/interface_services.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>

#include "foundation/printing/print_batch.h"
#include "foundation/printing/printer_info.h"

namespace {
// Built on the first call, so Services() also works while other files' static objects are still
// being constructed.
HeadlessServices& Default() {
  static HeadlessServices d;
  return d;
}
InterfaceServices* g_installed = nullptr;
}  // namespace

InterfaceServices& Services() { return g_installed ? *g_installed : Default(); }

void InstallServices(InterfaceServices* services) { g_installed = services; }

// The static is shared by every services object that doesn't override this.
qvprint::PrinterInfo& InterfaceServices::Printers() {
  static qvprint::PdfWriterInfo pdfWriter;
  return pdfWriter;
}

qvprint::PrintRunner& InterfaceServices::PrintRunner() {
  static qvprint::HeadlessPrintRunner headless;
  return headless;
}

Answer InterfaceServices::AskYesNoCancelWith(const std::string& text, const std::string& caption,
                                             const QuestionLook& look) {
  // The look holds for this question only, whether the services take it or not.
  look_ = look;
  // Clears the slot on return and on an exception alike, so a look that was never taken can't leak
  // into the next question.
  struct Forget {
    std::optional<QuestionLook>& slot;
    ~Forget() { slot.reset(); }
  } forget{look_};
  return AskYesNoCancel(text, caption);
}

bool InterfaceServices::AskYesNoWith(const std::string& text, const std::string& caption, const QuestionLook& look) {
  look_ = look;
  struct Forget {
    std::optional<QuestionLook>& slot;
    ~Forget() { slot.reset(); }
  } forget{look_};
  // A yes/no question has no Cancel button, so a default of No or Cancel both pass false;
  // kWarningQuestion, for example, gives false.
  return AskYesNo(text, caption, look.defaultButton == Answer::Yes);
}

void HeadlessServices::Message(const std::string& text, const std::string& caption, MessageIcon) {
  std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
}
bool HeadlessServices::AskYesNo(const std::string& text, const std::string& caption, bool) {
  // Taking the look also empties the slot, before the text is written.
  Message(text, caption, TakeQuestionLook().icon);
  return false;
}
Answer HeadlessServices::AskYesNoCancel(const std::string& text, const std::string& caption) {
  Message(text, caption, TakeQuestionLook().icon);
  return Answer::Cancel;
}
std::string HeadlessServices::ClipboardText() { return clipText_; }
void HeadlessServices::SetClipboardText(const std::string& text) {
  clipText_ = text;
  // Drops the private format too, or its old data would still be offered beside the new text.
  clipFormat_.clear();
  clipData_.clear();
}
bool HeadlessServices::ClipboardHasFormat(const std::string& mimeType) {
  // An empty format means no private data, so asking for an empty type answers false.
  return !clipFormat_.empty() && clipFormat_ == mimeType;
}
std::string HeadlessServices::ClipboardData(const std::string& mimeType) {
  return ClipboardHasFormat(mimeType) ? clipData_ : std::string();
}
void HeadlessServices::SetClipboardData(const std::string& mimeType, const std::string& data,
                                        const std::string& plainText) {
  clipText_ = plainText;
  clipFormat_ = mimeType;
  clipData_ = data;
}
std::string HeadlessServices::UserName() {
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return pw->pw_name;
  return {};
}
std::string HeadlessServices::ComputerName() {
  char buf[256] = {};
  // The last byte stays zero, so a name cut to fit still ends properly.
  if (gethostname(buf, sizeof buf - 1) != 0) return {};
  return buf;
}
std::time_t HeadlessServices::Now() { return std::time(nullptr); }

void ShowMessage(const std::string& text, MessageIcon icon, const std::string& caption) {
  Services().Message(text, caption, icon);
}
bool AskYesNo(const std::string& text, const std::string& caption, bool defaultYes) {
  return Services().AskYesNo(text, caption, defaultYes);
}
Answer AskYesNoCancel(const std::string& text, const std::string& caption) {
  return Services().AskYesNoCancel(text, caption);
}
Answer AskYesNoCancel(const std::string& text, const QuestionLook& look, const std::string& caption) {
  return Services().AskYesNoCancelWith(text, caption, look);
}
bool AskYesNoWith(const std::string& text, const QuestionLook& look, const std::string& caption) {
  return Services().AskYesNoWith(text, caption, look);
}
