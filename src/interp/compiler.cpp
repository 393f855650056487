#include <charconv>
#include <cmath>
#include <string>

#include "core/mathconst.h"
#include "core/msgcodes.h"
#include "interp/funclang.h"
#include "interp/gammafuncs.h"

namespace {

constexpr unsigned char kSquared = 0xB2;  // "²" in the program's single-byte text
// The code the language's own texts give "²", from the code page they were
// first written in: texts saved with it compile the same.
constexpr unsigned char kSquaredOld = 253;

bool IsUpper(int c) {
  return c >= 'A' && c <= 'Z';
}
bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}
bool IsOpenChar(int c) {
  return c == '(' || c == '[' || c == '{';
}
bool IsCloseChar(int c) {
  return c == ')' || c == ']' || c == '}';
}

// Blanks removed, letters upper-cased, "²" read as "^2".
// Other characters above 127, and '&' (SQ's own code), are not part of the
// language and refused, so no typed byte can pose as a function token.
int Normalise(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || c == '\t') continue;
    if (c == kSquared || c == kSquaredOld) {
      out += "^2";
    } else if (c == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) == kSquared) {
      out += "^2";  // the same character in UTF-8
      ++i;
    } else if (c >= 128 || c == '&' || c == 0) {
      return msg::CannotUnderstand;
    } else {
      out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : static_cast<char>(c);
    }
    if (out.size() >= FuncLang::kTextBuffer) return msg::CannotUnderstand;
  }
  return msg::Ok;
}

// Function names become their token character; an unknown word of
// two or more letters is a product of its first letter and the rest, which
// is looked up again.
int ReplaceNames(const std::string& in, std::string& out) {
  out.clear();
  std::size_t i = 0;
  while (i < in.size()) {
    if (!IsUpper(static_cast<unsigned char>(in[i]))) {
      out += in[i++];
      continue;
    }
    std::size_t end = i;
    while (end < in.size() && IsUpper(static_cast<unsigned char>(in[end]))) ++end;
    std::size_t p = i;
    while (p < end) {
      const std::string_view word(in.data() + p, end - p);
      const int token = word.size() <= 6 ? LookupFunction(word) : -1;
      if (token >= 0) {
        out += static_cast<char>(token);
        p = end;
      } else if (end - p == 1) {
        out += in[p++];
      } else {
        out += in[p++];
        out += '*';
      }
      if (out.size() >= FuncLang::kTextBuffer) return msg::CannotUnderstand;
    }
    i = end;
  }
  return msg::Ok;
}

// CHI(a, b, x) becomes HVS((x)-(a))*(1-HVS((x)-(b))).
int ExpandChi(std::string& text) {
  const char chi = static_cast<char>(tok::CHI);
  const char hvs = static_cast<char>(tok::HVS);
  for (std::size_t pos; (pos = text.find(chi)) != std::string::npos;) {
    const std::size_t open = pos + 1;
    if (open >= text.size()) return msg::CannotUnderstand;
    const std::size_t c1 = text.find(',', open + 1);
    if (c1 == std::string::npos) return msg::CannotUnderstand;
    const std::size_t c2 = text.find(',', c1 + 1);
    if (c2 == std::string::npos) return msg::CannotUnderstand;
    std::size_t close = std::string::npos;
    int depth = 1;
    for (std::size_t k = open + 1; k < text.size(); ++k) {
      if (IsOpenChar(text[k])) ++depth;
      if (IsCloseChar(text[k]) && --depth == 0) {
        close = k;
        break;
      }
    }
    if (close == std::string::npos || close < c2) return msg::CannotUnderstand;
    const std::string a = text.substr(open + 1, c1 - open - 1);
    const std::string b = text.substr(c1 + 1, c2 - c1 - 1);
    const std::string x = text.substr(c2 + 1, close - c2 - 1);
    std::string rewritten = text.substr(0, pos);
    rewritten += hvs;
    rewritten += "((" + x + ")-(" + a + "))*(1-";
    rewritten += hvs;
    rewritten += "((" + x + ")-(" + b + ")))";
    rewritten += text.substr(close + 1);
    if (rewritten.size() >= FuncLang::kChiBuffer) return msg::CannotUnderstand;
    text.swap(rewritten);
  }
  return msg::Ok;
}

