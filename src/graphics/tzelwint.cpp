#include "graphics/tzelwint.h"

TZELWint::TZELWint(ui::Window* parent, std::string_view title) : TGridWin(parent, title) {}

TZELWint::~TZELWint() = default;

const ui::MessageMapBase& TZELWint::Map() {
  static const ui::MessageMap<TZELWint> map(&TGridWin::Map(), {});
  return map;
}
