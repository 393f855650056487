#pragma once
// HeapSortKeys: the indexed heap sort of the program, on extended-real and
// on 32- and 64-bit integer keys. It orders a 1-based index array over a
// copy of the keys, ascending or descending, and delivers the sorted keys,
// the permutation, or (real keys) the rows of a matrix reordered by one
// column. The sort is not stable; equal keys come out in the order the
// sift steps below give, which callers and stored results rely on.
//
// The heap holds (key, position) pairs so that a comparison reads its keys
// where the sift already is, not through the index. Extended reals are held
// as 80-bit integers that order as the reals do (with -0 equal to +0), which
// halves the pair to 16 bytes; arrays holding a NaN or a value the number
// unit does not order as an integer would (unnormal encodings) keep the
// reals themselves, so every comparison gives what it gave on the reals.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/real.h"

namespace heapsort_detail {

template <class Key>
struct Pair {
  Key key;
  std::int32_t pos;
  static bool Greater(const Pair& x, const Pair& y) { return x.key > y.key; }
};

// An extended real as an ordered 80-bit integer: hi holds the top 16 bits.
struct OrderedReal {
  std::uint64_t lo;
  std::uint32_t hi;
  std::int32_t pos;
  static bool Greater(const OrderedReal& x, const OrderedReal& y) {
    const unsigned __int128 a = (static_cast<unsigned __int128>(x.hi) << 64) | x.lo;
    const unsigned __int128 b = (static_cast<unsigned __int128>(y.hi) << 64) | y.lo;
    return a > b;
  }
};

// False for a NaN and for encodings whose explicit integer bit disagrees
// with the exponent (pseudo-denormals, unnormals, pseudo-infinities).
inline bool ToOrdered(Real x, OrderedReal* out) {
  std::uint64_t mant;
  std::uint16_t se;
  std::memcpy(&mant, &x, 8);
  std::memcpy(&se, reinterpret_cast<const char*>(&x) + 8, 2);
  const unsigned exp = se & 0x7fffu;
  const bool integerBit = (mant >> 63) != 0;
  if (exp == 0) {
    if (integerBit) return false;
    if (mant == 0) se = 0;  // -0 orders as +0
  } else if (exp == 0x7fff) {
    if (mant != (std::uint64_t{1} << 63)) return false;  // NaN or pseudo-infinity
  } else if (!integerBit) {
    return false;
  }
  if (se & 0x8000u) {
    out->hi = ~static_cast<std::uint32_t>(se) & 0xffffu;
    out->lo = ~mant;
  } else {
    out->hi = 0x8000u | se;
    out->lo = mant;
  }
  return true;
}

// The real an ordered integer came from; a zero comes back as +0.
inline Real FromOrdered(const OrderedReal& o) {
  std::uint64_t mant;
  std::uint16_t se;
  if (o.hi & 0x8000u) {
    se = static_cast<std::uint16_t>(o.hi & 0x7fffu);
    mant = o.lo;
  } else {
    se = static_cast<std::uint16_t>(~o.hi);
    mant = ~o.lo;
  }
  Real x = 0;
  std::memcpy(&x, &mant, 8);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &se, 2);
  return x;
}

// Storage for a 1-based heap of n entries whose entry 4j starts a 64-byte
// line. The entries are written before they are read, so the storage is
// not cleared first (for a million keys that cost a quarter of the sort).
template <class Entry>
class HeapStorage {
  static_assert(std::is_trivially_default_constructible_v<Entry> && 64 % sizeof(Entry) == 0);

 public:
  explicit HeapStorage(int n)
      : raw_(new unsigned char[(static_cast<std::size_t>(n) + 1) * sizeof(Entry) + 64]) {
    void* p = raw_.get();
    std::size_t space = (static_cast<std::size_t>(n) + 1) * sizeof(Entry) + 64;
    p = std::align(64, (static_cast<std::size_t>(n) + 1) * sizeof(Entry), p, space);
    heap_ = static_cast<Entry*>(p);
    std::uninitialized_default_construct_n(heap_, static_cast<std::size_t>(n) + 1);
  }
  Entry* Heap() { return heap_; }