// Frees the nodes still held by cells 0..last.
void FreeCellNodes(std::vector<ExprToken>& cells, int last) {
  for (int i = 0; i <= last; ++i) {
    FreeExprTree(cells[i].node);
    cells[i].node = nullptr;
  }
}

enum class Direction { kLeftToRight, kRightToLeft };

class Reducer {
 public:
  Reducer(std::vector<ExprToken>& cells, int& last) : cells_(cells), last_(last) {}

  // Reduces cells lo..*hi in the seven passes of precedence; false when an
  // operator lacks an operand.
  bool Reduce(int lo, int& hi) {
    const TokenClasses& k = LangTokenClasses();
    auto oneArg = [&](int t) { return InClass(k.oneArgument, t) && t != tok::Neg; };
    auto negPow = [](int t) { return t == tok::Neg || t == tok::Pow; };
    auto mulDiv = [](int t) { return t == tok::Mul || t == tok::Div; };
    auto addSub = [](int t) { return t == tok::Add || t == tok::Sub; };
    auto bar = [](int t) { return t == tok::Bar; };
    auto join = [](int t) { return t >= tok::JOINX && t <= tok::JOINU; };
    auto twoArg = [&](int t) {
      return InClass(k.twoArgument, t) || t == tok::MAX || t == tok::MIN;
    };
    return Pass(lo, hi, oneArg, Direction::kLeftToRight) &&
           Pass(lo, hi, negPow, Direction::kRightToLeft) &&
           Pass(lo, hi, mulDiv, Direction::kLeftToRight) &&
           Pass(lo, hi, addSub, Direction::kLeftToRight) &&
           Pass(lo, hi, bar, Direction::kLeftToRight) &&
           Pass(lo, hi, join, Direction::kRightToLeft) &&
           Pass(lo, hi, twoArg, Direction::kLeftToRight);
  }

 private:
  template <class InSet>
  bool Pass(int lo, int& hi, InSet inSet, Direction dir) {
    if (dir == Direction::kLeftToRight) {
      for (int i = lo; i <= hi; ++i) {
        if (!inSet(cells_[i].token)) continue;
        if (!Apply(lo, hi, i)) return false;
      }
    } else {
      for (int i = hi; i >= lo; --i) {
        if (!inSet(cells_[i].token)) continue;
        if (!Apply(lo, hi, i)) return false;
      }
    }
    return true;
  }

  // The cell at i takes its next cell as `second` and, for a binary
  // operator, its previous cell as `first`; it becomes a finished operand
  // and i its new index.
  bool Apply(int lo, int& hi, int& i) {
    const bool binary = InClass(LangTokenClasses().binary, cells_[i].token);
    if (i + 1 > hi || (binary && i - 1 < lo)) return false;
    if (!cells_[i].node || !cells_[i + 1].node || (binary && !cells_[i - 1].node)) return false;
    ExprNode* node = cells_[i].node;
    node->second = cells_[i + 1].node;
    DeleteTokens(cells_.data(), i + 1, i + 2, last_);
    --last_;
    --hi;
    if (binary) {
      node->first = cells_[i - 1].node;
      DeleteTokens(cells_.data(), i - 1, i, last_);
      --last_;
      --hi;
      --i;
    }
    cells_[i].token = tok::Number;
    return true;
  }

  std::vector<ExprToken>& cells_;
  int& last_;
};

