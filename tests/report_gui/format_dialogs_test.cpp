// The report format and password dialogs offscreen: each OK path, the checks of the
// password dialogs with the messages a user sees, and the edits' refusals.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>
#include <cstdlib>

#include "report/gui/cell_layout_dlg.h"
#include "report/gui/number_format_dlg.h"
#include "report/gui/password_confirm_dlg.h"
#include "report/gui/report_encrypt_dlg.h"
#include "report/gui/report_password_dlg.h"
#include "report/gui/table_line_dlg.h"
#include "scripted_qt_services.h"
#include "ui/color_popup.h"
#include "ui/valid_edit.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

// With QV_SHOT_DIR set, a picture of the dialog as shown.
void Shot(QWidget& w, const char* name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) {
    // Shown and exposed before the grab, so the picture has the dialog laid out. It is not hidden
    // again: after a Shot the dialog is visible only in runs that have QV_SHOT_DIR set, so a test
    // that needs it visible calls show() itself.
    w.show();
    qvtest::WaitExposed(&w);
    w.grab().save(QString(dir) + "/" + name + ".png");
  }
}

// Replaces the field's text by key events, which pass through the field's validator and length
// limit; setText would skip the validator. The clear comes first because keyClicks adds to what is
// there.
void Type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->clear();
  QTest::keyClicks(edit, text);
}

}  // namespace

