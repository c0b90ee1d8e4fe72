#pragma once
// The pictures as files: PNG encoding, writing a folder, finding what a folder lacks, and the
// contact sheet of every picture for a look at them together.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tools/art_gen/drawings.h"

namespace art_gen {

// The PNG bytes of a picture; the same picture gives the same bytes.
std::vector<std::uint8_t> EncodePng(const Picture& picture);

// Draws and writes `<dir>/<name>.png` for every name. False, with each failure logged to
// stderr, when a name has no drawing or a file cannot be written; the others are still written.
bool WritePictures(const std::string& dir, const std::set<std::string>& names);

// The names whose `<dir>/<name>.png` is missing.
std::vector<std::string> MissingFiles(const std::string& dir, const std::set<std::string>& names,
                                      const std::string& extension = ".png");

// Every drawable name's picture on a grid of square cells, each scaled to fit its cell.
Picture ContactSheet(const std::set<std::string>& names, int cell = 128, int columns = 10);

}  // namespace art_gen
