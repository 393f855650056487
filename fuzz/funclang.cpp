// Feeds arbitrary text to the compiler and evaluates what compiles, at a few
// values of X, as a plot or a typed field would.
#include "interp/funclang.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {
// Stops long SUM, PROD and ITER loops after a small budget of polls, as a
// user pressing Q would.
bool StopAfterBudget(void* context) {
  auto* polls = static_cast<int*>(context);
  return ++*polls > 1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuncLang lang;
  int polls = 0;
  lang.SetStopPoll(StopAfterBudget, &polls);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Real value = 0;
  lang.EvalText(text, &value);
  polls = 0;
  if (lang.Compile(text) == 0) {
    ExprTreePtr tree(lang.TakeTree());
    for (Real x : {-2.5L, 0.0L, 0.5L, 3.0L}) {
      polls = 0;
      lang.EvalAt(tree.get(), 'X', x, &value);
    }
    polls = 0;
    lang.RootTolerance = 1e-9L;
    lang.FindRoot(tree.get(), 'X', -1, 2, &value);
  }
  return 0;
}
