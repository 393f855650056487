#pragma once
#include <cstdio>
#include <istream>
#include <string>
#include <string_view>

// File names. Both '/' and '\' separate folders, since names written on
// Windows arrive in data files and on the command line.

// Appends the folder separator '/' when dir is non-empty and does not end
// in '/' or '\'.
void AddBackslash(std::string& dir);
// The file name of path without drive ("C:") and folders, and without its
// extension (from the last '.') when withoutExtension is set. A leading dot
// of the name (".profile") is not taken for an extension.
std::string FileNamePart(std::string_view path, bool withoutExtension);
// Length of an open file in bytes, -1 when it cannot be told; the position
// is left where it was.
long FileLength(std::FILE* file);
long FileLength(std::istream& file);
