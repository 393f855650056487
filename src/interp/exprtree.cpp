/*
 * Builds, copies, rewrites and frees expression trees, and shifts runs of token cells within their
 * array. Copying and freeing recurse through the three operand links until they meet null.
 * Substitution and Horner building edit in place, so the root passed in keeps its address.
 */
#include "interp/exprtree.h"

ExprNode* InitExprNode(ExprNode* node, TokenCode token, Real value) {
  node->token = token;
  node->value = value;
  node->first = node->second = node->third = nullptr;
  return node;
}

void FreeExprTree(ExprNode* node) {
  if (!node) return;
  FreeExprTree(node->first);
  FreeExprTree(node->third);
  FreeExprTree(node->second);
  delete node;
}

void MakeConstantNode(ExprNode* node, Real value) {
  FreeExprTree(node->first);
  FreeExprTree(node->second);
  FreeExprTree(node->third);
  // Clears the links as well, which still point at the nodes just freed.
  InitExprNode(node, tok::Number, value);
}

ExprNode* CloneExprTree(const ExprNode* node) {
  if (!node) return nullptr;
  auto* copy = new ExprNode;
  CopyExprTreeInto(node, copy);
  return copy;
}

// Operands the destination already has are overwritten, not freed, so it should arrive without
// any.
void CopyExprTreeInto(const ExprNode* source, ExprNode* destination) {
  destination->token = source->token;
  destination->value = source->value;
  destination->first = CloneExprTree(source->first);
  destination->second = CloneExprTree(source->second);
  destination->third = CloneExprTree(source->third);
}

void SubstituteToken(ExprNode* tree, TokenCode t, const ExprNode* replacement) {
  if (!tree) return;
  for (ExprNode** operand : {&tree->first, &tree->second, &tree->third}) {
    if (!*operand) continue;
    if ((*operand)->token == t) {
      // The fresh copy is not searched, so replacing X by X + 1 terminates. The replacement is
      // read after this call and must not lie inside the operand freed.
      FreeExprTree(*operand);
      *operand = CloneExprTree(replacement);
    } else {
      SubstituteToken(*operand, t, replacement);
    }
  }
}

ExprNode* CloneSubstituted(const ExprNode* tree, TokenCode t, const ExprNode* replacement) {
  ExprNode* copy = CloneExprTree(tree);
  SubstituteToken(copy, t, replacement);
  return copy;
}

void BuildHornerTree(int count, ExprNode* node) {
  MakeConstantNode(node, 0);
  ExprNode* current = node;
  for (int i = 0; i < count; ++i) {
    auto* product = InitExprNode(new ExprNode, tok::Mul, 0);
    product->first = InitExprNode(new ExprNode, 'X', 0);
    product->second = InitExprNode(new ExprNode, tok::Number, 0);
    current->token = tok::Add;
    current->value = 0;
    current->second = InitExprNode(new ExprNode, static_cast<TokenCode>('A' + i), 0);
    current->first = product;
    // The trailing zero is what the next pass extends: count 2 gives A + X·(B + X·0), count 0
    // plain 0.
    current = product->second;
  }
}

void SetToken(ExprToken* cell, TokenCode token, Real value, std::int16_t commas, ExprNode* node) {
  cell->token = token;
  cell->value = value;
  cell->commas = commas;
  cell->node = node;
}

void DeleteTokens(ExprToken* cells, int first, int next, int last) {
  // Ascending order, as the ranges may overlap: with first 2, next 4, last 6, cells 4..6 land in
  // 2..4.
  for (int i = next; i <= last; ++i) cells[first + (i - next)] = cells[i];
}

void OpenTokenGap(ExprToken* cells, int first, int gap, int last) {
  // Descending, so no cell is overwritten before it has moved; the array needs room up to last +
  // gap.
  for (int i = last; i >= first; --i) cells[i + gap] = cells[i];
}

int SkipBlanks(const char* text, int len) {
  int n = 0;
  while (n < len && text[n] == ' ') ++n;
  return n;
}
