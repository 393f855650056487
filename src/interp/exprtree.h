#pragma once
// Expression trees and the compiler's token cells, with the low-level
// operations on both.
#include <cstdint>
#include <memory>

#include "core/real.h"
#include "interp/tokens.h"

// A node of a compiled expression. For binary operators and two-argument
// functions `first` and `second` are the operands; a one-argument function
// keeps its argument in `second`; a JOIN function keeps the lower piece in
// `first`, the upper piece in `second` and the switch point in `third`; the
// simplifier's POW keeps the integer exponent in `first` and the base in
// `second`. A node owns its operands.
struct ExprNode {
  TokenCode token = 0;
  Real value = 0;  // a number's value, else the value last computed
  ExprNode* first = nullptr;
  ExprNode* second = nullptr;
  ExprNode* third = nullptr;
};

// The compiler's working cell.
struct ExprToken {
  Real value = 0;
  TokenCode token = 0;
  std::int16_t commas = 0;  // arguments minus one, for a function cell
  ExprNode* node = nullptr;
};

ExprNode* InitExprNode(ExprNode* node, TokenCode token, Real value);
// Frees first, third, second, then the node; null is allowed.
void FreeExprTree(ExprNode* node);
// Turns the node into a number and frees its operands.
void MakeConstantNode(ExprNode* node, Real value);
void CopyExprTreeInto(const ExprNode* source, ExprNode* destination);
ExprNode* CloneExprTree(const ExprNode* node);
// Replaces every operand below the root whose token is t by a fresh copy of
// the replacement; the root itself is never replaced.
void SubstituteToken(ExprNode* tree, TokenCode t, const ExprNode* replacement);
ExprNode* CloneSubstituted(const ExprNode* tree, TokenCode t, const ExprNode* replacement);
// Turns the node into A + X·(B + X·(C + ...)) with count letters from A.
void BuildHornerTree(int count, ExprNode* node);

// Owns a tree and frees it with FreeExprTree.
struct ExprTreeDeleter {
  void operator()(ExprNode* node) const { FreeExprTree(node); }
};
using ExprTreePtr = std::unique_ptr<ExprNode, ExprTreeDeleter>;

void SetToken(ExprToken* cell, TokenCode token, Real value, std::int16_t commas, ExprNode* node);
// Removes cells first..next-1 by moving next..last down; the caller adjusts
// the last index.
void DeleteTokens(ExprToken* cells, int first, int next, int last);
// Moves cells first..last up by gap places; the caller fills the gap and
// adjusts the last index.
void OpenTokenGap(ExprToken* cells, int first, int gap, int last);

// The number of leading blanks within the first len characters.
int SkipBlanks(const char* text, int len);
