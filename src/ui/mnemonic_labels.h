#pragma once
// Labels whose text carries an access key ("&K.会计科目：") work as a person expects:
// Alt with the key moves to the field the label names, and no "&" shows. Qt draws the
// "&" of a label without a buddy as it is, so every such label of a window gets, as its
// buddy, the field that follows it in its layout (the next cell of its grid row, the
// field of its form row, the next item of its row or column), or, for a label placed
// without a layout, the nearest field at its right or below it. A label for which no
// field can be found loses its "&" instead.

#include <QString>

class QLabel;
class QWidget;

namespace qvui {

// Links the access-key labels of the window (and of the widgets in it) that have no
// buddy yet. Runs again whenever called; labels already linked are left alone.
void LinkMnemonicLabels(QWidget* window);

// The field a label stands for; null when none can be found.
[[nodiscard]] QWidget* FieldOfLabel(QLabel* label);

// Whether a text names an access key: an "&" that is not doubled, followed by a character.
[[nodiscard]] bool HasMnemonic(const QString& text);
// The text as it shows without access keys: "&K.会计科目" gives "K.会计科目", "&&" gives "&".
[[nodiscard]] QString WithoutMnemonic(const QString& text);

}  // namespace qvui
