#pragma once
// The program's pictures: its own icon (drawn for it, kept in the program's resources)
// and every other picture from the freedesktop icon theme installed with the system
// (Breeze), looked up by name when first drawn. The theme is set explicitly,
// so the pictures show on any desktop and without one.

#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <array>
#include <vector>
#include <QIcon>
#include <QString>
#include <string>

namespace qvui {

// Points Qt at the system's icon folders and the Breeze theme (hicolor behind it).
// Runs once; every picture lookup calls it.
void UseIconTheme();
// The program's own icon: its drawing, with the sizes a window's icon is sent in
// (WindowIconSizes) drawn already.
QIcon ApplicationIcon();
// The sizes the display is given a window's icon in, drawn already among the resources.
inline constexpr std::array<int, 4> kWindowIconSizes{16, 32, 64, 128};
// The drawn sizes kept at resourcePath: each size in turn, its rows top down, each pixel
// four bytes B, G, R, A (not premultiplied); none when the resource is missing,
// compressed or of another length, or on a big-endian machine. The images read the
// resource's bytes in place.
std::vector<QImage> WindowIconImages(const QString& resourcePath);
// What that resource holds for `drawing` (the bytes to keep when the drawing changes);
// empty when a size cannot be drawn.
QByteArray WindowIconPixelsOf(const QIcon& drawing);
// The program's icon drawn from its drawing alone, in every size.
QIcon ApplicationIconDrawing();
// Gives the application a style whose own pictures (the buttons of bars and docks,
// message icons) are made when first drawn, like the program's.
void UseLazyStandardIcons(QApplication& app);
// The program's icon as SVG text (written beside the desktop entry).
std::string ApplicationIconSvg();
// The picture a list, tree or tab asks for by number (see IconNameOf).
QIcon ProgramIcon(int id);
// The mark of a reviewed (approved) record in a list: a green tick.
QIcon ReviewedIcon();
// The picture of a command on a tool bar or in a menu; a null icon when it has none.
QIcon CommandIcon(int commandId);

}  // namespace qvui
