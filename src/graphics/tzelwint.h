#pragma once
#include <string_view>

#include "graphics/tgridwin.h"

// The text-annotation window layer. It holds its place in the chain of
// window layers; the annotations themselves come with the export work.
class TZELWint : public TGridWin {
 public:
  TZELWint(ui::Window* parent, std::string_view title);
  ~TZELWint() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
};
