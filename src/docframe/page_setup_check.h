#pragma once
// The Qt-free half of the grid's page-setup dialog: reading the millimetre edits,
// the check-and-apply step of OK with its messages, the millimetre texts shown and the
// names of the region colours.

#include <string>
#include <string_view>

#include "foundation/qv_color.h"

class CFormPrintSettings;

namespace docframe {

/// The seven edits of the dialog, in millimetres.
enum class PageField { Width, Length, Spacing, Top, Bottom, Left, Right };

struct PageSetupTexts {
  std::string width, length, spacing, top, bottom, left, right;
};

/// The verdict of OK: accepted, or the message to show and the edit to focus.
struct PageSetupVerdict {
  bool accepted = false;
  std::string message;
  PageField focus = PageField::Width;
};

/// The caption of the page-setup messages.
inline constexpr std::string_view kPageSetupMessageCaption = "Quvane软件-页面设置";

/// An edit's number: an empty text gives 0 and false; a text with any character other
/// than digits and "." gives -1 and false; otherwise its value and true.
[[nodiscard]] bool ReadMillimetres(std::string_view text, double& value);
/// Millimetres as stored: tenths, truncated after a nudge of 1e-6 so that exact tenths
/// survive binary fractions (25.3 gives 253).
[[nodiscard]] int ToTenths(double millimetres);
/// Tenths of a millimetre shown as "%.1lf" millimetres.
[[nodiscard]] std::string MillimetreText(int tenths);
/// The edits as the dialog opens on the settings (in their in-memory orientation, so a
/// turned page shows its printed width and length).
[[nodiscard]] PageSetupTexts PageSetupTextsOf(const CFormPrintSettings& settings);
/// The check-and-apply step of OK, in the dialog's order; when accepted the values (in
/// tenths) and the orientation are in the settings, which are left alone otherwise.
[[nodiscard]] PageSetupVerdict ApplyPageSetup(const PageSetupTexts& texts, bool portrait,
                                              CFormPrintSettings& settings);
/// The seven values in millimetres, in PageField order.
struct PageSetupValues {
  double value[7] = {};
  [[nodiscard]] double& operator[](PageField field) { return value[static_cast<int>(field)]; }
  [[nodiscard]] double operator[](PageField field) const { return value[static_cast<int>(field)]; }
};

/// One step (0.1 mm) of a spin button; false (a refused step: the dialog beeps) leaves
/// the values alone. Up is refused for a width or length above 9999 and for a spacing or
/// margin that would leave no printing area; down for a width or length that would leave
/// none and for a spacing or margin already at 0.
bool SpinStep(PageField field, bool up, PageSetupValues& values);

/// The name of a colour in the region font list ("自定义色" for any other).
[[nodiscard]] std::string ColorName(QvColor color);
/// The font style word: "常规", "粗体", "斜体" or "粗斜".
[[nodiscard]] std::string FontStyleName(bool italic, int weight);

}  // namespace docframe
