// Folders made where missing, as `mkdir -p` makes them, for the files the
// program writes into the user's folders (pictures, recordings).
#pragma once

#include <string>

// Makes `folder` and every folder above it where missing; false with one
// phrase in `why`. A link on the way that names nothing (a folder kept on a
// disk that is not mounted, say) is said as such, and nothing is made in
// its place; something there that is not a folder is "Not a directory".
bool MakeFolders(const std::string& folder, std::string* why);