// Unary minus of a number is the negated number, any other unary
// minus is a product with -1.
void ResolveUnaryMinus(ExprNode* node) {
  if (!node) return;
  ResolveUnaryMinus(node->first);
  ResolveUnaryMinus(node->third);
  ResolveUnaryMinus(node->second);
  if (node->token != tok::Neg) return;
  if (node->second && node->second->token == tok::Number) {
    const Real v = -node->second->value;
    MakeConstantNode(node, v);
  } else {
    node->token = tok::Mul;
    FreeExprTree(node->first);
    node->first = InitExprNode(new ExprNode, tok::Number, -1);
  }
}

// A JOIN node takes the switch point out of its '|' piece. A JOIN
// without a switch point has no meaning and is refused.
bool ResolveJoins(ExprNode* node) {
  if (!node) return true;
  if (!ResolveJoins(node->first) || !ResolveJoins(node->second)) return false;
  if (node->token < tok::JOINX || node->token > tok::JOINU) return true;
  ExprNode* piece = node->first;
  if (!piece || piece->token != tok::Bar || node->third) return false;
  node->first = piece->first;
  node->third = piece->second;
  piece->first = piece->second = nullptr;
  FreeExprTree(piece);
  return true;
}
}  // namespace

int FuncLang::Compile(const char* text) {
  return Compile(std::string_view(text ? text : ""));
}

