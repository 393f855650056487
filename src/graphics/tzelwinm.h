#pragma once
#include <string_view>

#include "graphics/tzelwint.h"

// The pasted-picture window layer. It holds its place in the chain of
// window layers; pictures and metafile output come with the export work.
class TZELWinm : public TZELWint {
 public:
  TZELWinm(ui::Window* parent, std::string_view title);
  ~TZELWinm() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();
};
