#pragma once
#include <cstdio>
#include <string>

// The page count of a PDF file as a real reader (poppler's pdfinfo) sees it;
// -1 when the tool or the file fails.
inline int PdfPages(const std::string& path) {
  const std::string command = "pdfinfo '" + path + "' 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char line[512];
  int pages = -1;
  while (std::fgets(line, sizeof line, pipe))
    if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
  pclose(pipe);
  return pages;
}
