// Makes a tree into its flat program.
#include <cstddef>
#include <vector>

#include "interp/funclang.h"
#include "interp/langprogram.h"

using namespace langeval;

// Emits a tree's program: operands in the tree walk's order, the operation
// after them; then folds what has no variables by running it once. The walk
// keeps its own stack of nodes, so that a tree thousands of levels deep (a
// long chain of powers) needs no deep C++ recursion.
class ProgramBuilder {
 public:
  ProgramBuilder(FuncLang& lang, std::vector<LangOp>& code) : lang_(lang), code_(code) {}

  struct Info {
    bool pure = true;     // no variables, loops or RAND
    bool tau = false;     // the value depends on the tolerance
    bool writes = false;  // sets a variable (SUM, PROD)
    void Add(const Info& child) {
      pure = pure && child.pure;
      tau = tau || child.tau;
      writes = writes || child.writes;
    }
  };

  void Emit(const ExprNode* root) {
    std::vector<Frame> stack;
    stack.push_back(Frame{root, 0, 0, 0, {}, {}});
    Info done;  // what the node finished last reports to its parent
    bool childDone = false;
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (childDone) {
        f.info.Add(done);
        if (f.stage == 3) f.secondInfo = done;
        childDone = false;
      }
      const ExprNode* next = nullptr;
      bool finished = false;
      while (!next && !finished) {
        switch (f.stage) {
          case 0:
            f.start = code_.size();
            if (Begin(f)) {
              finished = true;
            } else {
              f.stage = 1;
              next = f.node->first;
            }
            break;
          case 1:
            f.stage = 2;
            f.thirdMark = code_.size();
            next = f.node->third;
            break;
          case 2:
            if (!BeforeSecond(f)) {
              finished = true;
            } else {
              f.stage = 3;
              next = f.node->second;
            }
            break;
          default:
            Finish(f);
            finished = true;
            break;
        }
      }
      if (finished) {
        done = f.info;
        childDone = true;
        stack.pop_back();
      } else {
        stack.push_back(Frame{next, 0, 0, 0, {}, {}});  // f is not used after this
      }
    }
  }

 private:
  struct Frame {
    const ExprNode* node;
    int stage = 0;  // 0 new; 1 first, 2 third, 3 second under way or done
    std::size_t start = 0;
    std::size_t mark = 0;  // where the second's code starts, or the loop operation
    Info info;
    Info secondInfo;
    std::size_t thirdMark = 0;  // where the third's code starts
  };

  static bool IsJoin(TokenCode t) { return t >= tok::JOINX && t <= tok::JOINU; }

  // Leaves are emitted at once (true); other nodes get their flags.
  bool Begin(Frame& f) {
    const ExprNode* n = f.node;
    const TokenCode t = n->token;
    f.info = Info{};
    if (t == tok::Number) {
      code_.push_back(MakeOp(kConst, n->value));
      return true;
    }
    const bool letter = t >= 'A' && t <= 'Z';
    if (letter && !n->first && !n->second && !n->third) {
      code_.push_back(MakeOp(kVar, 0, t - 64));
      f.info.pure = false;
      return true;
    }
    f.info.tau = TauToken(t);
    f.info.pure = !letter && t != tok::RAND && !IsJoin(t) && t != tok::SUM && t != tok::PROD &&
                  t != tok::ITER;
    f.info.writes = t == tok::SUM || t == tok::PROD;
    return false;
  }

  static int Mask(const ExprNode* n) {
    return (n->first ? kHasFirst : 0) | (n->third ? kHasThird : 0) | (n->second ? kHasSecond : 0);
  }

  // Between the third operand and the second: a loop's operation goes here.
  // False when the node is finished (a SUM or PROD without a body).
  bool BeforeSecond(Frame& f) {
    const ExprNode* n = f.node;
    const TokenCode t = n->token;
    if (t == tok::SUM || t == tok::PROD) {
      if (!n->second) {
        code_.push_back(MakeOp(kFail));  // no body: undefined, N untouched
        return false;
      }
      f.mark = code_.size();
      code_.push_back(MakeOp(kLoop, 0, 0, Mask(n) & (kHasFirst | kHasThird), t));
      return true;
    }
    f.mark = code_.size();
    return true;
  }

  void Finish(Frame& f) {
    const ExprNode* n = f.node;
    const TokenCode t = n->token;
    const int mask = Mask(n);
    if (t == tok::SUM || t == tok::PROD) {
      code_[f.mark].arg = static_cast<std::int32_t>(code_.size() - f.mark - 1);
      return;
    }
    if (t == tok::ITER) {
      code_.push_back(MakeOp(kIter, 0, static_cast<int>(code_.size() - f.mark), mask, t));
      return;
    }
    const int binary = BinaryForm(t);
    const std::size_t start = f.start;
    if (binary && mask == (kHasFirst | kHasSecond)) {
      const std::size_t second = f.mark;
      if (code_.size() == second + 1 && IsSingleOperand(code_.back())) {
        const LangOp b = code_.back();
        code_.pop_back();
        if (binary == kDiv && b.code == kConst && IsGuardedPowerOfTwo(b.value)) {
          // Dividing by a power of two is multiplying by its exact
          // reciprocal: the same value, and the same guards fail.
          code_.push_back(MakeOp(kMulC, 1 / b.value));
        } else if (binary == kPow && b.code == kConst && std::fabs(b.value) <= kIntBound &&
                   std::fabs(b.value - RoundToIntLang(b.value)) < TinyTolerance) {
          // A power by a constant that the power takes as an integer.
          code_.push_back(MakeOp(kIPowN, 0, RoundToIntLang(b.value)));
        } else if (binary == kIPow && second == start + 1 && code_[start].code == kConst &&
                   std::fabs(code_[start].value) <= kIntBound) {
          // An integer power of a lone operand (X^2 as the simplifier
          // writes it) by a constant exponent: the exponent travels in the
          // operation and only the base is pushed, read where it was.
          const int exponent = RoundToIntLang(code_[start].value);
          code_[start] = b;
          code_.push_back(MakeOp(kIPowN, 0, exponent));
        } else {
          code_.push_back(MakeOp(binary + (b.code == kConst ? 1 : 2), b.value, b.arg));
        }
      } else if (second == start + 1 && IsSingleOperand(code_[start]) &&
                 (code_[start].code == kConst || !f.secondInfo.writes)) {
        // The first operand is read after the second is computed, which
        // changes nothing unless the second sets a variable.
        const LangOp a = code_[start];
        code_.erase(code_.begin() + static_cast<std::ptrdiff_t>(start));
        if (binary == kIPow && a.code == kConst && std::fabs(a.value) <= kIntBound)
          code_.push_back(MakeOp(kIPowN, 0, RoundToIntLang(a.value)));
        else
          code_.push_back(MakeOp(binary + (a.code == kConst ? 3 : 4), a.value, a.arg));
      } else {
        code_.push_back(MakeOp(binary));
      }
    } else {
      const bool letter = t >= 'A' && t <= 'Z';
      const bool unary = mask == kHasSecond && !letter && !IsJoin(t);
      const bool join = IsJoin(t) && mask == (kHasFirst | kHasThird | kHasSecond);
      if (unary && t == tok::FACT && code_.size() == f.mark + 1 && code_.back().code == kVar) {
        code_.back().code = kFactV;
      } else if (join && f.mark == f.thirdMark + 1 && code_[f.thirdMark].code == kConst) {
        // A constant switch point travels in the operation, not on the stack;
        // it has no effects, so its place among the operands is free.
        const Real c = code_[f.thirdMark].value;
        code_.erase(code_.begin() + static_cast<std::ptrdiff_t>(f.thirdMark));
        if (f.thirdMark == f.start + 1 && code_[f.start].code == kVar && !f.secondInfo.writes) {
          // A variable as the first operand is read when the JOIN is, as
          // for the binary operations: unless the second sets variables,
          // it is the same value, and the stack is not touched.
          const int slot = code_[f.start].arg;
          code_.erase(code_.begin() + static_cast<std::ptrdiff_t>(f.start));
          code_.push_back(MakeOp(kJoinCV, c, slot, kHasSecond, t));
        } else {
          code_.push_back(MakeOp(kJoinC, c, 0, kHasFirst | kHasSecond, t));
        }
      } else {
        code_.push_back(MakeOp(unary ? kUnary : join ? kJoin : kGeneral, 0, 0, mask, t));
      }
    }
    if (f.info.pure) Fold(start, f.info.tau);
  }

  // Runs code from start to the end once and puts its outcome in its place:
  // the value, or an operation that fails. A value that depends on the
  // tolerance keeps its code behind it, run instead when the tolerance has
  // changed since.
  void Fold(std::size_t start, bool tau) {
    const std::size_t length = code_.size() - start;
    std::vector<Real> stack(length + 1);
    Real* sp = stack.data() + 1;
    bool ok = false;
    const Real top = lang_.Exec(code_.data() + start, code_.data() + code_.size(), sp, ok);
    const Real value = ok ? top : 0;
    if (!tau) {
      code_.resize(start);
      code_.push_back(ok ? MakeOp(kConst, value) : MakeOp(kFail));
      return;
    }
    const LangOp guard[2] = {
        MakeOp(kTauConst, value, static_cast<int>(length), 0, ok ? 1 : 0),
        MakeOp(kTauData, lang_.Tolerance),
    };
    code_.insert(code_.begin() + static_cast<std::ptrdiff_t>(start), guard, guard + 2);
  }

  FuncLang& lang_;
  std::vector<LangOp>& code_;
};

LangProgram FuncLang::MakeProgram(const ExprNode* tree) {
  LangProgram p;
  if (!tree) return p;
  ProgramBuilder(*this, p.code_).Emit(tree);
  int depth = 0, deepest = 1;
  for (const LangOp& op : p.code_) {
    depth += StackEffect(op);
    if (depth > deepest) deepest = depth;
  }
  p.stack_.assign(static_cast<std::size_t>(deepest) + 1, 0);
  MarkProgram(p.code_);
  MarkKnownOperands(p.code_);
  FusePairs(p.code_);
  p.finiteResult_ = EndsGuarded(p.code_);
  return p;
}
