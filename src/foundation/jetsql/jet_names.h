#pragma once
// Names and literals as SQLite reads them.

#include <optional>
#include <string>
#include <string_view>

#include "foundation/text_helpers.h"

namespace jetsql::detail {

// Appends the name as it is when SQLite reads it as that name (plain ASCII, not a keyword),
// otherwise in double quotes with inner double quotes doubled.
void AppendName(std::string& out, std::string_view name);
// Appends the name in double quotes.
void AppendQuotedName(std::string& out, std::string_view name);

// Appends a Jet "..." literal (the source with its quotes) as a '...' literal.
void AppendDoubleQuotedAsLiteral(std::string& out, std::string_view source);

// The day number (days since 1899-12-30, time as the fraction) of the inside of a Jet
// #date# literal: m/d/yyyy, yyyy-mm-dd, either with a time h:mm[:ss] [AM|PM], or a time
// alone. nullopt when it is not a valid date.
std::optional<double> DayNumberOfDateLiteral(std::string_view inside);

// Appends a day number so that SQLite reads a real number (45352.0, 45352.5).
void AppendDayNumber(std::string& out, double days);

}  // namespace jetsql::detail
