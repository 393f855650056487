#pragma once
// HeapSortKeys: the indexed heap sort of the program, on extended-real and
// on 32- and 64-bit integer keys. It orders a 1-based index array over a
// copy of the keys, ascending or descending, and delivers the sorted keys,
// the permutation, or (real keys) the rows of a matrix reordered by one
// column. The sort is not stable; equal keys come out in the order the
// sift steps below give, which callers and stored results rely on.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/real.h"

template <class Key>
class HeapSortKeys {
 public:
  // Copies count keys; order true is ascending.
  void Init(const Key* keys, int count, bool order) {
    count_ = count > 0 ? count : 0;
    keys_.assign(keys, keys + count_);
    order_ = order;
    index_.clear();
  }

  // Sorts the index over the first n keys (n at most the count).
  void SortIndex(int n) {
    if (n > count_) n = count_;
    if (n < 0) n = 0;
    index_.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 0; i < n; ++i) index_[i + 1] = i;
    for (int m = n / 2; m >= 2; --m) SiftDown(m, n);
    while (n > 1) {
      SiftDown(1, n);
      std::swap(index_[1], index_[n]);
      --n;
    }
  }

  // out[i] = the i-th key in order; the sorter is emptied. out may be the
  // caller's input array.
  void SortValues(Key* out) {
    SortIndex(count_);
    for (int i = 0; i < count_; ++i) out[i] = keys_[index_[i + 1]];
    Release();
  }

  // out[i] = the input position of the i-th key in order; the sorter is
  // emptied.
  void SortOrder(int* out) {
    SortIndex(count_);
    for (int i = 0; i < count_; ++i) out[i] = index_[i + 1];
    Release();
  }

  // The sorter must hold the whole rows × cols matrix (row-major): row i of
  // out becomes the row with the i-th key of column keyColumn. False, with
  // nothing done, when the count or the column does not fit. out may be the
  // caller's matrix.
  bool SortRows(Key* out, int rows, int cols, int keyColumn) {
    if (rows < 0 || cols < 1 || keyColumn < 0 || keyColumn >= cols ||
        static_cast<long long>(rows) * cols != count_)
      return false;
    std::vector<Key> matrix = std::move(keys_);
    keys_.resize(rows);
    for (int i = 0; i < rows; ++i)
      keys_[i] = matrix[static_cast<std::size_t>(i) * cols + keyColumn];
    count_ = rows;
    SortIndex(rows);
    for (int i = 0; i < rows; ++i) {
      const Key* src = &matrix[static_cast<std::size_t>(index_[i + 1]) * cols];
      for (int j = 0; j < cols; ++j) out[static_cast<std::size_t>(i) * cols + j] = src[j];
    }
    Release();
    return true;
  }

  int Count() const { return count_; }

 private:
  // x goes before y: for ascending x > y, for descending x <= y.
  bool Before(Key x, Key y) const { return (x > y) == order_; }

  // Walks from node k towards the leaves, moving the sifted entry down past
  // every child that goes before it; the walk continues below a child that
  // does not, and a child at position n is only seen on the first level.
  void SiftDown(int k, int n) {
    const int c = index_[k];
    int e = k;
    int j = 2 * k;
    do {
      if (j < n && Before(keys_[index_[j + 1]], keys_[index_[j]])) ++j;
      if (Before(keys_[index_[j]], keys_[c])) {
        index_[e] = index_[j];
        index_[j] = c;
      }
      e = j;
      j = 2 * e;
    } while (j < n);
  }

  void Release() {
    keys_.clear();
    keys_.shrink_to_fit();
    index_.clear();
    index_.shrink_to_fit();
    count_ = 0;
  }

  std::vector<Key> keys_;
  std::vector<int32_t> index_;
  int count_ = 0;
  bool order_ = true;
};

using RealSorter = HeapSortKeys<Real>;
using Int32Sorter = HeapSortKeys<int32_t>;
using UInt32Sorter = HeapSortKeys<uint32_t>;
using Int64Sorter = HeapSortKeys<int64_t>;
using UInt64Sorter = HeapSortKeys<uint64_t>;
