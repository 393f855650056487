// The interpreter of the flat program: the path every window's evaluation
// takes.
#include <cassert>
#include <cstdint>
#include <limits>

#include "interp/funclang.h"
#include "interp/langprogram.h"

using namespace langeval;

namespace {

// A step that a kTrigVar or kTrigConst runs on the pushed value, as the
// loop below runs it alone.
MORVANTA_HOT bool TrigStepValue(const LangOp* p, Real x, const Real* vars, Real& r) {
  switch (p->code) {
    case kAddC:
      return AddValues(x, ConstOf(p), r);
    case kAddV:
      return AddValues(x, vars[p->arg], r);
    case kSubC:
      return SubValues(x, ConstOf(p), r);
    case kSubV:
      return SubValues(x, vars[p->arg], r);
    case kMulC:
      return Marked<GuardedProduct>(p, x, ConstOf(p), r);
    case kMulV:
      return Marked<GuardedProduct>(p, x, vars[p->arg], r);
    case kDivC:
      return Marked<GuardedQuotient>(p, x, ConstOf(p), r);
    case kDivV:
      return Marked<GuardedQuotient>(p, x, vars[p->arg], r);
    case kPowC:
      return PowValues(x, ConstOf(p), r);
    default:  // kIPowN
      return p->arg == 2 ? GuardedProduct(x, x, &r) : IntegerPower(x, p->arg, &r);
  }
}

// A trigonometric function of the value that a push and at most one step
// on it compute, with the sine and cosine inlined: one call where the loop
// would make two dispatches and a call. The argument is read here from the
// program and the variables, not handed over from the loop's registers,
// which a call can do only by a 10-byte store and reload (and a reload right
// after its store waits for it to complete). NaN when undefined, which these
// functions of a value within their bound never are.
[[gnu::noinline]] Real TrigOfPush(const LangOp* pc, const Real* vars) {
  constexpr Real kUndefined = std::numeric_limits<Real>::quiet_NaN();
  Real x = pc->code == kTrigVar ? vars[pc->arg] : ConstOf(pc);
  const LangOp* op = pc + 1;
  if (pc->aux == 2) {
    Real r = 0;
    if (!TrigStepValue(op, x, vars, r)) return kUndefined;
    x = r;
    ++op;
  }
  Real r = 0;
  bool ok;
  switch (op->token) {
    case tok::SIN:
      ok = SinValue<InlineTrig>(x, r);
      break;
    case tok::COS:
      ok = CosValue<InlineTrig>(x, r);
      break;
    case tok::TAN:
      ok = TanValue<InlineTrig>(x, r);
      break;
    case tok::SEC:
      ok = SecValue<InlineTrig>(x, r);
      break;
    case tok::CSC:
      ok = CscCotValue<InlineTrig>(true, x, r);
      break;
    default:  // COT
      ok = CscCotValue<InlineTrig>(false, x, r);
      break;
  }
  return ok ? r : kUndefined;
}

}  // namespace

bool FuncLang::Run(LangProgram& program, Real* out) {
  stopped_ = false;
  if (program.code_.empty()) {
    *out = 0;
    return true;
  }
  const LangOp* code = program.code_.data();
  // A lone variable (a column copied or lagged) or constant is read without
  // entering the interpreter loop, whose set-up costs more than the read.
  if (program.code_.size() == 1 && (code->code == kVar || code->code == kConst)) {
    const Real v = code->code == kVar ? Values[code->arg] : ConstOf(code);
    if (!Finite(v)) return false;
    *out = v;
    return true;
  }
  Real* sp = program.stack_.data() + 1;
  bool ok = false;
  const Real v = Exec(code, code + program.code_.size(), sp, ok, true);
  // The test waits for the whole chain of the value's operations; the ops
  // that end most formulas have made it already.
  if (!ok || (!program.finiteResult_ && !Finite(v))) return false;
  assert(Finite(v));
  *out = v;
  return true;
}

