#pragma once
// HeapSortKeys: the indexed heap sort of the program, on extended-real and
// on 32- and 64-bit integer keys. It orders a 1-based index array over a
// copy of the keys, ascending or descending, and delivers the sorted keys,
// the permutation, or (real keys) the rows of a matrix reordered by one
// column. The sort is not stable; equal keys come out in the order the
// sift steps below give, which callers and stored results rely on. Keys
// that do not compare (NaN) end where the sift stops; every key is kept.
//
// The heap holds (key, position) pairs so that a comparison reads its keys
// where the sift already is, not through the index. Extended reals are held
// as 80-bit integers that order as the reals do (with -0 equal to +0), which
// halves the pair to 16 bytes; arrays holding a NaN or a value the number
// unit does not order as an integer would (unnormal encodings) keep the
// reals themselves, so every comparison gives what it gave on the reals.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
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

// A real key in 32 bits: arrays whose ordered integers differ only in a
// window of 32 bits (whole numbers and other short mantissas, as in counts
// and scores) sort on that window, which halves the pair again to 8 bytes.
struct NarrowReal {
  std::uint32_t key;
  std::int32_t pos;
  static bool Greater(const NarrowReal& x, const NarrowReal& y) { return x.key > y.key; }
};

inline unsigned __int128 Wide(const OrderedReal& o) {
  return (static_cast<unsigned __int128>(o.hi) << 64) | o.lo;
}

// How ordered integers map onto the narrow window: shifted right by `shift`
// (bits that are the same in every key: zeros below the mantissas of
// positive keys, ones below those of negative keys) less `base`.
struct Narrowing {
  int shift = 0;
  unsigned __int128 base = 0;

  // The window of the count keys: false when a key has no ordered form
  // (*ordered false) or when they do not fit in 32 bits.
  static bool Find(const Real* keys, int count, Narrowing* out, bool* ordered) {
    std::uint64_t bits = 0;
    unsigned __int128 lo = ~static_cast<unsigned __int128>(0), hi = 0;
    bool all = true;
    for (int i = 0; i < count; ++i) {
      OrderedReal o{};
      all &= ToOrdered(keys[i], &o);
      bits |= (o.hi & 0x8000u) ? o.lo : ~o.lo;  // the mantissa as stored
      const unsigned __int128 w = Wide(o);
      lo = w < lo ? w : lo;
      hi = w > hi ? w : hi;
    }
    *ordered = all;
    if (count == 0 || !all) return false;
    out->shift = bits == 0 ? 64 : __builtin_ctzll(bits);
    out->base = lo >> out->shift;
    return (hi >> out->shift) - out->base <= 0xffffffffu;
  }
  std::uint32_t Narrow(const OrderedReal& o) const {
    return static_cast<std::uint32_t>((Wide(o) >> shift) - base);
  }
  OrderedReal Widen(std::uint32_t key) const {
    unsigned __int128 w = (base + key) << shift;
    // Below the window: ones for a negative key (complemented mantissa).
    if (shift > 0 && !((w >> 64) & 0x8000u)) w |= (static_cast<unsigned __int128>(1) << shift) - 1;
    OrderedReal o;
    o.hi = static_cast<std::uint32_t>(w >> 64);
    o.lo = static_cast<std::uint64_t>(w);
    o.pos = 0;
    return o;
  }
};

