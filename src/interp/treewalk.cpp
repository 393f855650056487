// The tree walk: the reference that the program is tested against, and
// the simplifier's evaluation of single constant nodes.
#include "interp/funclang.h"
#include "interp/langvalues.h"

using namespace langeval;

// An empty tree succeeds without a value. Only the final result must be finite here; clearing the
// stop flag lets a new evaluation run after a stopped one.
bool FuncLang::EvalTree(ExprNode* tree) {
  if (!tree) return true;
  stopped_ = false;
  return EvalNode(tree) && std::isfinite(tree->value);
}

// Only the walk recurses; the computation of a node has a frame of its own
// so that deep trees need little stack.
bool FuncLang::EvalNode(ExprNode* n) {
  ++work_;
  if (n->token == tok::Number) return true;
  n->value = 0;
  if (n->first && !EvalNode(n->first)) return false;
  if (n->third && !EvalNode(n->third)) return false;
  // The body of a sum or product is left to EvalLoop, which evaluates it anew for each counter
  // value.
  if (n->second && n->token != tok::SUM && n->token != tok::PROD && !EvalNode(n->second))
    return false;
  return ComputeNode(n);
}

bool FuncLang::ComputeNode(ExprNode* n) {
  const Real a = n->first ? n->first->value : 0;
  const Real c = n->third ? n->third->value : 0;
  const TokenCode t = n->token;
  if (t == tok::SUM || t == tok::PROD) return EvalLoop(n, a);
  const Real b = n->second ? n->second->value : 0;
  if (t == tok::ITER) return EvalIter(n, a, b);
  return ComputeValue(t, a, b, c, Tolerance, Values, n->value);
}

bool FuncLang::EvalLoop(ExprNode* n, Real a) {
  const int slot = LangVariableSlot(CounterSlot);
  if (slot == 0 || !n->second) return false;
  Values[slot] = CounterStart;
  // Written as a negation so that NaN is refused too; the limit must lie within 1e-9 of an
  // integer.
  if (!(std::fabs(a) <= kIntBound) || std::fabs(a - RoundToIntLang(a)) > 1e-9L) return false;
  const bool sum = n->token == tok::SUM;
  Real run = sum ? 0 : 1;
  // The margin keeps the last term when the limit falls slightly short: 2.9999999995 still admits
  // counter 3.
  while (Values[slot] < a + 0.0001L) {
    if (!Poll() || !EvalNode(n->second)) return false;
    const Real v = n->second->value;
    if (!Accumulate(sum, v, run)) return false;
    Values[slot] += 1;
  }
  n->value = run;
  return true;
}

// The walk has already evaluated the body once at the current X, so b is the first iterate and k -
// 1 rounds remain: k = 3 loops twice. For k = 0 the result is X itself.
bool FuncLang::EvalIter(ExprNode* n, Real a, Real b) {
  if (!(a >= 0 && a <= kIntBound)) return false;
  const int k = RoundToIntLang(a);
  Real& x = Values['X' - 64];
  if (k == 0) {
    n->value = x;
    return true;
  }
  if (!n->second) return false;
  // The body reads X from Values, so each round overwrites it; both exits put the old value back.
  const Real saved = x;
  Real iterate = b;
  for (int i = 1; i < k; ++i) {
    x = iterate;
    if (!Poll() || !EvalNode(n->second)) {
      x = saved;
      return false;
    }
    iterate = n->second->value;
  }
  x = saved;
  n->value = iterate;
  return true;
}

// The variable keeps the value x afterwards.
bool FuncLang::EvalAt(ExprNode* tree, int v, Real x, Real* out) {
  const int slot = LangVariableSlot(v);
  if (slot == 0) return false;
  Values[slot] = x;
  if (!EvalTree(tree)) return false;
  *out = tree ? tree->value : 0;
  return true;
}

std::int16_t FuncLang::FindRoot(ExprNode* tree, int v, Real a, Real b, Real* out) {
  const int slot = LangVariableSlot(v);
  if (slot == 0 || !tree) return 1;
  // The callback receives no x: the tree reads its variable from Values, so the slot goes along
  // with the interval.
  return Bisect(
      [&](Real* value) {
        if (!EvalTree(tree)) return false;
        *value = tree->value;
        return true;
      },
      slot, a, b, out);
}
