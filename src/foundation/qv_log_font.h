#pragma once
// A logical font as the print settings, report cells and print fields keep it: the
// members of a platform-neutral font description in the units the stored data uses.

#include <cstdint>
#include <string>

struct QvLogFont {
  int height = 0;
  int width = 0;
  int escapement = 0;
  int orientation = 0;
  int weight = 0;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  std::uint8_t charSet = 0;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  std::string faceName;  // UTF-8

  bool operator==(const QvLogFont&) const = default;
};

inline constexpr std::uint8_t kGb2312CharSet = 134;
inline constexpr std::uint8_t kVariablePitchSwiss = 32;
inline constexpr int kNormalWeight = 400;
