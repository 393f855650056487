// Feeds arbitrary text to the compiler and evaluates what compiles, at a few
// values of X, as a plot or a typed field would. Each input gets a language
// of its own, as each window has, and the simplified tree must give the
// plain tree's value wherever the plain one is well defined.
#include "interp/funclang.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/random.h"
#include "stop_after_budget.h"

namespace {
// The largest magnitude among a tree's evaluated nodes: the scale of the
// rounding a rewrite may move the result by.
Real Scale(const ExprNode* n) {
  if (!n) return 0;
  Real m = std::isfinite(n->value) ? std::fabs(n->value) : 0;
  for (const ExprNode* c : {n->first, n->second, n->third}) m = std::fmax(m, Scale(c));
  return m;
}

struct Value {
  bool defined = false;
  bool stopped = false;
  Real v = 0;
};

Value At(FuncLang& lang, ExprNode* tree, Real x, int* polls, std::uint32_t seed) {
  *polls = 0;
  SeedRandom(seed);
  Value r;
  r.defined = lang.EvalAt(tree, 'X', x, &r.v);
  r.stopped = lang.Stopped();
  return r;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int polls = 0;
  FuncLang lang;
  lang.SetStopPoll(StopAfterBudget<1>, &polls);
  Real value = 0;
  lang.EvalText(text, &value);
  polls = 0;
  FuncLang plainLang;
  plainLang.SimplifyOn = false;
  plainLang.SetStopPoll(StopAfterBudget<1>, &polls);
  SeedRandom(1);
  if (lang.Compile(text) != 0) return 0;
  ExprTreePtr tree(lang.TakeTree());
  polls = 0;
  SeedRandom(1);
  if (plainLang.Compile(text) != 0) std::abort();  // simplifying never makes text compile
  ExprTreePtr plain(plainLang.TakeTree());
  for (Real x : {-2.5L, 0.0L, 0.5L, 3.0L}) {
    const Value s = At(lang, tree.get(), x, &polls, 7);
    const Value p = At(plainLang, plain.get(), x, &polls, 7);
    if (s.stopped || p.stopped || !s.defined || !p.defined) continue;
    // Random draws differ between the trees (folding draws at compile
    // time), and a badly conditioned expression amplifies rounding: only
    // a value that repeats and is stable under a tiny move of X is compared.
    const Value p2 = At(plainLang, plain.get(), x, &polls, 8);
    const Value p3 = At(plainLang, plain.get(), x + 1e-12L * (1 + std::fabs(x)), &polls, 7);
    if (p2.stopped || p3.stopped || !p2.defined || !p3.defined || p2.v != p.v) continue;
    const Real scale = std::fmax(Scale(plain.get()), std::fabs(p.v));
    if (std::fabs(p3.v - p.v) > 1e-9L * (1 + scale)) continue;
    if (std::fabs(s.v - p.v) > 1e-6L * (1 + scale)) std::abort();
  }
  polls = 0;
  lang.RootTolerance = 1e-9L;
  lang.FindRoot(tree.get(), 'X', -1, 2, &value);
  return 0;
}
