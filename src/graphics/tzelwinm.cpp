#include "graphics/tzelwinm.h"

TZELWinm::TZELWinm(ui::Window* parent, std::string_view title) : TZELWint(parent, title) {}

TZELWinm::~TZELWinm() = default;

const ui::MessageMapBase& TZELWinm::Map() {
  static const ui::MessageMap<TZELWinm> map(&TZELWint::Map(), {});
  return map;
}
