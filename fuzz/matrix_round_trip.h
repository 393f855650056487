#pragma once
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/matrixfile.h"
#include "interp/funclang.h"

// What the reader took, written out, must read back and write out to the
// same bytes. The window always marks its texts and pictures as stored, so
// the first write does too. Sections is the window's own kind of sections.
template <class Sections>
void CheckMatrixRoundTrip(FuncLang& lang, int& polls, bool multiVariable, MatrixFileLook look,
                          const DataMatrix& table, const Sections& sections) {
  look.settings.ints[19] = kMatrixMarker;
  const std::vector<std::uint8_t> once = EncodeMatrixFile(look, table, &sections);
  DataMatrix again(lang, multiVariable);
  MatrixFileLook lookAgain;
  Sections sectionsAgain;
  polls = 0;
  if (DecodeMatrixFile(once.data(), once.size(), lookAgain, again, &sectionsAgain) > 0)
    std::abort();
  if (EncodeMatrixFile(lookAgain, again, &sectionsAgain) != once) std::abort();
}