int FuncLang::Compile(std::string_view text) {
  // Empty text, blanks, case, "²".
  if (text.empty()) return msg::NothingToDo;
  std::string work, named;
  if (int code = Normalise(text, work)) return code;
  if (work.empty()) return msg::NothingToDo;
  // Names and the CHI macro.
  if (int code = ReplaceNames(work, named)) return code;
  if (int code = ExpandChi(named)) return code;
  work.swap(named);
  const TokenClasses& k = LangTokenClasses();
  // A minus after an operator, '(' or ',' is unary.
  for (std::size_t i = 0; i < work.size(); ++i) {
    if (work[i] != '-') continue;
    const int prev = i == 0 ? 0 : static_cast<unsigned char>(work[i - 1]);
    if (i == 0 || InClass(k.binary, prev) || prev == '(' || prev == ',' || prev == tok::Neg)
      work[i] = static_cast<char>(tok::Neg);
  }
  // One cell per character.
  const int len = static_cast<int>(work.size());
  std::vector<ExprToken>& cells = Tokens;
  cells.assign(2 * static_cast<std::size_t>(len) + 2, ExprToken{});
  for (int i = 0; i < len; ++i) {
    int c = static_cast<unsigned char>(work[i]);
    if (c == '[' || c == '{') c = '(';
    if (c == ']' || c == '}') c = ')';
    if (!InClass(k.valid, c)) return msg::CannotUnderstand;
    SetToken(&cells[i], static_cast<TokenCode>(c), 0, 0, nullptr);
  }
  int last = len - 1;
  auto finish = [&](int code) {
    FreeCellNodes(cells, last);
    cells.clear();
    TokensLast = -1;
    return code;
  };
  // Brackets must balance.
  int depth = 0;
  for (int i = 0; i <= last; ++i) {
    if (cells[i].token == tok::Open) ++depth;
    if (cells[i].token == tok::Close && --depth < 0) return finish(msg::LangUnbalancedBrackets);
  }
  if (depth != 0) return finish(msg::LangUnbalancedBrackets);
  // Named constants.
  for (int i = 0; i <= last; ++i) {
    Real v;
    switch (cells[i].token) {
      case tok::PI:
        v = Pi;
        break;
      case tok::PHI:
        v = GoldenRatio;
        break;
      case tok::NINF:
        v = -GrowthBound();
        break;
      case tok::PINF:
        v = GrowthBound();
        break;
      default:
        continue;
    }
    SetToken(&cells[i], tok::Number, v, 0, nullptr);
  }
  // Numbers.
  for (int i = 0; i <= last; ++i) {
    const int t = cells[i].token;
    if (t != '.' && !IsDigit(t)) continue;
    int end = i;
    while (end <= last && (IsDigit(cells[end].token) || cells[end].token == DecimalSeparator))
      ++end;
    if (end == i) ++end;  // a '.' that is not the separator stands alone
    if (end - i > kMaxNumberLength) return finish(msg::CannotUnderstand);
    char digits[kMaxNumberLength + 1];
    for (int j = i; j < end; ++j)
      digits[j - i] = cells[j].token == DecimalSeparator ? '.' : static_cast<char>(cells[j].token);
    Real v = 0;
    // The longest valid prefix counts (1.2.3 reads 1.2); independent of the locale.
    std::from_chars(digits, digits + (end - i), v, std::chars_format::fixed);
    SetToken(&cells[i], tok::Number, v, 0, nullptr);
    DeleteTokens(cells.data(), i + 1, end, last);
    last -= end - i - 1;
  }
  // Argument separators become the function's binary operator.
  for (int i = 0; i <= last; ++i) {
    if (cells[i].token != tok::Comma) continue;
    int open = -1;
    int nest = 0;
    for (int j = i - 1; j >= 0; --j) {
      if (cells[j].token == tok::Close) ++nest;
      if (cells[j].token == tok::Open && nest-- == 0) {
        open = j;
        break;
      }
    }
    if (open < 1) return finish(msg::CannotUnderstand);
    ExprToken& fn = cells[open - 1];
    if (!InClass(k.twoArgument, fn.token) && !InClass(k.variadic, fn.token))
      return finish(msg::CannotUnderstand);
    cells[i].token = fn.token;
    ++fn.commas;
  }
  for (int i = 0; i <= last; ++i) {
    const int t = cells[i].token;
    if (InClass(k.twoArgument, t) && cells[i].commas > 1) return finish(msg::LangTooManyArguments);
    if ((InClass(k.twoArgument, t) || InClass(k.variadic, t)) && cells[i].commas >= 1) {
      DeleteTokens(cells.data(), i, i + 1, last);
      --last;
      --i;
    }
  }
  // Implicit products and the syntax check.
  auto operandEnd = [&](int t) { return t == tok::Number || t == tok::Close || IsUpper(t); };
  for (int i = 0; i <= last; ++i) {
    const int prev = i == 0 ? tok::Boundary : cells[i - 1].token;
    const int cur = cells[i].token;
    int next = i == last ? tok::Boundary : cells[i + 1].token;
    if (operandEnd(cur) && (next == tok::Number || next == tok::Open || IsUpper(next) ||
                            InClass(k.oneArgument, next))) {
      OpenTokenGap(cells.data(), i + 1, 1, last);
      ++last;
      SetToken(&cells[i + 1], tok::Mul, 0, 0, nullptr);
      next = tok::Mul;
    }
    const bool nextEnds = next == tok::Boundary || next == tok::Close || InClass(k.binary, next);
    const bool ok =
        (cur == tok::Open && (InClass(k.oneArgument, prev) || InClass(k.beforeUnary, prev)) &&
         InClass(k.operandStart, next)) ||
        (cur == tok::Close && operandEnd(prev) && (nextEnds || next == tok::Bar)) ||
        ((cur == tok::Number || IsUpper(cur)) && InClass(k.beforeUnary, prev) && nextEnds) ||
        (InClass(k.binary, cur) && operandEnd(prev) && InClass(k.operandStart, next)) ||
        (cur == tok::Neg &&
         (prev == tok::Number || IsUpper(prev) || InClass(k.beforeUnary, prev)) &&
         InClass(k.operandStart, next)) ||
        (InClass(k.oneArgument, cur) && InClass(k.beforeUnary, prev) && next == tok::Open) ||
        (cur == tok::Bar && operandEnd(prev) && InClass(k.operandStart, next));
    if (!ok) return finish(msg::Inconsistent);
  }
  // The tree, innermost brackets first.
  for (int i = 0; i <= last; ++i) {
    if (cells[i].token == tok::Open || cells[i].token == tok::Close) continue;
    cells[i].node = InitExprNode(new ExprNode, cells[i].token, cells[i].value);
  }
  Reducer reducer(cells, last);
  for (;;) {
    int close = -1;
    for (int i = 0; i <= last; ++i) {
      if (cells[i].token == tok::Close) {
        close = i;
        break;
      }
    }
    if (close < 0) break;
    int open = close - 1;
    while (open >= 0 && cells[open].token != tok::Open) --open;
    if (open < 0) return finish(msg::LangUnbalancedBrackets);
    int hi = close - 1;
    if (!reducer.Reduce(open + 1, hi) || hi != open + 1) return finish(msg::Inconsistent);
    DeleteTokens(cells.data(), hi + 1, hi + 2, last);  // ')'
    --last;
    DeleteTokens(cells.data(), open, open + 1, last);  // '('
    --last;
  }
  int hi = last;
  if (!reducer.Reduce(0, hi) || last != 0 || !cells[0].node) return finish(msg::Inconsistent);
  // The one cell left holds the whole expression.
  ExprNode* root = cells[0].node;
  cells[0].node = nullptr;
  cells.clear();
  TokensLast = -1;
  // Unary minus and JOIN pieces.
  ResolveUnaryMinus(root);
  if (!ResolveJoins(root)) {
    FreeExprTree(root);
    return msg::Inconsistent;
  }
  if (SimplifyOn) Simplify(root);
  Tree = root;
  return msg::Ok;
}

