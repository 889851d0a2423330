#pragma once
// Conversion between the stored font record and Qt fonts. A negative height is the
// character height in pixels, a positive one the cell height (taken as the pixel size).

#include <QFont>

#include "foundation/qv_log_font.h"

QFont ToQFont(const QvLogFont& font);
// Keeps the members Qt has no notion of (character set, precisions, quality, pitch and
// family, escapement) from `base`, by default the program's default font.
QvLogFont FromQFont(const QFont& font);
QvLogFont FromQFont(const QFont& font, const QvLogFont& base);
