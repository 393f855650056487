// The passes over a program's code: the double parts of its constants,
// the marks of its register use, and the pairs run as one.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "interp/langprogram.h"

namespace langeval {

// Sets each constant's double parts, and marks
// - the operations whose first operand is the value that the last push
//   moved down, with no pop or jump since: they take it from the register
//   that push left it in (`next`), not from memory;
// - the pushes whose old top is never read back from memory, which need not
//   store it: onto an empty stack that top holds nothing (a pop onto an
//   empty stack reads its entry, and the top it gives is never used), and
//   otherwise it may be taken only from `next`.
// The code is followed in order, as one run through each loop's body: a
// body pops only what it pushed, and what a loop or ITER leaves below its
// value they store themselves.
void MarkProgram(std::vector<LangOp>& code) {
  const std::size_t n = code.size();
  // Where a run may come from elsewhere: a loop's body and what follows it,
  // and what follows a folded value's code. After a loop, `below` is the
  // entry that the loop's own push stores.
  std::vector<bool> landing(n + 1, false);
  std::vector<int> below(n + 1, -1);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t arg = static_cast<std::size_t>(code[i].arg);
    if (code[i].code == kLoop) landing[i + 1] = landing[i + 1 + arg] = true;
    if (code[i].code == kIter) landing[i - arg] = true;
    if (code[i].code == kTauConst) landing[i + 2 + arg] = true;
  }
  // Entry j of the stack in memory holds the j-th value from the bottom,
  // the top being the one at the current depth; entry 0 holds the top of
  // the empty stack. For each entry, the push that stored it (-1 when it is
  // stored regardless), and whether each push's store is read.
  std::vector<int> storedBy;
  std::vector<bool> read(n, false);
  auto readEntry = [&](int entry) {
    if (entry >= 1 && storedBy[static_cast<std::size_t>(entry)] >= 0)
      read[static_cast<std::size_t>(storedBy[static_cast<std::size_t>(entry)])] = true;
  };
  int depth = 0;
  bool nextHeld = false;
  for (std::size_t i = 0; i < n; ++i) {
    LangOp& op = code[i];
    op.high = static_cast<double>(op.value);
    op.low = static_cast<double>(op.value - static_cast<Real>(op.high));
    const Real sum = static_cast<Real>(op.high) + op.low;
    if (std::isfinite(op.high) && std::memcmp(&sum, &op.value, 10) == 0) op.flags |= LangOp::kSplit;
    storedBy.resize(static_cast<std::size_t>(depth) + 2, -1);
    if (landing[i]) {
      nextHeld = false;
      if (below[i] >= 0) storedBy[static_cast<std::size_t>(below[i])] = -1;
    }
    const bool pops = op.code == kGeneral || op.code == kLoop || op.code == kIter;
    const int popped = pops ? __builtin_popcount(static_cast<unsigned>(op.aux)) : 0;
    for (int k = 1; k <= popped; ++k) readEntry(depth - k);
    switch (op.code) {
      case kConst:
      case kVar:
      case kFactV:
      case kGeneral:
        storedBy[static_cast<std::size_t>(depth - popped)] = static_cast<int>(i);
        nextHeld = true;
        break;
      case kJoin:
        readEntry(depth - 1);
        readEntry(depth - 2);
        nextHeld = false;
        break;
      case kLoop:
        below[i + 1 + static_cast<std::size_t>(op.arg)] = depth - popped;
        nextHeld = false;
        break;
      case kIter:
        storedBy[static_cast<std::size_t>(depth - popped)] = -1;
        nextHeld = false;
        break;
      default:
        if (IsPlainBinary(op.code) || op.code == kJoinC) {
          if (nextHeld)
            op.flags |= LangOp::kNextHeld;
          else
            readEntry(depth - 1);
          nextHeld = false;
        } else if (StackEffect(op) != 0 || op.code == kTauConst || op.code == kTauData) {
          nextHeld = false;
        }
        break;
    }
    depth += StackEffect(op);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const int c = code[i].code;
    if ((c == kConst || c == kVar || c == kFactV || c == kGeneral) && !read[i])
      code[i].flags |= LangOp::kNoSpill;
  }
}

// Marks the products' and quotients' operands that always pass their guards:
// values that a guarded product, quotient, integer power or trigonometric
// function left on the stack (all within the growth bound), and constants.
// The stack's values are followed through straight code only: where a loop,
// ITER or folded value may jump, nothing is marked.
bool IsStraight(const std::vector<LangOp>& code) {
  for (const LangOp& op : code)
    if (op.code == kLoop || op.code == kIter || op.code == kTauConst) return false;
  return true;
}