// The sort proper on a 1-based heap of entries with a `pos` field. Where the
// keys are totally ordered (integers, and reals without a NaN or an
// unnormal) each sift finds its path with one comparison a level and then
// climbs back to the sifted entry's place, which is where the top-down walk
// would have left it; otherwise it walks top-down and stops at the first
// child that does not go before the sifted entry.
template <class Entry, bool kTotalOrder>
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

  // The walk from node k follows the child that goes before its sibling,
  // preferring the left one; the entry at position n is a child only on the
  // first level, since it leaves the heap next.
  void SiftDown(int k, int n) {
    const Entry c = h_[k];
    int e = k;
    int j = 2 * k;
    if constexpr (kTotalOrder) {
      // Along the path every entry goes before or ties with the next, so
      // the entries that go before c are a prefix of it: move the whole
      // path up one level, then move back down those that do not.
      do {
        Prefetch(j, n);
        if (j < n && Before(h_[j + 1], h_[j])) ++j;
        h_[e] = h_[j];
        e = j;
        j = 2 * e;
      } while (j < n);
      while (e > k) {
        const int parent = e / 2;
        if (Before(h_[parent], c)) break;
        h_[e] = h_[parent];
        e = parent;
      }
    } else {
      // Keys that do not compare (a NaN) leave no such order: the walk must
      // stop where c stays, or it would move entries around a copy of c.
      do {
        Prefetch(j, n);
        if (j < n && Before(h_[j + 1], h_[j])) ++j;
        if (!Before(h_[j], c)) break;
        h_[e] = h_[j];
        e = j;
        j = 2 * e;
      } while (j < n);
    }
    h_[e] = c;
  }

  // The descendants two levels down (or three, for 8-byte entries) share one
  // 64-byte line when the heap is aligned: they are fetched while this level
  // is compared.
  void Prefetch(int j, int n) const {
    constexpr int kSpan = sizeof(Entry) <= 8 ? 8 : 4;
    if (kSpan * j <= n) __builtin_prefetch(&h_[kSpan * j]);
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
    // Room for one more: a sort that ends with the keys builds its heap of
    // reals over their storage.
    keys_.clear();
    if constexpr (std::is_same_v<Key, Real>) keys_.reserve(static_cast<std::size_t>(count_) + 1);
    keys_.assign(keys, keys + count_);
    order_ = order;
    index_.clear();
  }

  // Sorts the index over the first n keys (n at most the count).
  void SortIndex(int n) { SortIndex(n, false); }

  // out[i] = the i-th key in order; the sorter is emptied. out may be the
  // caller's input array.
  void SortValues(Key* out) {
    if constexpr (std::is_same_v<Key, Real>) {
      // The sorted keys come back from their ordered form, without a
      // gather through the index; only zeros are read back, for their sign.
      const bool done = SortOrdered(
          count_, true, [out](int i, std::int32_t, const auto& value) { out[i] = value(); });
      if (done) {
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
    SortIndex(count_, true);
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
    keys_.clear();
    if constexpr (std::is_same_v<Key, Real>) keys_.reserve(static_cast<std::size_t>(rows) + 1);
    keys_.resize(rows);
    for (int i = 0; i < rows; ++i)
      keys_[i] = matrix[static_cast<std::size_t>(i) * cols + keyColumn];
    count_ = rows;
    SortIndex(rows, true);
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
  // the positions to the index. Integer keys are totally ordered; real keys
  // come here only when one of them has no ordered form.
  template <class Entry, class Fill>
  void SortPairs(int n, Fill fill) {
    std::vector<Entry> heap(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
      fill(i, &heap[i + 1]);
      heap[i + 1].pos = i;
    }
    heapsort_detail::Heap<Entry, !std::is_same_v<Key, Real>>(heap.data(), order_).Sort(n);
    for (int i = 1; i <= n; ++i) index_[i] = heap[i].pos;
  }

  // As SortIndex; consume says the keys are not needed after it.
  void SortIndex(int n, bool consume) {
    if (n > count_) n = count_;
    if (n < 0) n = 0;
    index_.assign(static_cast<std::size_t>(n) + 1, 0);
    if constexpr (std::is_same_v<Key, Real>) {
      if (SortOrdered(n, consume,
                      [this](int i, std::int32_t pos, const auto&) { index_[i + 1] = pos; }))
        return;
    }
    SortPairs<heapsort_detail::Pair<Key>>(n, [this](int i, auto* e) { e->key = keys_[i]; });
  }

  // Sorts the first n real keys in their ordered form, narrow where they
  // fit, and calls emit(i, position, value) for the i-th in order, value()
  // giving the key. False, with nothing done, when a key has none. With
  // consume, a heap of the wide form is built over the keys' own storage
  // (which Init made one key longer), which saves a buffer as large as the
  // keys; the keys are gone after it.
  template <class Emit>
  bool SortOrdered(int n, bool consume, Emit emit) {
    using namespace heapsort_detail;
    OrderedReal probe{};
    Narrowing window;
    bool ordered = true;
    const bool narrow = Narrowing::Find(keys_.data(), n, &window, &ordered);
    if (!ordered) return false;
    // Zeros come back with the sign they had.
    auto real = [this](const OrderedReal& e, std::int32_t pos) {
      return e.lo == 0 && e.hi == 0x8000u ? keys_[pos] : FromOrdered(e);
    };
    if (narrow) {
      HeapStorage<NarrowReal> storage(n);
      NarrowReal* heap = storage.Heap();
      for (int i = 0; i < n; ++i) {
        ToOrdered(keys_[i], &probe);
        heap[i + 1].key = window.Narrow(probe);
        heap[i + 1].pos = i;
      }
      Heap<NarrowReal, true>(heap, order_).Sort(n);
      for (int i = 0; i < n; ++i) {
        const std::int32_t pos = heap[i + 1].pos;
        emit(i, pos, [&] { return real(window.Widen(heap[i + 1].key), pos); });
      }
      return true;
    }
    if (consume) {
      static_assert(sizeof(OrderedReal) == sizeof(Real) && alignof(OrderedReal) <= alignof(Real));
      keys_.resize(static_cast<std::size_t>(n) + 1);  // within the room Init made
      unsigned char* base = reinterpret_cast<unsigned char*>(keys_.data());
      // From the last key down, entry i + 1 takes the place of key i + 1,
      // which has been read; a negative zero is flagged in the top bit of
      // its position.
      constexpr std::uint32_t kNegativeZero = 0x80000000u;
      for (int i = n - 1; i >= 0; --i) {
        Real key;
        std::memcpy(&key, base + static_cast<std::size_t>(i) * sizeof(Real), sizeof(Real));
        OrderedReal e{};
        ToOrdered(key, &e);
        const bool negativeZero = e.lo == 0 && e.hi == 0x8000u && std::signbit(key);
        e.pos = static_cast<std::int32_t>(static_cast<std::uint32_t>(i) |
                                          (negativeZero ? kNegativeZero : 0));
        new (base + (static_cast<std::size_t>(i) + 1) * sizeof(Real)) OrderedReal(e);
      }
      new (base) OrderedReal{};
      OrderedReal* heap = std::launder(reinterpret_cast<OrderedReal*>(base));
      Heap<OrderedReal, true>(heap, order_).Sort(n);
      for (int i = 0; i < n; ++i) {
        const OrderedReal& e = heap[i + 1];
        const auto pos =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(e.pos) & ~kNegativeZero);
        const bool negativeZero = (static_cast<std::uint32_t>(e.pos) & kNegativeZero) != 0;
        emit(i, pos, [&] { return negativeZero ? -0.0L : FromOrdered(e); });
      }
      keys_.clear();  // they hold entries now
      return true;
    }
    HeapStorage<OrderedReal> storage(n);
    OrderedReal* heap = storage.Heap();
    for (int i = 0; i < n; ++i) {
      ToOrdered(keys_[i], &heap[i + 1]);
      heap[i + 1].pos = i;
    }
    Heap<OrderedReal, true>(heap, order_).Sort(n);
    for (int i = 0; i < n; ++i) {
      const std::int32_t pos = heap[i + 1].pos;
      emit(i, pos, [&] { return real(heap[i + 1], pos); });
    }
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
