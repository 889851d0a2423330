#pragma once
// A dialog that reappears where the user last left it (remembered per dialog number in
// the placement store) and is kept inside the desktop's work area. The first time it
// stands centred on the window that opened it.

#include "ui/qv_dlg.h"

class CPosDlg : public CQvDlg {
  Q_OBJECT
 public:
  explicit CPosDlg(int dialogId, QWidget* parent = nullptr, int iconId = 128);

  // 0: put back at the remembered place; other codes align the dialog against the main
  // window when no place is remembered (10 bottom right, 11 centred below).
  int PlacementCode() const { return placementCode_; }
  void SetPlacementCode(int code) { placementCode_ = code; }
  // When false, Cancel does not remember the place.
  bool StoreOnCancel() const { return storeOnCancel_; }
  void SetStoreOnCancel(bool on) { storeOnCancel_ = on; }

 public slots:
  void accept() override;
  void reject() override;

 protected:
  void OnInitDialog() override;

 private:
  void RememberPlace();
  // Centred on the window of the parent (frame and all), when that window shows.
  void CentreOnOwner();
  int placementCode_ = 0;
  bool storeOnCancel_ = true;
};
