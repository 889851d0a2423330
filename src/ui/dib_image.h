#pragma once
// A bitmap file image turned into a picture for painting. A monochrome picture is drawn
// black on white whatever its two stored colours are; the stored image is not changed.

#include <QImage>

#include "ui/logic/bitmap_file.h"

QImage DibImage(const qvui::CDib& dib);
