/*
 * Sets only the members that differ from LogFont's zero defaults.
 */
#include "shell/log_font.h"

LogFont DefaultLogFont() {
  LogFont f;
  f.lfHeight = 14;
  f.lfWeight = 400;
  f.lfCharSet = kGb2312CharSet;
  f.lfPitchAndFamily = kVariablePitchSwiss;
  f.lfFaceName = "宋体";
  return f;
}
