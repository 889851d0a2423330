#pragma once
// The head forms of the indicator documents, shown above the grid: form 921 (income
// budget table: date, handling number, summary, 年初预算/预算调整), form 922 (superior
// and reserve documents: also the document number and the body) and form 923
// (expenditure documents: also the allocation kinds, the source button, title, note and
// signer). Every edit goes straight into the document's head.

#include <QWidget>
#include <string>

#include "foundation/printing/print_job.h"
#include "indicators/yszb_kinds.h"

class CYsZbDoc;
class CYsZbView;
class CPhraseCombo;
class CValidEdit;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class CYsZbFormView : public QWidget {
  Q_OBJECT
 public:
  CYsZbFormView(CYsZbDoc& document, int form, QWidget* parent = nullptr);

  [[nodiscard]] int Form() const { return form_; }
  /// The platform set-up: input rules, the summary phrases, number words and operators,
  /// then the document's values.
  void InitialUpdate();
  /// Document to controls, with the enabled states of the document.
  void UpdateFromDocument();
  /// Controls to document.
  void SaveToDocument();
  /// A click on one of the operation-kind buttons.
  void OnOperationKind();
  /// 指标来源: dialog 925 on the superior documents, the grid refilled with the remainder.
  void OnChooseSource();
  /// A number word chosen: the next number of that word.
  void OnWordChosen();
  /// The number-word list read again from the year file (after 注册文号字), the head's
  /// word kept chosen while it is still registered (else none is chosen).
  void RefillWords();
  /// Form 923's "自动生成" buttons: the body text from the head and the grid's rows, the
  /// copy-to text from the head, the title from the summary (when there is one). Not on a
  /// read-only document nor in kind 4.
  void OnGenerateBody();
  void OnGenerateNote();
  void OnGenerateTitle();
  /// Prints the document as an official paper (57607 through the print dialog, 57609 the
  /// preview, or the request's output): a read-only document when it has stored rows, an
  /// editable one after the head check when the grid has valid rows. Cancelled when
  /// nothing was printed.
  qvprint::PrintOutcome PrintDocument(const qvprint::PrintRequest& request);

  /// The control with the id (object name), null when the form has none.
  [[nodiscard]] QWidget* Control(int id) const;
  /// The four buttons in the order 年初预算, 分配上级, 分配本级预留, 预算调整 (null where absent).
  [[nodiscard]] QRadioButton* Radio(int index) const { return radios_[index]; }

 protected:
  /// Enter moves on to the next control (in the multi-line texts it breaks the line).
  void keyPressEvent(QKeyEvent* event) override;
  /// Form 923: a title, body or note edit that gets the focus while empty or still
  /// holding the text last generated for it is generated again; a changed text is kept.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  [[nodiscard]] CYsZbView* GridView() const;
  [[nodiscard]] qvind::RadioStates RadioStatesNow() const;
  void SetRadioStates(const qvind::RadioStates& states);
  void Changed();

  CYsZbDoc& doc_;
  int form_;
  bool updating_ = false;
  qvind::RadioStates shown_{};
  CValidEdit* year_;
  CValidEdit* month_;
  CValidEdit* day_;
  CValidEdit* dh_;
  CPhraseCombo* summary_;
  QRadioButton* radios_[4] = {nullptr, nullptr, nullptr, nullptr};
  QButtonGroup* radioGroup_ = nullptr;
  QComboBox* word_ = nullptr;
  QLabel* yearLabel_ = nullptr;
  CValidEdit* number_ = nullptr;
  QPlainTextEdit* body_ = nullptr;
  QPushButton* source_ = nullptr;
  CValidEdit* title_ = nullptr;
  QPlainTextEdit* note_ = nullptr;
  QComboBox* signer_ = nullptr;
  QPushButton* generate_[3] = {nullptr, nullptr, nullptr};
  // The texts last generated for body, note and title (as their edits show them).
  QString generated_[3];
};

class CYsZbFormView0 : public CYsZbFormView {
  Q_OBJECT
 public:
  explicit CYsZbFormView0(CYsZbDoc& document, QWidget* parent = nullptr) : CYsZbFormView(document, 921, parent) {}
};
class CYsZbFormView1 : public CYsZbFormView {
  Q_OBJECT
 public:
  explicit CYsZbFormView1(CYsZbDoc& document, QWidget* parent = nullptr) : CYsZbFormView(document, 922, parent) {}
};
class CYsZbFormView2 : public CYsZbFormView {
  Q_OBJECT
 public:
  explicit CYsZbFormView2(CYsZbDoc& document, QWidget* parent = nullptr) : CYsZbFormView(document, 923, parent) {}
};
