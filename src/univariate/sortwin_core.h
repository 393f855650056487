#pragma once
// The integer lists without a window: reading a text of integers, the
// sections shown, searching, sorting, the summary and writing the list back.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The four kinds of integers a list may hold.
enum IntegerKind : std::int32_t {
  kIntUnsigned32 = 0,
  kIntSigned32 = 1,
  kIntUnsigned64 = 2,
  kIntSigned64 = 3,
};

// Items per section: 64000 characters divided by the longest line of the
// kind (digits, sign, CR LF), rounded down to a multiple of 10, so a section
// always fits the text window; 2500 before any file is read.
inline constexpr int kDefaultSectionSize = 2500;
int SectionSizeFor(int kind);

// A list of integers of one kind; only the current kind's array is used.
struct IntegerList {
  int kind = kIntSigned32;
  std::vector<std::uint32_t> u32;
  std::vector<std::int32_t> s32;
  std::vector<std::uint64_t> u64;
  std::vector<std::int64_t> s64;

  int Count() const;
  // Decimal text of item i.
  std::string ItemText(int i) const;
  void Clear();
  // Calls f with the current kind's array.
  template <class F>
  decltype(auto) Visit(F&& f) {
    return VisitOf(*this, std::forward<F>(f));
  }
  template <class F>
  decltype(auto) Visit(F&& f) const {
    return VisitOf(*this, std::forward<F>(f));
  }

 private:
  // One switch for both constnesses of Visit.
  template <class Self, class F>
  static decltype(auto) VisitOf(Self& self, F&& f) {
    switch (self.kind) {
      case kIntUnsigned32:
        return f(self.u32);
      case kIntUnsigned64:
        return f(self.u64);
      case kIntSigned64:
        return f(self.s64);
      default:
        return f(self.s32);
    }
  }
};

// --- Reading ---

// The chunk size of both passes over a file.
inline constexpr std::size_t kIntListChunk = 64000;

enum class ReadOutcome {
  kDone,        // the list holds every number of the file
  kStopped,     // the Q key stopped the reading pass: the items so far
  kCancelled,   // the Q key during counting: nothing read
  kEmpty,       // no number in the text
  kOutOfRange,  // a number outside the kind's range
  kReadError,   // the file could not be read to its end
  kLowMemory,   // no room for the list: nothing read
  kUnreadable,  // a NUL byte in the text: nothing read
};

// Reads up to n bytes into buf, giving the bytes read (0 at the end), or
// -1 on a read error.
using ChunkSource = std::function<long(char* buf, std::size_t n)>;
// Called after each chunk: true stops.
using ReadStopPoll = std::function<bool()>;

// The counting pass: the numbers of the kind in the text from source, each
// range-checked (also the last, when no separator follows it). A token of
// any length is held compactly between chunks.
ReadOutcome CountIntegers(int kind, const ChunkSource& source, const ReadStopPoll& stop,
                          long& count);
// The reading pass: stores at most capacity numbers in list (of kind), so a
// file grown since counting cannot take more room than was set aside; the
// numbers beyond are left out.
ReadOutcome ReadIntegers(int kind, const ChunkSource& source, const ReadStopPoll& stop,
                         long capacity, IntegerList& list);
// Keeps the unfinished token of a carry text short without changing the
// value its parser will give it (leading zeros, the part after an inner
// sign, more digits than any value has).
void CompactToken(std::string& token, bool isSigned);

// --- Viewing ---

// The items shown from first: the last shown item (first + size - 1 or the
// last item).
int LastShownFor(int first, int sectionSize, int count);
// The text of items first..last, each ending with CR LF.
std::string SectionText(const IntegerList& list, int first, int last);
// The view commands (463 up, 462 down, 461 previous, 460 next section, 675
// top, 676 bottom): the new first item.
int MoveView(int command, int first, int last, int count, int sectionSize);

// --- Searching ---

// The search text as a value of the kind: 0, 17 when it is a number
// outside the kind's range, 1 when it is not a number.
int ParseSearchValue(int kind, std::string_view text, std::int64_t& asSigned,
                     std::uint64_t& asUnsigned);
// The next item equal to the value after first, wrapping round; first
// itself is tried last. -1 when there is none.
int FindNextItem(const IntegerList& list, std::int64_t s, std::uint64_t u, int first);
long CountItems(const IntegerList& list, std::int64_t s, std::uint64_t u);
// An item number typed in View > Item: 1..count, else -1.
int ParseItemNumber(std::string_view text, int count);

// --- Sorting and statistics ---

// False, with the list as it was, when there is no memory for the sort.
bool SortList(IntegerList& list, bool upwards);

struct IntListStats {
  long count = 0;
  std::string minimum, maximum, range;
  long double mean = 0, sd = 0;
  bool sorted = false;
  std::string median;  // empty when unsorted
  std::string mode;
  long modeRun = 0;
};
IntListStats ComputeIntListStats(const IntegerList& list);
// The report lines with the labels given (items, minimum, maximum, range,
// mean, sd, median, mode, freq, unsorted).
std::string IntListReport(const IntListStats& s, const std::vector<std::string>& labels);

// The list as text, one number and CR LF per item, handed to write in
// parts of some 32 kB (write returns false on a failure). progress(done,
// total) is called every thousandth for longer lists and returns true to
// stop the save.
enum class ListWrite { Done, Stopped, Failed };
ListWrite WriteIntegerList(const IntegerList& list,
                           const std::function<bool(std::string_view)>& write,
                           const std::function<bool(long, long)>& progress);

// Command ids of the window (MoveView reads the view commands).
inline constexpr int kCmSortOpenFirst = 450;  // 450..453: the four kinds
inline constexpr int kCmSortNextSection = 460;
inline constexpr int kCmSortPrevSection = 461;
inline constexpr int kCmSortDown = 462;
inline constexpr int kCmSortUp = 463;
inline constexpr int kCmSortItem = 464;
inline constexpr int kCmSortUpwards = 501;
inline constexpr int kCmSortSort = 508;
inline constexpr int kCmSortStats = 525;
inline constexpr int kCmSortNothing = 584;
inline constexpr int kCmSortFindAll = 674;
inline constexpr int kCmSortTop = 675;
inline constexpr int kCmSortBottom = 676;