ExprNode* FuncLang::TakeTree() {
  ExprNode* t = Tree;
  Tree = nullptr;
  return t;
}

int FuncLang::CompileApart(std::string_view text, ExprTreePtr& tree) {
  ExprNode* before = Tree;
  Tree = nullptr;
  const int code = Compile(text);
  tree.reset(code == 0 ? TakeTree() : nullptr);
  if (code != 0 && Tree) FreeExprTree(TakeTree());
  Tree = before;
  return code;
}

void FuncLang::Simplify(ExprNode* tree) {
  if (!tree) return;
  // Compiling ends whatever the text: the trial runs and the folding below
  // each stop their loops after a budget of work. A loop that has not ended
  // by then is left as it is for run time, where the stop key ends it.
  struct Budget {
    FuncLang& lang;
    explicit Budget(FuncLang& l) : lang(l) { lang.workLimit_ = lang.work_ + kSimplifyBudget; }
    ~Budget() { lang.workLimit_ = UINT64_MAX; }
  };
  SaveVars();
  bool evaluated = false;
  {
    const Budget budget(*this);
    LangProgram trial = MakeProgram(tree);
    for (int attempt = 0; attempt < 100 && !evaluated; ++attempt) {
      Values['T' - 64] = 10 * RandomReal(0, 1) - 5;
      Values['X' - 64] = 10 * RandomReal(0, 1) - 5;
      Real value = 0;
      evaluated = Run(trial, &value);
      if (stopped_) break;
      // A loop that runs this long was not found undefined: the text is
      // simplified as one that is defined.
      if (BudgetSpent()) evaluated = true;
    }
  }
  RestoreVars();
  if (!evaluated) return;
  SimplifyPowers(tree);
  SimplifyReciprocals(tree);
  // Folding evaluates constant nodes again; keep the variables as they were.
  SaveVars();
  {
    const Budget budget(*this);
    Fold(tree);
  }
  RestoreVars();
}