// Qt Test runs the private slots one after another on one object. There are no members, so each
// test builds its own dialogs and depends on no other.
class FormatDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void passwordEditsTakeLettersAndDigitsUpToTwenty() {
    CPasswordConfirmDlg dlg("a", "b");
    // The refused characters drop out one by one and typing goes on: "@", "#" and the space are
    // lost, the "x" after them is taken.
    QTest::keyClicks(dlg.ModifyEdit(), "Ab1@# x");
    QCOMPARE(dlg.ModifyEdit()->text(), QStringLiteral("Ab1x"));
    QCOMPARE(dlg.ModifyEdit()->echoMode(), QLineEdit::Password);
    Type(dlg.ModifyEdit(), QString(21, 'z'));
    QCOMPARE(dlg.ModifyEdit()->text(), QString(20, 'z'));
  }

  // accept() is called three times on one dialog: with an empty field, with the wrong case, then
  // with the exact password. Rejected is also a QDialog's initial result, so here it means "not
  // accepted yet".
  void askingForAPasswordTellsCaseApart() {
    ScriptedQtServices services;
    CReportPasswordDlg dlg("收入表", "ABC");
    QCOMPARE(dlg.windowTitle(), QString("密码"));
    QLabel* label = nullptr;
    for (QLabel* l : dlg.findChildren<QLabel*>())
      if (l->text() == QString("密码(&P):")) label = l;
    // The buddy is what makes Alt+P on the label move to the password field.
    QVERIFY(label != nullptr);
    QCOMPARE(label->buddy(), static_cast<QWidget*>(dlg.PasswordEdit()));
    dlg.accept();
    Type(dlg.PasswordEdit(), "abc");
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    Type(dlg.PasswordEdit(), "ABC");
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The whole list is compared, so the order counts and the correct password must add no
    // message.
    QCOMPARE(services.texts, (std::vector<std::string>{"请输入密码以进行验证。密码应区分大小写字母。",
                                                       "输入的密码不正确。密码应区分大小写字母。"}));
  }

  void confirmingTellsWhichDiffers() {
    ScriptedQtServices services;
    CPasswordConfirmDlg dlg("Read1", "Mod1");
    const struct {
      const char *read, *modify, *message;
    } cases[] = {
        {"x", "y", "确认的密码与先前输入的不一致。"},
        {"Read1", "mod1", "确认的修改密码与先前输入的不一致。"},
        {"read1", "Mod1", "确认的只读密码与先前输入的不一致。"},
    };
    // The first row has both fields wrong and gets the message that names neither; the other two
    // differ only in the case of one letter and name the field at fault. The same dialog serves
    // all rows, so a failed attempt must leave it usable.
    for (const auto& c : cases) {
      dlg.ReadEdit()->setText(c.read);
      dlg.ModifyEdit()->setText(c.modify);
      dlg.accept();
      QCOMPARE(services.texts.back(), std::string(c.message));
      QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }
    dlg.ReadEdit()->setText("Read1");
    dlg.ModifyEdit()->setText("Mod1");
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));

    // An empty first argument means there is no read password to confirm, so its field is
    // disabled.
    CPasswordConfirmDlg onlyModify("", "New2");
    QVERIFY(!onlyModify.ReadEdit()->isEnabled());
    QVERIFY(onlyModify.ModifyEdit()->isEnabled());
  }

  void aReadOnlyPasswordAloneBecomesBoth() {
    ScriptedQtServices services;
    CReportEncryptDlg dlg("收入表", "", "");
    Shot(dlg, "password-setting");
    dlg.ReadEdit()->setText("Ro1");
    // The scripted answer to the question whether the modify password may be set as well. With
    // false nothing is accepted, and the same dialog is confirmed again below with true.
    services.answers = {false};
    dlg.OnConfirm();
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(services.texts.back().find("设置了只读权限密码必须同时设置修改权密码") != std::string::npos);

    services.answers = {true};
    bool modifyAsked = true;
    // Set up before OnConfirm, because the confirmation opens and is answered inside that call.
    // modifyAsked starts as true, so the check below also fails if the confirmation never appears.
    qvtest::WhenShown<CPasswordConfirmDlg>([&](CPasswordConfirmDlg* confirm) {
      modifyAsked = confirm->ModifyEdit()->isEnabled();
      confirm->ReadEdit()->setText("Ro1");
      confirm->accept();
    });
    dlg.OnConfirm();
    QVERIFY(!modifyAsked);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The modify field was left empty and takes the read password's value.
    QCOMPARE(dlg.Passwords(), (qvbb::ReportPasswords{"Ro1", "Ro1"}));
    QVERIFY(services.texts.back().starts_with("请牢记密码。"));
  }

  void changingOrRemovingPasswords() {
    ScriptedQtServices services;
    {
      // Removing both needs no confirmation.
      CReportEncryptDlg dlg("收入表", "r1", "m1");
      QCOMPARE(dlg.ModifyEdit()->text(), QStringLiteral("m1"));
      dlg.ReadEdit()->clear();
      dlg.ModifyEdit()->clear();
      dlg.OnConfirm();
      QCOMPARE(dlg.result(), int(QDialog::Accepted));
      QCOMPARE(dlg.Passwords(), qvbb::ReportPasswords{});
      QVERIFY(services.texts.empty());
    }
    {
      // Only the modify password changes: only its confirmation is asked.
      CReportEncryptDlg dlg("收入表", "r1", "m1");
      dlg.ModifyEdit()->setText("m2");
      bool readAsked = true;
      qvtest::WhenShown<CPasswordConfirmDlg>([&](CPasswordConfirmDlg* confirm) {
        readAsked = confirm->ReadEdit()->isEnabled();
        confirm->reject();
      });
      dlg.OnConfirm();
      QVERIFY(!readAsked);
      QCOMPARE(dlg.result(), int(QDialog::Rejected));  // a cancelled confirmation keeps the dialog open
      // The second try runs on the same dialog: "m2" is still in its modify field after the
      // cancelled confirmation.
      qvtest::WhenShown<CPasswordConfirmDlg>([](CPasswordConfirmDlg* confirm) {
        confirm->ModifyEdit()->setText("m2");
        confirm->accept();
      });
      dlg.OnConfirm();
      QCOMPARE(dlg.Passwords(), (qvbb::ReportPasswords{"r1", "m2"}));
    }
    {
      // Unchanged: closed as cancelled. Enter moves on and never confirms.
      CReportEncryptDlg dlg("收入表", "", "");
      dlg.show();
      dlg.ModifyEdit()->setFocus();
      QTest::keyClick(dlg.ModifyEdit(), Qt::Key_Return);
      QVERIFY(dlg.isVisible());
      // The result is Rejected whether the dialog closes or stays open, so only isVisible shows
      // that it closed; that is why it was shown first.
      dlg.OnConfirm();
      QVERIFY(!dlg.isVisible());
      QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }
  }

  void tableLinesKeepAndColours() {
    ScriptedQtServices services;
    qvbb::BorderSettings state = qvbb::BorderPresetSettings(qvbb::BorderPreset::ThickFrameThinGrid);
    // A side whose styleSet is false has no style to show, and its target selects radio 4.
    state.styleSet[qvbb::kLeftSide] = false;
    CTableLineDlg dlg(state);
    dlg.TargetRadio(qvbb::LineTarget::Left)->click();
    QVERIFY(dlg.StyleRadio(4)->isChecked());  // 保持原状
    dlg.TargetRadio(qvbb::LineTarget::Inner)->click();
    QVERIFY(dlg.StyleRadio(1)->isChecked());
    // Style and colour go to the target chosen last, here Inner. Its style goes from 1 to 3, while
    // the top side keeps the preset's 2.
    dlg.StyleRadio(3)->click();
    // The popup's "保持原状" clears the inner colour.
    qvtest::WhenShown<CColorPopup>([](CColorPopup* popup) {
      for (QPushButton* b : popup->findChildren<QPushButton*>())
        if (b->text().contains(QStringLiteral("保持原状"))) b->click();
    });
    dlg.OnLineColour();
    Shot(dlg, "table-lines");
    dlg.show();
    QVERIFY(qvtest::WaitExposed(&dlg));
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    const qvbb::BorderSettings out = dlg.GetResults();
    QVERIFY(!out.styleSet[qvbb::kLeftSide]);
    QCOMPARE(out.style[qvbb::kTopSide], 2);
    QCOMPARE(out.innerStyle, 3);
    QVERIFY(!out.innerColourSet);
  }

  // Horizontal radios are numbered by their code, vertical ones by code less one: vertical code 4
  // is radio 3. With sameHorizontal false no horizontal radio is checked, and setHorizontal comes
  // back false.
  void cellLayoutMixedHorizontals() {
    qvbb::AlignmentState state;
    state.codes = {1, 4};
    state.sameHorizontal = false;
    CCellLayoutDlg dlg(state);
    Shot(dlg, "cell-layout");
    for (int i = 0; i < 8; ++i) QVERIFY(!dlg.HorizontalRadio(i)->isChecked());
    QVERIFY(dlg.VerticalRadio(3)->isChecked());
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.ReadCodes().setHorizontal);
    QCOMPARE(dlg.ReadCodes().vertical, 4);

    state.multiple = true;
    CCellLayoutDlg several(state);
    QVERIFY(!several.HorizontalRadio(6)->isEnabled());
    QVERIFY(!several.VerticalRadio(3)->isEnabled());
    several.HorizontalRadio(2)->click();
    several.accept();
    QCOMPARE(several.ReadCodes().horizontal, 2);
  }

  void numberFormatMixedAndText() {
    // With false as third argument the keep box starts checked, and an untouched OK returns no
    // format.
    CNumberFormatDlg mixed(2, 2, false);
    QVERIFY(mixed.KeepBox()->isChecked());
    QVERIFY(!mixed.SpinButton(0)->isEnabled());
    mixed.accept();
    QCOMPARE(mixed.result(), int(QDialog::Accepted));
    QVERIFY(!mixed.GetFormat());

    CNumberFormatDlg dlg(2, 2, true);
    QCOMPARE(dlg.LeastEdit()->text(), QStringLiteral("2 位小数"));
    // From 2 and 2, button 2 raises the most to 3, then button 0 raises the least to 3. The
    // buttons never push the other value along, unlike typed digits.
    dlg.SpinButton(2)->click();
    dlg.SpinButton(0)->click();
    dlg.SpinButton(0)->click();  // refused: least would pass most
    QCOMPARE(dlg.MostEdit()->text(), QStringLiteral("3 位小数"));
    QCOMPARE(dlg.LeastEdit()->text(), QStringLiteral("3 位小数"));
    Shot(dlg, "number-format");
    dlg.TextRadio()->click();
    QVERIFY(!dlg.SpinButton(2)->isEnabled());
    dlg.accept();
    // Text is stored as -1 and 0; the 3 and 3 set before are dropped.
    QCOMPARE(dlg.GetFormat(), (qvbb::Pair{-1, 0}));
  }

  // Digits typed into the decimals fields set them, the other field following where the
  // two would cross; Up and Down step; a digit above 6 is refused.
  void numberFormatTakesTypedDigits() {
    CNumberFormatDlg dlg(2, 2, true);
    dlg.show();
    QVERIFY(qvtest::WaitExposed(&dlg));
    const struct {
      QLineEdit* field;
      const char* typed;
      int least, most;
    } steps[] = {
        {dlg.LeastEdit(), "4", 4, 4},  // the most follows up
        {dlg.MostEdit(), "6", 4, 6},
        {dlg.LeastEdit(), "0", 0, 6},
        {dlg.MostEdit(), "9", 0, 6},  // refused
        {dlg.MostEdit(), "3", 0, 3},
        {dlg.LeastEdit(), "5", 5, 5},
    };
    // The rows build on each other from 2 and 2, so their order matters: the last types 5 over a
    // most of 3, which pulls the most up to 5. The fields are not cleared, as a typed digit
    // replaces the value.
    for (const auto& s : steps) {
      s.field->setFocus();
      QTest::keyClicks(s.field, QString::fromLatin1(s.typed));
      QCOMPARE(dlg.Model().Least(), s.least);
      QCOMPARE(dlg.Model().Most(), s.most);
    }
    // Down lowers the least from 5 to 4 and leaves the most at 5.
    QTest::keyClick(dlg.LeastEdit(), Qt::Key_Down);
    QCOMPARE(dlg.LeastEdit()->text(), QStringLiteral("4 位小数"));
    dlg.accept();
    QCOMPARE(dlg.GetFormat(), (qvbb::Pair{4, 5}));
  }
};

// Supplies main with the QApplication that widgets need. The .moc include after it must stay,
// since the Q_OBJECT class is declared in this source file.
QTEST_MAIN(FormatDialogsTest)
#include "format_dialogs_test.moc"
