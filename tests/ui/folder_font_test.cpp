/*
 * Takes the folder dialog, the font dialog and the colour popup through OK, refusal and choice,
 * and checks both what stays on screen and what the caller gets back. Messages and questions go to
 * RecordingServices, which notes each text and takes its replies from a list the test fills
 * beforehand. The font dialog returns its choice as style codes joined in the order bold, italic,
 * underline, strike-out.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>

#include "recording_services.h"
#include "temp_dir.h"
#include "ui/color_popup.h"
#include "ui/folder_dlg.h"
#include "ui/font_pick_dlg.h"
#include "ui/logic/folder_check.h"
#include "wait_for.h"

namespace fc = qvui::fontcode;

class FolderFontTest : public QObject {
  Q_OBJECT
 private slots:
  void folderDialogShowsGivenFolderAndChecksOk() {
    RecordingServices ui;
    TempDir dir;
    CFolderDlg dlg(dir.Path().string());
    dlg.show();
    QCOMPARE(dlg.FolderEdit()->text(), QString::fromStdString(dir.Path().string()));
    dlg.FolderEdit()->clear();
    dlg.accept();
    QVERIFY(dlg.isVisible());
    QCOMPARE(ui.texts, std::vector<std::string>{"没有指定文件夹名！"});

    const std::string missing = dir.File("新文件夹");
    dlg.FolderEdit()->setText(QString::fromStdString(missing));
    // The reply has to be queued before Enter is pressed, because the question is asked while the
    // key is handled.
    ui.answers.push_back(false);  // do not create: the dialog still ends with the path
    QVERIFY(qvtest::WaitActive(&dlg));
    dlg.FolderEdit()->setFocus();
    QTest::keyClick(dlg.FolderEdit(), Qt::Key_Return);  // Enter means OK here
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.GetFolder(), missing);
    QCOMPARE(ui.texts.back(), "文件夹“" + missing + "”不存在，要创建它吗？");
  }

  void folderThatCannotBeCreatedKeepsDialogOpen() {
    RecordingServices ui;
    TempDir dir;
    // The rules are global. This one makes each attempt to create a folder fail, and it is taken
    // out again at the end so that other tests get the usual behaviour.
    qvui::SetFolderPathRules(nullptr, [](const std::string&) { return false; });
    CFolderDlg dlg(dir.File("x"));
    dlg.show();
    ui.answers.push_back(true);
    dlg.accept();
    QVERIFY(dlg.isVisible());
    QCOMPARE(ui.texts.back(), std::string("创建文件夹失败！"));
    qvui::SetFolderPathRules(nullptr, nullptr);
  }

  void fontDialogUntouchedOkReturnsStyleCodes() {
    QvLogFont font{.height = 12, .weight = 700, .italic = false, .underline = false, .strikeOut = true, .faceName = "宋体"};
    CFontPickDlg dlg(font, qvui::Rgb(255, 0, 0), "");
    dlg.show();
    QCOMPARE(dlg.FaceBox()->currentText(), QString("宋体"));
    QCOMPARE(dlg.SizeBox()->currentText(), QString("12"));
    // Each style has its own tab with three buttons: 0 for needed, 1 for not needed, 2 for keep as
    // it is.
    QVERIFY(dlg.StateButton(0)->isChecked());  // bold: 需要
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QvLogFont out = font;
    qvui::ColorRef color = qvui::Rgb(1, 1, 1);
    QCOMPARE(CFontPickDlg::GetFontCodes(dlg, out, color), fc::kBold + fc::kNotItalic + fc::kNoUnderline + fc::kStrike);
    // The colour was not touched in the dialog, so the caller's value stays, not the red the
    // dialog was opened with.
    QCOMPARE(color, qvui::Rgb(1, 1, 1));
    QCOMPARE(QString::fromStdString(out.faceName), QString("宋体"));
  }

  void fontDialogKeepStatesAndUnlistedSize() {
    QvLogFont font{.height = 13, .weight = 400, .italic = false, .underline = false, .strikeOut = false, .faceName = "黑体"};
    // Passing kNotBold as the last argument makes the dialog open with bold set to keep.
    CFontPickDlg dlg(font, 0, fc::kNotBold);
    dlg.show();
    QVERIFY(dlg.StateButton(2)->isChecked());  // bold shown as kept
    // 13 is not among the listed sizes, so no entry is current.
    QCOMPARE(dlg.SizeBox()->currentIndex(), -1);
    dlg.Tabs()->setCurrentIndex(1);
    // StateButton refers to the tab now in front, so the same indexes mean italic here.
    QVERIFY(dlg.StateButton(1)->isChecked());  // italic: 不需要
    dlg.StateButton(0)->click();                // italic: 需要
    QVERIFY(dlg.PreviewFont().italic());
    dlg.accept();
    QvLogFont out = font;
    qvui::ColorRef color = 0;
    // A kept style adds no code: bold is missing from the result, and the other three follow.
    QCOMPARE(CFontPickDlg::GetFontCodes(dlg, out, color), fc::kItalic + fc::kNoUnderline + fc::kNoStrike);
    QVERIFY(out.italic);
  }

  void colorPopupHighlightsAndChooses() {
    CColorPopup none(qvui::Rgb(1, 2, 3), 10, 10, 20);
    // No swatch has exactly this colour, so none is highlighted.
    QCOMPARE(none.Highlighted(), -1);
    CColorPopup popup(qvui::Rgb(0, 0, 128), 10, 10, 20);
    QCOMPARE(popup.Highlighted(), 12);
    popup.show();
    // The corner lies outside the swatches; such a click chooses nothing.
    QVERIFY(!popup.ClickAt(QPoint(0, 0)));
    QVERIFY(popup.ClickAt(popup.Swatches()[5].center()));
    QVERIFY(popup.ColorChosen());
    QCOMPARE(popup.Color(), qvui::Rgb(255, 0, 0));
    QCOMPARE(popup.result(), int(QDialog::Accepted));
  }
};

QTEST_MAIN(FolderFontTest)
#include "folder_font_test.moc"
