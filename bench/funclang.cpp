// Compile time and evaluations per second of typical expressions of the
// function language, side by side with muparser on the same expressions
// (doubles there, 80-bit reals here). Run with
// --benchmark_enable_random_interleaving=true and repetitions; compare medians.
#include "interp/funclang.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <string>

#include "interp/fastmath.h"
#include "interp/fasttrig.h"
#include "interp/langvalues.h"

namespace {

struct Expr {
  const char* lang;
  std::string mu;
};

double MuFact(double n) {
  double r = 1;
  for (int i = 2; i <= static_cast<int>(n + 0.5); ++i) r *= i;
  return r;
}

// muparser has no SUM: the same sum written out term by term.
std::string MuTaylor() {
  std::string s;
  for (int n = 1; n <= 20; ++n) {
    const std::string power = std::to_string(n);
    s += n > 1 ? "+x^" : "x^";
    s += power;
    s += "/fact(";
    s += power;
    s += ')';
  }
  return s;
}

const Expr& ExprAt(int i) {
  static const Expr kExprs[] = {
      {"(A^2/SIN(2*PI/B))-A/2", "(a^2/sin(2*_pi/b))-a/2"},
      {"((3*X+2)*X-5)*X+1", "((3*x+2)*x-5)*x+1"},
      {"SUM(20,X^N/FACT(N))", MuTaylor()},
      {"JOINX(X|1,2*X)", "x<1 ? x : 2*x"},
      // The fixed cost of a run.
      {"X", "x"},
      // The first formula with its sine replaced by a function that costs
      // next to nothing: what running the program adds, apart from the
      // extended sine's own chain of dependent operations.
      {"(A^2/ABS(2*PI/B))-A/2", "(a^2/abs(2*_pi/b))-a/2"},
      // The logarithms, the exponential and the arc tangent, each in a
      // formula of the usual length.
      {"A*LN(X+3)", "a*ln(x+3)"},
      {"LOG(X^2+1)/B", "log10(x^2+1)/b"},
      {"EXP(-X^2/2)*A", "exp(-x^2/2)*a"},
      {"ARCTAN(X)*B+A", "atan(x)*b+a"},
      // The same four with the function replaced by ABS, which costs next
      // to nothing: what the rest of each formula costs.
      {"A*ABS(X+3)", "a*abs(x+3)"},
      {"ABS(X^2+1)/B", "abs(x^2+1)/b"},
      {"ABS(-X^2/2)*A", "abs(-x^2/2)*a"},
      {"ABS(X)*B+A", "abs(x)*b+a"},
  };
  return kExprs[i];
}

void SetupMu(mu::Parser& p, double* a, double* b, double* x) {
  p.DefineVar("a", a);
  p.DefineVar("b", b);
  p.DefineVar("x", x);
  p.DefineFun("fact", MuFact);
}

void BM_CompileLang(benchmark::State& state) {
  FuncLang lang;
  const char* text = ExprAt(static_cast<int>(state.range(0))).lang;
  state.SetLabel(text);
  for (auto _ : state) {
    if (lang.Compile(text) != 0) state.SkipWithError("compile failed");
    FreeExprTree(lang.TakeTree());
  }
}

void BM_CompileMuparser(benchmark::State& state) {
  double a = 1.5, b = 3, x = 0.5;
  const Expr& e = ExprAt(static_cast<int>(state.range(0)));
  state.SetLabel(e.lang);
  for (auto _ : state) {
    mu::Parser p;
    SetupMu(p, &a, &b, &x);
    p.SetExpr(e.mu);
    benchmark::DoNotOptimize(p.Eval());  // muparser compiles on its first evaluation
  }
}

// The case's expression compiled with A and B set, labelled with its text.
ExprTreePtr CompileForEval(benchmark::State& state, FuncLang& lang) {
  const char* text = ExprAt(static_cast<int>(state.range(0))).lang;
  state.SetLabel(text);
  lang.Values['A' - 64] = 1.5L;
  lang.Values['B' - 64] = 3;
  if (lang.Compile(text) != 0) state.SkipWithError("compile failed");
  return ExprTreePtr(lang.TakeTree());
}

// The formula made into a program once and run with the variable kVar
// stepping from start up to 2 and round again. The variable steps as a
// double, as muparser's do: a Real kept across the call would add a store
// and reload of 10 bytes to every step of the loop.
template <char kVar>
void RunLang(benchmark::State& state, double start) {
  FuncLang lang;
  ExprTreePtr tree = CompileForEval(state, lang);
  LangProgram program = lang.MakeProgram(tree.get());
  double x = start;
  Real v = 0;
  for (auto _ : state) {
    lang.EvalAt(program, kVar, x, &v);
    benchmark::DoNotOptimize(v);
    x += 0.001;
    if (x > 2) x = start;
  }
  state.SetItemsProcessed(state.iterations());
}

// The entry point the windows call (the histogram's overlay, each row of a
// derived column): the formula made into a program once, run at each X.
void BM_EvalLang(benchmark::State& state) {
  RunLang<'X'>(state, -2);
}

// The tree walk the program replaced (now the tests' reference only), for
// comparison.
void BM_EvalLangTree(benchmark::State& state) {
  FuncLang lang;
  ExprTreePtr tree = CompileForEval(state, lang);
  double x = -2;
  for (auto _ : state) {
    lang.Values['X' - 64] = x;
    lang.EvalTree(tree.get());
    benchmark::DoNotOptimize(tree->value);
    x += 0.001;
    if (x > 2) x = -2;
  }
  state.SetItemsProcessed(state.iterations());
}

// muparser on the same formula, its variable moving (a or x) stepping as
// RunLang's does.
void RunMuparser(benchmark::State& state, bool moveA) {
  double a = moveA ? 1 : 1.5, b = 3, x = -2;
  double& moving = moveA ? a : x;
  const double start = moving;
  const Expr& e = ExprAt(static_cast<int>(state.range(0)));
  state.SetLabel(e.lang);
  mu::Parser p;
  SetupMu(p, &a, &b, &x);
  p.SetExpr(e.mu);
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.Eval());
    moving += 0.001;
    if (moving > 2) moving = start;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_EvalMuparser(benchmark::State& state) {
  RunMuparser(state, false);
}

// The first expression with A changing on every run, beside muparser on the
// same: nothing the first run computes serves the next.
void BM_EvalLangMovingA(benchmark::State& state) {
  RunLang<'A'>(state, 1);
}

void BM_EvalMuparserMovingA(benchmark::State& state) {
  RunMuparser(state, true);
}

// The function of cases 6 to 9 alone, by the x87 instruction whose bits the
// language keeps, on the same arguments as the formula. With muparser's
// whole formula beside it, and muparser's ABS variant (the rest of the
// formula at the least an evaluator spends on it), it gives the floor for
// any evaluator that keeps these bits: (alone + muparser's ABS variant) ÷
// muparser's formula.
template <int kCase>
void BM_X87FunctionAlone(benchmark::State& state) {
  state.SetLabel(ExprAt(kCase).lang);
  double x = -2;
  for (auto _ : state) {
    const Real xr = x;
    Real v;
    if constexpr (kCase == 6)
      v = langeval::X87Log(xr + 3, false);
    else if constexpr (kCase == 7)
      v = langeval::X87Log(xr * xr + 1, true);
    else if constexpr (kCase == 8)
      v = langeval::X87Exp(-xr * xr / 2);
    else
      v = langeval::X87Atan(xr);
    benchmark::DoNotOptimize(v);
    x += 0.001;
    if (x > 2) x = -2;
  }
  state.SetItemsProcessed(state.iterations());
}

// The table-based extended logarithm that the distributions use (within
// one unit of the last place) on case 6's arguments, beside the instruction.
void BM_TableLogAlone(benchmark::State& state) {
  double x = -2;
  for (auto _ : state) {
    const Real v = FastLog(Real(x) + 3);
    benchmark::DoNotOptimize(v);
    x += 0.001;
    if (x > 2) x = -2;
  }
  state.SetItemsProcessed(state.iterations());
}

// The first expression written directly in C++ with extended reals and no
// guards: the floor that its chain of two divisions and a sine sets for any
// evaluator of the language.
void BM_SineExpressionDirect(benchmark::State& state) {
  volatile Real a = 1.5L, b = 3;  // read on every run, as the language reads A and B
  for (auto _ : state) {
    const Real av = a, bv = b;
    const Real v = (av * av / FastSin(2 * Pi / bv)) - av / 2;
    benchmark::DoNotOptimize(v);
  }
}

// The extended sine against the C library's, on arguments of every quadrant
// up to 10 (the language's usual range).
void BM_SineFast(benchmark::State& state) {
  Real x = 0.1L, s = 0;
  for (auto _ : state) {
    s += FastSin(x);
    x += 0.001L;
    if (x > 10) x = 0.1L;
  }
  benchmark::DoNotOptimize(s);
}

void BM_SineLibrary(benchmark::State& state) {
  Real x = 0.1L, s = 0;
  for (auto _ : state) {
    s += std::sin(x);
    x += 0.001L;
    if (x > 10) x = 0.1L;
  }
  benchmark::DoNotOptimize(s);
}

// Latency: each argument waits for the previous result, as the sine does on
// the dependency chain of an expression such as (A^2/SIN(2*PI/B))-A/2. The
// chain settles near 2.55 (the sine's second quadrant); the double-precision
// C library sine in the same chain is the anchor.
void BM_SineFastChain(benchmark::State& state) {
  Real x = 2.0944L;
  for (auto _ : state) x = FastSin(x) + 2.0L;
  benchmark::DoNotOptimize(x);
}

void BM_CosineFastChain(benchmark::State& state) {
  Real x = 2.0944L;
  for (auto _ : state) x = FastCos(x) + 2.0L;
  benchmark::DoNotOptimize(x);
}

void BM_SineDoubleChain(benchmark::State& state) {
  double x = 2.0944;
  for (auto _ : state) x = std::sin(x) + 2.0;
  benchmark::DoNotOptimize(x);
}

BENCHMARK(BM_SineExpressionDirect);
BENCHMARK(BM_SineFast);
BENCHMARK(BM_SineFastChain);
BENCHMARK(BM_CosineFastChain);
BENCHMARK(BM_SineDoubleChain);
BENCHMARK(BM_SineLibrary);
BENCHMARK(BM_CompileLang)->DenseRange(0, 13);
BENCHMARK(BM_CompileMuparser)->DenseRange(0, 13);
BENCHMARK(BM_EvalLang)->DenseRange(0, 13);
BENCHMARK(BM_EvalLangTree)->DenseRange(0, 13);
BENCHMARK(BM_EvalMuparser)->DenseRange(0, 13);
BENCHMARK(BM_EvalLangMovingA)->Arg(0);
BENCHMARK_TEMPLATE(BM_X87FunctionAlone, 6);
BENCHMARK_TEMPLATE(BM_X87FunctionAlone, 7);
BENCHMARK_TEMPLATE(BM_X87FunctionAlone, 8);
BENCHMARK_TEMPLATE(BM_X87FunctionAlone, 9);
BENCHMARK(BM_TableLogAlone);
BENCHMARK(BM_EvalMuparserMovingA)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
