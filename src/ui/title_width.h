#pragma once
// How wide a window must be for the window manager to show its whole caption in the
// title bar (beside the window's icon and its buttons): a narrow dialog or message box
// would otherwise show "Quv...e软件".

#include <QString>

namespace qvui {

/// The width, in the program's pixels, a window needs so that its caption is not cut:
/// the caption in the title bar's bold face and the room of the icon and three buttons.
[[nodiscard]] int WidthForTitle(const QString& title);

}  // namespace qvui
