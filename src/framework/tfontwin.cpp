/*
 * Keeps a window's numbered fonts in fontSlots and lets the user edit them. A font command becomes
 * a slot number, ChooseFont runs the dialog on a converted copy, and an accepted choice goes back
 * into the slot before FontChanged tells derived windows. Slots get their defaults in SetupWindow,
 * so stored fonts must be applied after that. SlotFont turns a slot into a drawing font, scaled to
 * the device on request.
 */
#include "framework/tfontwin.h"

#include "platform/fontdialog.h"
#include "platform/resources.h"
#include "platform/screen.h"

ui::Font ToUiFont(const LogFont& f) {
  ui::Font u;
  u.height = f.height;
  u.width = f.width;
  u.escapement = f.escapement;
  u.orientation = f.orientation;
  u.weight = f.weight;
  u.italic = f.italic != 0;
  u.underline = f.underline != 0;
  u.strikeOut = f.strikeOut != 0;
  u.charSet = f.charSet;
  u.outPrecision = f.outPrecision;
  u.clipPrecision = f.clipPrecision;
  u.quality = f.quality;
  u.pitchAndFamily = f.pitchAndFamily;
  u.face = f.Face();
  return u;
}

LogFont FromUiFont(const ui::Font& u) {
  LogFont f;
  f.height = u.height;
  f.width = u.width;
  f.escapement = u.escapement;
  f.orientation = u.orientation;
  f.weight = u.weight;
  f.italic = u.italic;
  f.underline = u.underline;
  f.strikeOut = u.strikeOut;
  // The stored font keeps these five fields as single bytes, so only the low 8 bits of each
  // survive.
  f.charSet = static_cast<std::uint8_t>(u.charSet);
  f.outPrecision = static_cast<std::uint8_t>(u.outPrecision);
  f.clipPrecision = static_cast<std::uint8_t>(u.clipPrecision);
  f.quality = static_cast<std::uint8_t>(u.quality);
  f.pitchAndFamily = static_cast<std::uint8_t>(u.pitchAndFamily);
  f.SetFace(u.face);
  return f;
}

TFontWin::TFontWin(ui::Window* parent, std::string_view caption) : TFileMsgWin(parent, caption) {
  fontSlots.captionId.fill(kFontCaptionDefault);
}

TFontWin::~TFontWin() = default;

const ui::MessageMapBase& TFontWin::Map() {
  // Command 61 also lies inside the range 60 to 69; CmFont forwards it, so both entries lead to
  // CmScaleFont.
  static const ui::MessageMap<TFontWin> map(&TFileMsgWin::Map(),
                                            {
                                                {kCmScaleFont, &TFontWin::CmScaleFont},
                                                {kCmFontFirst, kCmFontLast, &TFontWin::CmFont},
                                            });
  return map;
}

void TFontWin::SetupWindow() {
  TFileMsgWin::SetupWindow();
  InitFontSlots();
}

void TFontWin::InitFontSlots() {
  const FontSlots defaults = DefaultFontSlots(ui::GetScreenMetrics().dpiY);
  const auto captions = fontSlots.captionId;
  fontSlots = defaults;
  fontSlots.captionId = captions;  // set at construction, possibly changed since
}

void TFontWin::Destroy() {
  printFontCopy.reset();
  TFileMsgWin::Destroy();
}

void TFontWin::FontChanged(int n) {
  (void)n;
}

bool TFontWin::ChooseFont(int n) {
  if (n < 0 || n >= kFontSlotCount) return false;
  ui::FontChoice choice;
  choice.font = ToUiFont(fontSlots.logFont[n]);
  // The dialog counts in tenths of a point: 12 points go in as 120, and a choice of 125 comes back
  // as 12 because the division drops the fraction.
  choice.pointSizeTenths = fontSlots.pointSize[n] * 10;
  choice.color = fontSlots.color[n];
  choice.effects = fontSlots.effects[n] != 0;
  choice.caption = ui::LoadString(fontSlots.captionId[n], kFontCaptionChars);
  if (!ui::ChooseFontDialog(this, choice)) return false;
  fontSlots.logFont[n] = FromUiFont(choice.font);
  fontSlots.pointSize[n] = choice.pointSizeTenths / 10;
  fontSlots.color[n] = ui::PlainColor(choice.color);
  // An earlier change stays marked even when fontsMarkModified is off.
  modified = modified || fontsMarkModified;
  FontChanged(n);
  return true;
}

void TFontWin::CmScaleFont() {
  ChooseFont(kAxisFontSlot);
}

void TFontWin::CmFont(int id) {
  // Going through the virtual method lets a derived window's override handle 61 on this path too.
  if (id == kCmScaleFont) {
    CmScaleFont();
    return;
  }
  ChooseFont(id - kCmFontFirst);
}

// A slot number outside the range falls back to slot 0 here, whereas ChooseFont refuses it.
ui::Font TFontWin::SlotFont(int n, int logPixelsY) const {
  if (n < 0 || n >= kFontSlotCount) n = 0;
  ui::Font f = ToUiFont(fontSlots.logFont[n]);
  if (logPixelsY > 0) f.height = FontHeightForPoints(fontSlots.pointSize[n], logPixelsY);
  return f;
}