void FuncLang::SimplifyPowers(ExprNode* node) {
  if (!node) return;
  SimplifyPowers(node->first);
  SimplifyPowers(node->second);
  if (node->token != tok::Pow) return;
  if (node->first && node->first->token == tok::Number &&
      std::fabs(node->first->value - 1) < TinyTolerance) {
    MakeConstantNode(node, 1);
    return;
  }
  if (!node->second || node->second->token != tok::Number) return;
  const Real e = node->second->value;
  if (!(std::fabs(e) <= 2147483647.0L)) return;
  if (std::fabs(e) < TinyTolerance) {
    MakeConstantNode(node, 1);
  } else if (std::fabs(e - RoundToIntLang(e)) < TinyTolerance) {
    node->token = tok::POW;
    std::swap(node->first, node->second);
  }
}

void FuncLang::SimplifyReciprocals(ExprNode* node) {
  if (!node) return;
  SimplifyReciprocals(node->first);
  SimplifyReciprocals(node->second);
  if (node->token != tok::Div || !node->second) return;
  TokenCode& f = node->second->token;
  TokenCode r;
  switch (f) {
    case tok::TAN:
      r = tok::COT;
      break;
    case tok::COT:
      r = tok::TAN;
      break;
    case tok::COS:
      r = tok::SEC;
      break;
    case tok::SEC:
      r = tok::COS;
      break;
    case tok::SIN:
      r = tok::CSC;
      break;
    case tok::CSC:
      r = tok::SIN;
      break;
    case tok::SINH:
      r = tok::CSCH;
      break;
    case tok::CSCH:
      r = tok::SINH;
      break;
    case tok::COSH:
      r = tok::SECH;
      break;
    case tok::SECH:
      r = tok::COSH;
      break;
    case tok::TANH:
      r = tok::COTH;
      break;
    case tok::COTH:
      r = tok::TANH;
      break;
    default:
      return;
  }
  f = r;
  node->token = tok::Mul;
}

namespace {
// Replaces the node by one of its operands; the other operands are freed.
void ReplaceByOperand(ExprNode* node, ExprNode* ExprNode::*keep) {
  ExprNode* child = node->*keep;
  node->*keep = nullptr;
  FreeExprTree(node->first);
  FreeExprTree(node->second);
  FreeExprTree(node->third);
  *node = *child;
  delete child;
}

bool Near(const ExprNode* n, Real v) {
  return n && n->token == tok::Number && std::fabs(n->value - v) < TinyTolerance;
}
}  // namespace

void FuncLang::Fold(ExprNode* node) {
  if (!node || !node->second) return;
  const TokenCode t = node->token;
  if (t == tok::ITER || t == tok::RAND || (t >= tok::JOINX && t <= tok::JOINU)) return;
  Fold(node->first);
  Fold(node->second);
  const bool z1 = Near(node->first, 0), o1 = Near(node->first, 1);
  if (t == tok::Mul && z1) {
    MakeConstantNode(node, 0);
    return;
  }
  if ((t == tok::Mul && o1) || (t == tok::Add && z1)) {
    ReplaceByOperand(node, &ExprNode::second);
    return;
  }
  if (node->second->token != tok::Number) return;
  const TokenClasses& k = LangTokenClasses();
  const bool constant =
      InClass(k.oneArgument, t) ||
      ((!node->first || node->first->token == tok::Number) && InClass(k.binary, t));
  if (constant) {
    // The value is computed here from the constant operands rather than
    // taken from the test evaluation, which may never have reached this node
    // (the body of a SUM with a zero count, for example). A constant loop
    // that outruns the simplifier's budget fails here and stays a loop.
    if (!node->third && EvalNode(node)) MakeConstantNode(node, node->value);
    return;
  }
  const Real v2 = node->second->value;
  const bool z2 = std::fabs(v2) < TinyTolerance, o2 = std::fabs(v2 - 1) < TinyTolerance;
  if (t == tok::Mul && z2) {
    MakeConstantNode(node, 0);
  } else if (((t == tok::Mul || t == tok::Pow || t == tok::Div) && o2) ||
             ((t == tok::Add || t == tok::Sub) && z2)) {
    ReplaceByOperand(node, &ExprNode::first);
  }
}
