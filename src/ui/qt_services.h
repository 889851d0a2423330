#pragma once
// The interface services of a running program: Qt message boxes, the system clipboard
// and the real clock. Installed once by the program at start-up.

#include <QWidget>
#include <QPointer>

#include "foundation/interface_services.h"

class QtServices : public HeadlessServices {
 public:
  // Message boxes are parented to the window returned by this, when set.
  void SetMainWindow(QWidget* w) { mainWindow_ = w; }

  void Message(const std::string& text, const std::string& caption, MessageIcon icon) override;
  bool AskYesNo(const std::string& text, const std::string& caption, bool defaultYes) override;
  Answer AskYesNoCancel(const std::string& text, const std::string& caption) override;
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& text) override;
  bool ClipboardHasFormat(const std::string& mimeType) override;
  std::string ClipboardData(const std::string& mimeType) override;
  void SetClipboardData(const std::string& mimeType, const std::string& data,
                        const std::string& plainText) override;

  // The caption used when a caller gives none: the application's display name.
  static QString DefaultCaption();

 private:
  QWidget* Parent() const;
  QPointer<QWidget> mainWindow_;
};
