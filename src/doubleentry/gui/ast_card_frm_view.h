#pragma once
// The entry form of a fixed-asset card (form 977): the card drawn as printed, each
// editor over the value cell it edits, the fixed-asset account above the card. Saving
// runs the document's checks (the refused field takes the focus); the pickers and Enter
// in the three code fields open the chart of accounts; "&B" chooses another account.

#include <QPointer>
#include <functional>

#include "docframe/gui/card_form_widget.h"
#include "doubleentry/ast_record.h"
#include "foundation/printing/print_job.h"

class CAstCardDoc;
class CPhraseCombo;
class CValidEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CAstCardFrmView : public CQvCardFrmWidget {
  Q_OBJECT
 public:
  explicit CAstCardFrmView(CAstCardDoc& document, QWidget* parent = nullptr);

  /// Sets up the controls (masks, phrase lists) and shows the current card.
  void InitialUpdate();
  /// The card moves between the document and the controls (save: controls to card).
  void DoDataExchange(bool save);
  /// Every control enabled with right 30 only; the workload unit also needs method 1.
  void EnableControls();
  /// Shows the document's current card (after a list selection).
  void ShowCard();
  /// Saves the card (see CAstCardDoc::SaveCurrentCard); a refused field takes the focus,
  /// else the card code. True when saved (or unchanged).
  bool SaveCard();
  /// Prints the card with its values (laid out for printing while it runs, for the
  /// screen again afterwards).
  qvprint::PrintOutcome PrintCard(const qvprint::PrintRequest& request, bool overlay) override;
  /// "&B": another fixed-asset account (the caller refills the list).
  bool ChooseAccount();

  /// Places the editors over their cells after the base's layout.
  void OnUpdate() override;

  /// The list must be refilled and the code selected (a new card was saved).
  std::function<void(const std::string& code)> onListChanged;
  /// Another fixed-asset account was chosen.
  std::function<void()> onAccountChanged;

  [[nodiscard]] QWidget* Control(int id) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnCodeEdited();
  void OnMethodChosen();
  void Pick(CValidEdit* field, QWidget* next);
  void OnEnter(QWidget* focus);
  void FocusField(qvde::AssetField field);

  CAstCardDoc& document_;
  QLabel* accountLabel_;
  QLineEdit* accountCode_;   // 1013
  QLineEdit* accountName_;   // 1014
  QPushButton* chooseAccount_;  // 1037
  CValidEdit* code_;         // 1012
  QPushButton* pickCode_;    // 1036
  CPhraseCombo* specification_;  // 1028
  CPhraseCombo* location_;       // 1029
  CPhraseCombo* department_;     // 1032
  CValidEdit* quantity_;     // 1015
  CPhraseCombo* unit_;       // 1030
  CValidEdit* price_;        // 1017
  CValidEdit* fee_;          // 1018
  CValidEdit* residual_;     // 1019
  CValidEdit* mo_;           // 1020
  QPushButton* pickMo_;      // 1034
  CValidEdit* zo_;           // 1021
  QPushButton* pickZo_;      // 1035
  CValidEdit* acquired_;     // 1022
  QComboBox* method_;        // 1027
  CPhraseCombo* workloadUnit_;  // 1031
  CValidEdit* life_;         // 1024
  CValidEdit* period_;       // 1025
  QPlainTextEdit* remark_;   // 1026
  bool exchanging_ = false;
};