// The interpreter loop. The top of the stack is kept in `top`, out of
// memory, so that a chain of operations on one value never stores and
// reloads it; a push spills the old top to the memory part, which therefore
// holds one entry (the first, unused) more than the depth below the top.
// SUM and PROD run their bodies in this loop, with `end` moved to the end of
// the body while it runs, up to a few nested loops; deeper ones and ITER run
// their bodies through a nested call, so the depth of C++ calls is at most
// the depth of nested loops, never that of the tree. The value comes back
// in the register it was computed in, with ok telling whether it is defined
// (a `return false` below returns 0 with ok false). The top comes in as the
// last entry below stackTop: a Real argument would pass through memory
// anyway, and waiting for its store costs more here than a whole operation.
Real FuncLang::Exec(const LangOp* pc, const LangOp* end, Real*& stackTop, bool& ok, bool fresh) {
  ok = false;
  struct LoopFrame {
    const LangOp* op;        // the loop operation
    const LangOp* outerEnd;  // `end` outside the body
    Real* sp;                // the stack as the loop found it
    Real top;
    Real run;    // the running sum or product
    Real limit;  // the counter runs while below this
    int slot;    // the counter's
  };
  constexpr int kInlineLoops = 4;
  LoopFrame loops[kInlineLoops];
  int depth = 0;
  // The innermost inlined loop's counter as an integer, while it is one and
  // nothing else has set the variable; counterSlot is -1 otherwise.
  int counterSlot = -1;
  std::int64_t counter = 0;
  // A fresh run starts from an empty stack, whose top is never read.
  Real* sp = stackTop - 1;
  Real top = fresh ? 0 : *sp;
  // The entry below the top, where the operations marked for it find it.
  Real next = 0;
  const Real* vars = Values;
  for (;;) {
    for (; pc < end; ++pc) {
      switch (pc->code) {
#ifdef NDEBUG
#define MORVANTA_STORE_LEFT_OUT (void)0
#else
// Checked builds write NaN where a store is left out, so that a wrong mark
// shows in the tests as a wrong value, not as a stale one that may match.
#define MORVANTA_STORE_LEFT_OUT *sp = std::numeric_limits<Real>::quiet_NaN()
#endif
// A push keeps the old top below it, in memory and in `next`; onto an
// empty stack that top holds nothing, and its entry is left as it is.
#define MORVANTA_PUSH(p, v)               \
  {                                       \
    if (!((p)->flags & LangOp::kNoSpill)) \
      *sp = top;                          \
    else                                  \
      MORVANTA_STORE_LEFT_OUT;            \
    ++sp;                                 \
    next = top;                           \
    top = (v);                            \
  }
// The entry below the top, taken off the stack.
#define MORVANTA_POP(p) (--sp, ((p)->flags & LangOp::kNextHeld) ? next : *sp)
        case kConst:
          MORVANTA_PUSH(pc, ConstOf(pc))
          break;
        case kVar:
          MORVANTA_PUSH(pc, vars[pc->arg])
          break;
        case kFail:
          return false;
        case kTrigVar:
        case kTrigConst: {
          const Real r = TrigOfPush(pc, vars);
          if (!(r == r)) return false;  // NaN: undefined
          MORVANTA_PUSH(pc, r)
          pc += pc->aux;
          break;
        }
        case kTauConst:
          if (Tolerance == pc[1].value) {
            if (!pc->token) return false;
            *sp++ = top;
            top = pc->value;
            pc += 1 + pc->arg;
          } else {
            ++pc;  // past the data; the code that follows computes the value
          }
          break;
        case kTauData:
          break;
// Results go through a fresh local: were `top` or `sp` passed by address to
// a call, the compiler would keep them in memory for the whole loop, and an
// 80-bit store and reload costs more than most operations here.
// compute is called with the arguments given and the fresh result; the
// binary forms put their operands after the arguments that follow compute
// (for a product or quotient, the operation and a comma: its marks).
#define MORVANTA_APPLY(compute, ...)              \
  {                                               \
    Real r_ = 0;                                  \
    if (!compute(__VA_ARGS__, r_)) return false;  \
    top = r_;                                     \
  }
#define MORVANTA_BINARY(name, compute, ...)                      \
  case name: {                                                   \
    const Real a = MORVANTA_POP(pc);                             \
    MORVANTA_APPLY(compute, __VA_ARGS__ a, top)                  \
    break;                                                       \
  }                                                              \
  case name##C:                                                  \
    MORVANTA_APPLY(compute, __VA_ARGS__ top, ConstOf(pc))        \
    break;                                                       \
  case name##V:                                                  \
    MORVANTA_APPLY(compute, __VA_ARGS__ top, vars[pc->arg])      \
    break;                                                       \
  case name##RC:                                                 \
    MORVANTA_APPLY(compute, __VA_ARGS__ ConstOf(pc), top)        \
    break;                                                       \
  case name##RV:                                                 \
    MORVANTA_APPLY(compute, __VA_ARGS__ vars[pc->arg], top)      \
    break;
          MORVANTA_BINARY(kAdd, AddValues)
          MORVANTA_BINARY(kSub, SubValues)
          MORVANTA_BINARY(kMul, Marked<GuardedProduct>, pc, )
          MORVANTA_BINARY(kDiv, Marked<GuardedQuotient>, pc, )
#define MORVANTA_POW_VAR(p)                                                        \
  {                                                                                \
    Real r_ = 0;                                                                   \
    const bool ok_ = (p)->arg == counterSlot ? CounterPower(top, counter, r_)      \
                                             : PowValues(top, vars[(p)->arg], r_); \
    if (!ok_) return false;                                                        \
    top = r_;                                                                      \
  }
        case kPow: {
          const Real a = MORVANTA_POP(pc);
          MORVANTA_APPLY(PowValues, a, top)
          break;
        }
        case kPowC:
          MORVANTA_APPLY(PowValues, top, ConstOf(pc))
          break;
        case kPowV:
          MORVANTA_POW_VAR(pc)
          break;
        case kPowRC:
          MORVANTA_APPLY(PowValues, ConstOf(pc), top)
          break;
        case kPowRV:
          MORVANTA_APPLY(PowValues, vars[pc->arg], top)
          break;
        case kFactV: {
          Real r = 0;
          const bool factOk = pc->arg == counterSlot ? CounterFact(counter, Tolerance, r)
                                                     : FactValue(vars[pc->arg], Tolerance, &r);
          if (!factOk) return false;
          MORVANTA_PUSH(pc, r)
          break;
        }
          MORVANTA_BINARY(kIPow, PowInteger)
          MORVANTA_BINARY(kMax, MaxValues)
          MORVANTA_BINARY(kMin, MinValues)
#undef MORVANTA_BINARY
// A square is one guarded product, as the general power makes it.
#define MORVANTA_IPOW_N(p)                                                                \
  {                                                                                       \
    Real r_ = 0;                                                                          \
    const bool ok_ =                                                                      \
        (p)->arg == 2 ? GuardedProduct(top, top, &r_) : IntegerPower(top, (p)->arg, &r_); \
    if (!ok_) return false;                                                               \
    top = r_;                                                                             \
  }
        case kIPowN:
          MORVANTA_IPOW_N(pc)
          break;
        case kUnary: {
          // The common functions skip the general dispatch, which passes four
          // 80-bit operands through memory.
          // Each case has a result of its own: a result whose address reaches a
          // call that is not inlined lives in memory, and must not take the
          // others there with it.
          Real r = 0;
          bool ok;
#define MORVANTA_UNARY(call) \
  {                          \
    Real t_ = 0;             \
    ok = call;               \
    r = t_;                  \
    break;                   \
  }
          switch (pc->token) {
            case tok::SIN:
              MORVANTA_UNARY(SinValue(top, t_))
            case tok::COS:
              MORVANTA_UNARY(CosValue(top, t_))
            case tok::EXP:
              MORVANTA_UNARY(ExpValue(top, t_))
            case tok::SQRT:
              MORVANTA_UNARY(SqrtValue(top, t_))
            case tok::LN:
            case tok::LOG:
              MORVANTA_UNARY(LogValue(pc->token == tok::LOG, top, t_))
            case tok::ARCTAN:
              MORVANTA_UNARY(ArctanValue(top, t_))
            case tok::TAN:
              MORVANTA_UNARY(TanValue(top, t_))
            case tok::SEC:
              MORVANTA_UNARY(SecValue(top, t_))
            case tok::CSC:
            case tok::COT:
              MORVANTA_UNARY(CscCotValue(pc->token == tok::CSC, top, t_))
            case tok::SQ:
              MORVANTA_UNARY(GuardedProduct(top, top, &t_))
            case tok::ABS:
              MORVANTA_UNARY((t_ = std::fabs(top), true))
            case tok::FACT:
              MORVANTA_UNARY(FactValue(top, Tolerance, &t_))
            default:
              MORVANTA_UNARY(ComputeValue(pc->token, 0, top, 0, Tolerance, vars, t_))
          }
#undef MORVANTA_UNARY
          if (!ok) return false;
          top = r;
          break;
        }
        case kGeneral: {
          // Operands come off in the reverse of their order: second, third, first.
          Real operand[3] = {0, 0, 0};  // first, third, second
          PopOperands(pc->aux, sp, top, operand);
          Real r = 0;
          if (!ComputeValue(pc->token, operand[0], operand[2], operand[1], Tolerance, vars, r))
            return false;
          MORVANTA_PUSH(pc, r)
          break;
        }
        case kJoin: {
          // The general dispatch, without passing the operands through memory.
          static constexpr char kSwitch[4] = {'X', 'T', 'R', 'U'};
          const Real v = vars[kSwitch[pc->token - tok::JOINX] - 64];
          const Real c = sp[-1];
          if (!(std::fabs(v - c) >= Tolerance)) return false;
          top = v < c ? sp[-2] : top;
          sp -= 2;
          break;
        }
        case kJoinC: {
          static constexpr char kSwitch[4] = {'X', 'T', 'R', 'U'};
          const Real v = vars[kSwitch[pc->token - tok::JOINX] - 64];
          const Real c = ConstOf(pc);
          if (!(std::fabs(v - c) >= Tolerance)) return false;
          const Real first = MORVANTA_POP(pc);
          if (v < c) top = first;
          break;
        }
        case kJoinCV: {
          static constexpr char kSwitch[4] = {'X', 'T', 'R', 'U'};
          const Real v = vars[kSwitch[pc->token - tok::JOINX] - 64];
          const Real c = ConstOf(pc);
          if (!(std::fabs(v - c) >= Tolerance)) return false;
          if (v < c) top = vars[pc->arg];
          break;
        }
        case kLoop: {
          if (pc->aux & kHasThird) top = *--sp;
          Real a = 0;
          if (pc->aux & kHasFirst) {
            a = top;
            top = *--sp;
          }
          // Whatever runs sets the counter's variable.
          counterSlot = -1;
          if (depth == kInlineLoops) {
            Real* loopSp = sp;
            Real loopTop = top;
            if (!RunLoop(pc, a, loopSp, loopTop)) return false;
            sp = loopSp;
            top = loopTop;
            pc += pc->arg;
            break;
          }
          // The steps of RunLoop, in its order.
          const int slot = LangVariableSlot(CounterSlot);
          if (slot == 0) return false;
          Values[slot] = CounterStart;
          if (!(std::fabs(a) <= kIntBound) || std::fabs(a - RoundToIntLang(a)) > 1e-9L)
            return false;
          const Real limit = a + 0.0001L;
          const Real run = pc->token == tok::SUM ? 0 : 1;
          if (!(Values[slot] < limit)) {
            *sp++ = top;
            top = run;
            pc += pc->arg;
            break;
          }
          if (!Poll()) return false;
          work_ += static_cast<std::uint64_t>(pc->arg);
          loops[depth++] = LoopFrame{pc, end, sp, top, run, limit, slot};
          counterSlot = ExactCounter(Values[slot], counter) ? slot : -1;
          end = pc + 1 + pc->arg;
          break;  // into the body
        }
        case kIter: {
          Real operand[3] = {0, 0, 0};  // first, third, second
          PopOperands(pc->aux, sp, top, operand);
          // Locals, so the running stack top need not live in memory here.
          Real* iterSp = sp;
          Real iterTop = top;
          counterSlot = -1;  // X may be the counter
          if (!RunIter(pc, operand[0], operand[2], iterSp, iterTop)) return false;
          sp = iterSp;
          top = iterTop;
          break;
        }
#define MORVANTA_STEP_Var(p) MORVANTA_PUSH(p, vars[(p)->arg])
#define MORVANTA_STEP_Const(p) MORVANTA_PUSH(p, ConstOf(p))
#define MORVANTA_STEP_C(compute, p) MORVANTA_APPLY(compute, top, ConstOf(p))
#define MORVANTA_STEP_V(compute, p) MORVANTA_APPLY(compute, top, vars[(p)->arg])
#define MORVANTA_STEP_AddC(p) MORVANTA_STEP_C(AddValues, p)
#define MORVANTA_STEP_AddV(p) MORVANTA_STEP_V(AddValues, p)
#define MORVANTA_STEP_SubC(p) MORVANTA_STEP_C(SubValues, p)
#define MORVANTA_STEP_SubV(p) MORVANTA_STEP_V(SubValues, p)
#define MORVANTA_STEP_MulC(p) MORVANTA_APPLY(Marked<GuardedProduct>, p, top, ConstOf(p))
#define MORVANTA_STEP_MulV(p) MORVANTA_APPLY(Marked<GuardedProduct>, p, top, vars[(p)->arg])
#define MORVANTA_STEP_DivC(p) MORVANTA_APPLY(Marked<GuardedQuotient>, p, top, ConstOf(p))
#define MORVANTA_STEP_DivV(p) MORVANTA_APPLY(Marked<GuardedQuotient>, p, top, vars[(p)->arg])
#define MORVANTA_STEP_PowC(p) MORVANTA_STEP_C(PowValues, p)
#define MORVANTA_STEP_PowV(p) MORVANTA_POW_VAR(p)
#define MORVANTA_STEP_IPowN(p) MORVANTA_IPOW_N(p)
#define MORVANTA_PAIR(F, i, S, j)                    \
  case kFused + (i)*kFuseSeconds + (j):              \
    MORVANTA_STEP_##F(pc) MORVANTA_STEP_##S(pc + 1); \
    ++pc;                                            \
    break;
#define MORVANTA_ROW(F, i) MORVANTA_FUSE_SECONDS(F, i, MORVANTA_PAIR)
          MORVANTA_FUSE_FIRSTS(MORVANTA_ROW)
#undef MORVANTA_ROW
#undef MORVANTA_PAIR
#undef MORVANTA_APPLY
#undef MORVANTA_IPOW_N
#undef MORVANTA_PUSH
#undef MORVANTA_POP
#undef MORVANTA_STORE_LEFT_OUT
        default:
          return false;
      }
    }
    if (depth == 0) break;
    // The end of a loop's body, whose value is in `top`.
    LoopFrame& loop = loops[depth - 1];
    if (!Accumulate(loop.op->token == tok::SUM, top, loop.run)) return false;
    Values[loop.slot] += 1;
    sp = loop.sp;
    top = loop.top;
    if (Values[loop.slot] < loop.limit) {
      if (!Poll()) return false;
      work_ += static_cast<std::uint64_t>(loop.op->arg);
      pc = loop.op + 1;
      // A nested loop in the body has set the counter's variable since.
      if (counterSlot == loop.slot)
        ++counter;
      else
        counterSlot = ExactCounter(Values[loop.slot], counter) ? loop.slot : -1;
      continue;
    }
    *sp++ = top;
    top = loop.run;
    pc = end;
    end = loop.outerEnd;
    --depth;
    counterSlot = -1;  // the enclosing loop's counter is this loop's variable too
  }
  stackTop = sp;
  ok = true;
  return top;
}

