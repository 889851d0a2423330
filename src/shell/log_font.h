#pragma once
// A font as the print settings store it: the members of a Windows logical font, kept
// free of any window toolkit. The window side converts it to and from its own fonts.

#include <cstdint>
#include <string>

struct LogFont {
  std::int32_t lfHeight = 0;  // negative: character height in logical units; positive: cell height
  std::int32_t lfWidth = 0;
  std::int32_t lfEscapement = 0;
  std::int32_t lfOrientation = 0;
  std::int32_t lfWeight = 0;  // 400 normal, 700 bold
  std::uint8_t lfItalic = 0;
  std::uint8_t lfUnderline = 0;
  std::uint8_t lfStrikeOut = 0;
  std::uint8_t lfCharSet = 0;
  std::uint8_t lfOutPrecision = 0;
  std::uint8_t lfClipPrecision = 0;
  std::uint8_t lfQuality = 0;
  std::uint8_t lfPitchAndFamily = 0;
  std::string lfFaceName;

  bool operator==(const LogFont&) const = default;
};

// Character set of simplified Chinese (GB2312) and a proportional sans-serif family.
inline constexpr std::uint8_t kGb2312CharSet = 134;
inline constexpr std::uint8_t kVariablePitchSwiss = 32;

// The program's default font: height 14, weight 400, GB2312, proportional sans-serif,
// face "宋体", everything else 0.
LogFont DefaultLogFont();
