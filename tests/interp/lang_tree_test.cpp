/*
 * Checks the tree and token helpers below the compiler on small hand-built inputs, with no text
 * compiled. Nodes are made one by one and linked through first and second, and the root's
 * ExprTreePtr owns the whole tree. FuncLang then evaluates it with variables from Values, and the
 * result is read from the root's value or an output argument.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "interp/exprtree.h"
#include "interp/funclang.h"

namespace {

TEST(LangTree, FunctionTableLookup) {
  const struct {
    const char* word;
    int token;
  } cases[] = {{"ATN", 128},  {"ARCTAN", 128}, {"RND", 163},  {"RANDOM", 163},
               {"RAND", 163}, {"SQR", 251},    {"SQRT", 251}, {"SQ", 38},
               {"CEIL", 196}, {"sin", -1},     {"MOD", -1},   {"ERF", -1}};
  // Aliases share one token, and the lookup is case-sensitive: "sin" gives -1 like an unknown
  // word.
  for (const auto& c : cases) EXPECT_EQ(LookupFunction(c.word), c.token) << c.word;
  EXPECT_STREQ(FunctionTable()[kFunctionLast].name, "SQRT");
  EXPECT_EQ(kFunctionLast, 53);
}

TEST(LangTree, FreshVariables) {
  FuncLang lang;
  for (int slot = 1; slot <= 26; ++slot) {
    // A slot is the letter's code minus 64, so A is 1 and Z is 26.
    EXPECT_EQ(lang.Values[slot], slot == 'E' - 64 ? std::exp(1.0L) : 0) << slot;
    EXPECT_EQ(lang.LowerEnds[slot], -10);
    EXPECT_EQ(lang.UpperEnds[slot], 10);
  }
  lang.Values[1] = 4;
  lang.SaveVars();
  lang.Values[1] = 5;
  lang.RestoreVars();
  EXPECT_EQ(lang.Values[1], 4);
}

ExprNode* Leaf(TokenCode t, Real v = 0) {
  return InitExprNode(new ExprNode, t, v);
}

TEST(LangTree, CopyAndSubstitute) {
  FreeExprTree(nullptr);
  EXPECT_EQ(CloneExprTree(nullptr), nullptr);

  // X + X*Y with the root '+'; substituting '+' must leave the root alone.
  ExprTreePtr tree(Leaf(tok::Add));
  tree->first = Leaf('X');
  tree->second = Leaf(tok::Mul);
  tree->second->first = Leaf('X');
  tree->second->second = Leaf('Y');
  ExprTreePtr two(Leaf(tok::Number, 2));
  SubstituteToken(tree.get(), tok::Add, two.get());
  EXPECT_EQ(tree->token, tok::Add);

  ExprTreePtr copy(CloneSubstituted(tree.get(), 'X', two.get()));
  FuncLang lang;
  lang.Values['X' - 64] = 10;
  lang.Values['Y' - 64] = 3;
  ASSERT_TRUE(lang.EvalTree(tree.get()));
  // The source tree still holds X: 10 + 10*3 = 40, while the copy gives 2 + 2*3 = 8.
  EXPECT_EQ(tree->value, 40);
  ASSERT_TRUE(lang.EvalTree(copy.get()));
  EXPECT_EQ(copy->value, 8);
  // Each tree has its own owner, so a shared node would be freed twice.
  EXPECT_NE(copy->second, tree->second);
  EXPECT_NE(copy->first, two.get());

  MakeConstantNode(copy.get(), 5);
  EXPECT_EQ(copy->token, tok::Number);
  EXPECT_EQ(copy->first, nullptr);
  EXPECT_EQ(copy->second, nullptr);
}

TEST(LangTree, HornerTree) {
  FuncLang lang;
  lang.Values['A' - 64] = 2;
  lang.Values['B' - 64] = -3;
  lang.Values['C' - 64] = 0.5L;
  ExprTreePtr tree(Leaf(tok::Number, 7));
  BuildHornerTree(0, tree.get());
  ASSERT_TRUE(lang.EvalTree(tree.get()));
  EXPECT_EQ(tree->value, 0);
  // Coefficients come from A, B and C in rising powers; at X = 4 that is 2 - 12 + 8 = -2. These
  // values are exact in binary, so equality can be strict.
  BuildHornerTree(3, tree.get());
  for (Real x : {-2.0L, 0.0L, 1.5L, 4.0L}) {
    Real v = 0;
    ASSERT_TRUE(lang.EvalAt(tree.get(), 'X', x, &v));
    EXPECT_EQ(v, 2 - 3 * x + 0.5L * x * x) << static_cast<double>(x);
  }
}

TEST(LangTree, TokenArrayMoves) {
  ExprToken cells[6];
  for (int i = 0; i < 4; ++i) SetToken(&cells[i], static_cast<TokenCode>('A' + i), i, 0, nullptr);
  OpenTokenGap(cells, 1, 2, 3);  // A _ _ B C D
  EXPECT_EQ(cells[3].token, 'B');
  EXPECT_EQ(cells[5].token, 'D');
  // Index 3 is the first cell kept and 5 the last one moved, so B returns from 3 to 1.
  DeleteTokens(cells, 1, 3, 5);  // A B C D
  EXPECT_EQ(cells[1].token, 'B');
  EXPECT_EQ(cells[3].token, 'D');
  // The second argument limits the scan: it stops at 2 although that cell is blank.
  EXPECT_EQ(SkipBlanks("   x", 2), 2);
  EXPECT_EQ(SkipBlanks("  x", 9), 2);
}

}  // namespace
