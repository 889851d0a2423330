#pragma once
// A bitmap file image turned into a picture for painting. A monochrome picture is drawn
// black on white whatever its two stored colours are; the stored image is not changed.

#include <QImage>
#include <span>

#include "ui/logic/bitmap_file.h"

QImage DibImage(const qvui::CDib& dib);

/// The picture of a bitmap file image of 24 or 32 bits a pixel without compression, read
/// without an image reader (none of its plug-ins is loaded); null for any other file or
/// one that fails the header checks. A picture of 32 bits stored top down whose fourth
/// bytes are all 255 is not copied: the image reads the given bytes, which must then
/// outlive it.
QImage TrueColourBitmap(std::span<const unsigned char> fileImage);