// The loops push their result on the stack whose top is `top`.
bool FuncLang::RunLoop(const LangOp* op, Real a, Real*& sp, Real& top) {
  const int slot = LangVariableSlot(CounterSlot);
  if (slot == 0) return false;
  Values[slot] = CounterStart;
  if (!(std::fabs(a) <= kIntBound) || std::fabs(a - RoundToIntLang(a)) > 1e-9L) return false;
  const bool sum = op->token == tok::SUM;
  const LangOp* body = op + 1;
  const LangOp* bodyEnd = body + op->arg;
  Real run = sum ? 0 : 1;
  while (Values[slot] < a + 0.0001L) {
    if (!Poll()) return false;
    work_ += static_cast<std::uint64_t>(op->arg);
    Real* bodySp = sp;
    *bodySp++ = top;
    bool ok = false;
    const Real v = Exec(body, bodyEnd, bodySp, ok);
    if (!ok) return false;
    if (!Accumulate(sum, v, run)) return false;
    Values[slot] += 1;
  }
  *sp++ = top;
  top = run;
  return true;
}

bool FuncLang::RunIter(const LangOp* op, Real a, Real b, Real*& sp, Real& top) {
  if (!(a >= 0 && a <= kIntBound)) return false;
  const int k = RoundToIntLang(a);
  Real& x = Values['X' - 64];
  Real iterate = b;
  if (k == 0) {
    iterate = x;
  } else if (!(op->aux & kHasSecond)) {
    return false;
  }
  const Real saved = x;
  const LangOp* body = op - op->arg;
  for (int i = 1; i < k; ++i) {
    x = iterate;
    if (!Poll()) {
      x = saved;
      return false;
    }
    work_ += static_cast<std::uint64_t>(op->arg);
    Real* bodySp = sp;
    *bodySp++ = top;
    bool ok = false;
    const Real v = Exec(body, op, bodySp, ok);
    if (!ok) {
      x = saved;
      return false;
    }
    iterate = v;
  }
  x = saved;
  *sp++ = top;
  top = iterate;
  return true;
}

std::int16_t FuncLang::FindRoot(LangProgram& program, int v, Real a, Real b, Real* out) {
  const int slot = LangVariableSlot(v);
  if (slot == 0 || program.Empty()) return 1;
  return Bisect([&](Real* value) { return Run(program, value); }, slot, a, b, out);
}
