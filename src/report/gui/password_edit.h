#pragma once
// The edit every report password is typed into: digits and Latin letters only, at most
// 20, shown as dots, never copied out.

class CValidEdit;
class QWidget;

namespace qvbbgui {

[[nodiscard]] CValidEdit* MakePasswordEdit(QWidget* parent);

}  // namespace qvbbgui
