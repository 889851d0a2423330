#pragma once
// The only way domain code reaches the person in front of the program: messages,
// questions, the clipboard, who and where the user is, the clock, and the printers. The Qt layer
// installs the real services at start-up; tests install a scripted fake so they can
// assert the exact text a user would see. Without either, a headless default writes
// messages to standard error and answers every question with No / Cancel.

#include <ctime>
#include <optional>
#include <string>

namespace qvprint {
class PrinterInfo;
class PrintRunner;
}  // namespace qvprint

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class Answer { Yes, No, Cancel };

// How a Yes/No/Cancel question looks: the button that Enter (and the first focus) takes,
// and the picture beside the text.
struct QuestionLook {
  Answer defaultButton = Answer::Yes;
  MessageIcon icon = MessageIcon::Question;
};
// An irreversible step asked under "黄牌警告：": the warning sign, No the default.
inline constexpr QuestionLook kWarningQuestion{Answer::No, MessageIcon::Warning};

class InterfaceServices {
 public:
  virtual ~InterfaceServices() = default;

  // A message box with an OK button.
  virtual void Message(const std::string& text, const std::string& caption, MessageIcon icon) = 0;
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(const std::string& text, const std::string& caption, bool defaultYes) = 0;
  virtual Answer AskYesNoCancel(const std::string& text, const std::string& caption) = 0;
  // The same question with the caller's default button and picture: AskYesNoCancel asks
  // it, and the services that show it take its look with TakeQuestionLook (services that
  // script their answers need nothing more).
  Answer AskYesNoCancelWith(const std::string& text, const std::string& caption, const QuestionLook& look);
  // A Yes/No question with the caller's default button and picture, taken the same way.
  bool AskYesNoWith(const std::string& text, const std::string& caption, const QuestionLook& look);

  // Plain clipboard text (UTF-8).
  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  // Private clipboard formats, named by a MIME type. Setting one also puts its text
  // form on the clipboard so other programs can paste the plain text.
  virtual bool ClipboardHasFormat(const std::string& mimeType) = 0;
  virtual std::string ClipboardData(const std::string& mimeType) = 0;
  virtual void SetClipboardData(const std::string& mimeType, const std::string& data,
                                const std::string& plainText) = 0;

  virtual std::string UserName() = 0;
  virtual std::string ComputerName() = 0;
  // Seconds since the epoch; local time is derived from it with the time zone.
  virtual std::time_t Now() = 0;

  // The machine's printers (by default the PDF writer's answers) and what prints on
  // them (by default nothing: a run shows that it cannot start).
  virtual qvprint::PrinterInfo& Printers();
  virtual qvprint::PrintRunner& PrintRunner();

 protected:
  // The look of the Yes/No/Cancel question being asked, taken once at its start: the
  // caller's within AskYesNoCancelWith, else the plain one (Yes the default, the question
  // mark). A question asked while it shows gets the plain look.
  [[nodiscard]] QuestionLook TakeQuestionLook() {
    const QuestionLook look = look_.value_or(QuestionLook{});
    look_.reset();
    return look;
  }

 private:
  std::optional<QuestionLook> look_;
};

// The installed services (the headless default when none is installed).
InterfaceServices& Services();
// Installs the given services; nullptr restores the headless default. The caller keeps
// ownership and must keep the object alive while it is installed.
void InstallServices(InterfaceServices* services);

// The headless default, usable as a base of fakes.
class HeadlessServices : public InterfaceServices {
 public:
  void Message(const std::string& text, const std::string& caption, MessageIcon icon) override;
  bool AskYesNo(const std::string& text, const std::string& caption, bool defaultYes) override;
  Answer AskYesNoCancel(const std::string& text, const std::string& caption) override;
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& text) override;
  bool ClipboardHasFormat(const std::string& mimeType) override;
  std::string ClipboardData(const std::string& mimeType) override;
  void SetClipboardData(const std::string& mimeType, const std::string& data,
                        const std::string& plainText) override;
  std::string UserName() override;
  std::string ComputerName() override;
  std::time_t Now() override;

 protected:
  std::string clipText_;
  std::string clipFormat_;
  std::string clipData_;
};

// Short forms used all over the domain code.
void ShowMessage(const std::string& text, MessageIcon icon = MessageIcon::Warning,
                 const std::string& caption = std::string());
bool AskYesNo(const std::string& text, const std::string& caption = std::string(),
              bool defaultYes = true);
Answer AskYesNoCancel(const std::string& text, const std::string& caption = std::string());
Answer AskYesNoCancel(const std::string& text, const QuestionLook& look, const std::string& caption = std::string());
bool AskYesNoWith(const std::string& text, const QuestionLook& look, const std::string& caption = std::string());
