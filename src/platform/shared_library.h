// Loading a shared library by its full path and looking up one symbol in it.
#pragma once

#include <string>

namespace plat {

// Opens the library at an absolute path, resolving all its symbols at once, and
// returns the address of `symbol` in it. Null, with the reason in `error`, when
// the path is not absolute, is not a regular file, does not load or lacks the
// symbol. A library that loaded stays loaded for the life of the process (its
// objects may still be in use).
void* LoadLibrarySymbol(const std::string& path, const std::string& symbol, std::string& error);

// True when the path names a regular file (links followed).
bool IsRegularFile(const std::string& path);

}  // namespace plat