void MarkKnownOperands(std::vector<LangOp>& code) {
  if (!IsStraight(code)) return;
  const Real bound = GrowthBound();
  auto bounded = [bound](Real c) { return std::fabs(c) <= bound; };
  std::vector<bool> stack;  // whether each value is within the growth bound
  auto pop = [&stack]() {
    const bool b = !stack.empty() && stack.back();
    if (!stack.empty()) stack.pop_back();
    return b;
  };
  for (LangOp& op : code) {
    const int c = op.code;
    if (c >= kAdd && c <= kMinRV) {
      const int family = (c - kAdd) / 5, form = (c - kAdd) % 5;
      const int base = kAdd + 5 * family;
      const bool mul = base == kMul, div = base == kDiv;
      // The operands as this form takes them: 0 plain, 1 C, 2 V, 3 RC, 4 RV.
      bool first = false, second = false;
      switch (form) {
        case 0:
          second = pop();
          first = pop();
          break;
        case 1:
          first = pop();
          second = mul ? bounded(op.value) : AtLeastEpsilon(std::fabs(op.value));
          break;
        case 2:
          first = pop();
          break;
        case 3:
          second = pop();
          first = bounded(op.value);
          break;
        default:
          second = pop();
          break;
      }
      if (div && form != 1) second = false;  // a divisor from the stack or a variable
      if (mul || div) {
        if (first) op.flags |= LangOp::kFirstKnown;
        if (second) op.flags |= LangOp::kSecondKnown;
      }
      stack.push_back(mul || div || base == kIPow);
      continue;
    }
    switch (c) {
      case kConst:
        stack.push_back(bounded(op.value));
        break;
      case kIPowN:
        pop();
        stack.push_back(true);
        break;
      case kUnary:
        pop();
        stack.push_back(IsTrigToken(op.token));
        break;
      default: {
        // Any other value may lie outside the bound.
        const int effect = StackEffect(op);
        const int popped = effect <= 0 ? 1 - effect : 0;
        for (int k = 0; k < popped && !stack.empty(); ++k) stack.pop_back();
        if (effect > 0 || popped > 0) stack.push_back(false);
        break;
      }
    }
  }
}

// Marks pairs of operations to run as one, and a trigonometric function
// with the push and the step that compute its argument. These never span
// the end of a loop's body, where a nested run stops; the ops keep their
// places, so the lengths that loops and folded values skip stay right.
void FusePairs(std::vector<LangOp>& code) {
  const std::size_t n = code.size();
  std::vector<bool> endsBody(n + 1, false);
  for (std::size_t i = 0; i < n; ++i) {
    if (code[i].code == kLoop) endsBody[i + 1 + static_cast<std::size_t>(code[i].arg)] = true;
    if (code[i].code == kIter) endsBody[i] = true;
  }
  auto isTrig = [&](std::size_t k) {
    return k < n && !endsBody[k] && code[k].code == kUnary && IsTrigToken(code[k].token);
  };
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (endsBody[i + 1]) continue;
    if (IsSingleOperand(code[i])) {
      int ran = 0;
      if (isTrig(i + 1))
        ran = 1;
      else if (IsTrigStep(code[i + 1].code) && isTrig(i + 2))
        ran = 2;
      if (ran > 0) {
        code[i].code = code[i].code == kVar ? kTrigVar : kTrigConst;
        code[i].aux = ran;
        i += static_cast<std::size_t>(ran);
        continue;
      }
    }
    const int first = FuseFirst(code[i].code);
    const int second = FuseSecond(code[i + 1].code);
    if (first < 0 || second < 0) continue;
    code[i].code = static_cast<std::uint8_t>(kFused + first * kFuseSeconds + second);
    ++i;  // the second is not the first of another pair
  }
}

bool EndsGuarded(const std::vector<LangOp>& code) {
  if (code.empty() || !IsStraight(code)) return false;
  const LangOp& last = code.back();
  const int c = last.code;
  // The five forms of add, subtract, multiply, divide and the powers, each
  // checked for the finite or the growth bound; the last operation of a
  // fused pair is its second, which keeps its own code and is such a step.
  if (c >= kAdd && c <= kIPowRV) return true;
  switch (c) {
    case kIPowN:
    case kFactV:
    case kTrigVar:
    case kTrigConst:
      return true;
    case kUnary:
      return IsTrigToken(last.token);
    default:
      return c >= kFused;
  }
}

}  // namespace langeval
