#include "platform/progress_layout.h"

namespace zipstart {

namespace {

// Dialog units, as in Windows's own layout guidelines: a dialog unit is a quarter of the average
// character's width across and an eighth of the line's height down.
constexpr int kDialogUnitsPerCharWidth = 4;
constexpr int kDialogUnitsPerLineHeight = 8;
constexpr int kMargin = 7;
constexpr int kContentWidth = 186;  // with the margins, the width of a small message box
constexpr int kTextHeight = 8;
constexpr int kBarHeight = 10;
constexpr int kGap = 4;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;

class DialogUnits {
 public:
  DialogUnits(int charWidth, int lineHeight) : charWidth_(charWidth), lineHeight_(lineHeight) {}
  int across(int units) const { return MulDiv(units, charWidth_, kDialogUnitsPerCharWidth); }
  int down(int units) const { return MulDiv(units, lineHeight_, kDialogUnitsPerLineHeight); }
  RECT rect(int x, int y, int width, int height) const {
    return {across(x), down(y), across(x + width), down(y + height)};
  }

 private:
  int charWidth_;
  int lineHeight_;
};

}  // namespace

ProgressLayout progressLayout(int charWidth, int lineHeight) {
  const DialogUnits units(charWidth, lineHeight);
  int y = kMargin;
  ProgressLayout layout{};
  layout.amount = units.rect(kMargin, y, kContentWidth, kTextHeight);
  y += kTextHeight + kGap;
  layout.bar = units.rect(kMargin, y, kContentWidth, kBarHeight);
  y += kBarHeight + kMargin;
  layout.cancel = units.rect(kMargin + kContentWidth - kButtonWidth, y, kButtonWidth, kButtonHeight);
  y += kButtonHeight + kMargin;
  layout.client = {units.across(kMargin + kContentWidth + kMargin), units.down(y)};
  return layout;
}

}  // namespace zipstart
