#pragma once
// The pictures of the report window's tool bar and format bar, drawn by the program.

#include <QIcon>

namespace qvbbgui {

/// The picture of a report command (bold, alignments, frames, save, print, ...); an empty
/// icon for a command without one.
[[nodiscard]] QIcon ReportToolIcon(int commandId);

}  // namespace qvbbgui
