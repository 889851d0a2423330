#pragma once
// The interface services of a running program: Qt message boxes, the system clipboard,
// the real clock and the printers. Installed once by the program at start-up; while the
// object lives it is also the printer of the lists.

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "foundation/interface_services.h"
#include "ui/qt_list_printer.h"
#include "ui/qt_print_runner.h"
#include "ui/qt_printer_info.h"

class QtServices : public HeadlessServices {
 public:
  QtServices();
  ~QtServices() override;
  QtServices(const QtServices&) = delete;
  QtServices& operator=(const QtServices&) = delete;

  // Print dialogs are parented to the window returned by this, when set; message boxes
  // too, unless a modal dialog shows: a box belongs to the dialog that asked.
  void SetMainWindow(QWidget* w) {
    mainWindow_ = w;
    runner_.SetMainWindow(w);
  }

  void Message(const std::string& text, const std::string& caption, MessageIcon icon) override;
  bool AskYesNo(const std::string& text, const std::string& caption, bool defaultYes) override;
  Answer AskYesNoCancel(const std::string& text, const std::string& caption) override;
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& text) override;
  bool ClipboardHasFormat(const std::string& mimeType) override;
  std::string ClipboardData(const std::string& mimeType) override;
  void SetClipboardData(const std::string& mimeType, const std::string& data,
                        const std::string& plainText) override;

  qvprint::PrinterInfo& Printers() override { return printers_; }
  qvprint::PrintRunner& PrintRunner() override { return runner_; }

  // The caption used when a caller gives none: the program's name, as every box of the
  // program carries it.
  static QString DefaultCaption();
  static constexpr const char* kMessageCaption = "Quvane软件";

 private:
  // Runs a box with the wait boxes out of the way and lets what it covered repaint.
  static int Exec(QMessageBox& box);
  // The box's picture for the services' icon.
  static QMessageBox::Icon BoxIcon(MessageIcon icon);
  QWidget* Parent() const;
  QPointer<QWidget> mainWindow_;
  qvui::QtPrinterInfo printers_;
  qvui::QtPrintRunner runner_{printers_};
  qvui::QtListPrinter listPrinter_;
};
