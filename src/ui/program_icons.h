#pragma once
// The program's pictures: its own icon (drawn for it, kept in the program's resources)
// and every other picture from the freedesktop icon theme installed with the system
// (Breeze), looked up by name when first drawn. The theme is set explicitly,
// so the pictures show on any desktop and without one.

#include <QApplication>
#include <QIcon>
#include <QString>
#include <string>

namespace qvui {

// Points Qt at the system's icon folders and the Breeze theme (hicolor behind it).
// Runs once; every picture lookup calls it.
void UseIconTheme();
// The program's own icon.
QIcon ApplicationIcon();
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