 private:
  std::unique_ptr<unsigned char[]> raw_;
  Entry* heap_;
};

// The sort proper on a 1-based heap of entries with a `pos` field.
template <class Entry>
class Heap {
 public:
  Heap(Entry* heap, bool order) : h_(heap), order_(order) {}

  void Sort(int n) {
    for (int m = n / 2; m >= 2; --m) SiftDown(m, n);
    while (n > 1) {
      SiftDown(1, n);
      std::swap(h_[1], h_[n]);
      --n;
    }
  }

 private:
  // x goes before y: for ascending x > y, for descending x <= y.
  bool Before(const Entry& x, const Entry& y) const { return Entry::Greater(x, y) == order_; }

  // Walks from node k towards the leaves, moving the sifted entry down past
  // every child that goes before it; the walk continues below a child that
  // does not, and a child at position n is only seen on the first level.
  void SiftDown(int k, int n) {
    const Entry c = h_[k];
    int e = k;
    int j = 2 * k;
    do {
      // The grandchildren, one cache line when entries are 16 bytes and the
      // heap is aligned, are fetched while the children are compared.
      if (4 * j <= n) __builtin_prefetch(&h_[4 * j]);
      if (j < n && Before(h_[j + 1], h_[j])) ++j;
      if (Before(h_[j], c)) {
        h_[e] = h_[j];
        h_[j] = c;
      }
      e = j;
      j = 2 * e;
    } while (j < n);
  }

  Entry* h_;
  bool order_;
};

}  // namespace heapsort_detail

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
    if constexpr (std::is_same_v<Key, Real>) {
      heapsort_detail::HeapStorage<heapsort_detail::OrderedReal> storage(n);
      if (SortOrdered(n, storage.Heap())) {
        for (int i = 1; i <= n; ++i) index_[i] = storage.Heap()[i].pos;
        return;
      }
    }
    SortPairs<heapsort_detail::Pair<Key>>(n, [this](int i, auto* e) { e->key = keys_[i]; });
  }

  // out[i] = the i-th key in order; the sorter is emptied. out may be the
  // caller's input array.
  void SortValues(Key* out) {
    if constexpr (std::is_same_v<Key, Real>) {
      // The sorted keys come straight from the heap, without a gather
      // through the index; only zeros are read back, for their sign.
      heapsort_detail::HeapStorage<heapsort_detail::OrderedReal> storage(count_);
      if (SortOrdered(count_, storage.Heap())) {
        const heapsort_detail::OrderedReal* heap = storage.Heap();
        for (int i = 0; i < count_; ++i) {
          const auto& e = heap[i + 1];
          out[i] = e.lo == 0 && e.hi == 0x8000u ? keys_[e.pos] : heapsort_detail::FromOrdered(e);
        }
        Release();
        return;
      }
    }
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
  // Fills a heap of n entries (entry i + 1 from key i), sorts it and copies
  // the positions to the index.
  template <class Entry, class Fill>
  void SortPairs(int n, Fill fill) {
    std::vector<Entry> heap(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
      fill(i, &heap[i + 1]);
      heap[i + 1].pos = i;
    }
    heapsort_detail::Heap<Entry>(heap.data(), order_).Sort(n);
    for (int i = 1; i <= n; ++i) index_[i] = heap[i].pos;
  }

  // Sorts the 16-byte form of the first n real keys in heap[1..n]; false
  // when a key has no ordered integer form.
  bool SortOrdered(int n, heapsort_detail::OrderedReal* heap) {
    for (int i = 0; i < n; ++i) {
      if (!heapsort_detail::ToOrdered(keys_[i], &heap[i + 1])) return false;
      heap[i + 1].pos = i;
    }
    heapsort_detail::Heap<heapsort_detail::OrderedReal>(heap, order_).Sort(n);
    return true;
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
