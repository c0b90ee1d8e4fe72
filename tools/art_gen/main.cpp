// Draws the game's pictures: every sprite name the scenes make plus the window's UI names.
//   art_gen --out assets/art          writes <name>.png for each
//   art_gen --check assets/art        exits 1 when a picture is missing
//   art_gen --sheet build/art_sheet.png   all pictures on one grid
// A name without a drawing is an error (exit 1, each listed), so a new sprite is never missed.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/art_gen/art_files.h"
#include "tools/art_gen/scene_names.h"

int main(int argc, char** argv) {
  CLI::App app{"Draws the game's pictures"};
  std::string out, check, sheet;
  app.add_option("--out", out, "folder to write the pictures into");
  app.add_option("--check", check, "folder whose pictures must all be there");
  app.add_option("--sheet", sheet, "PNG file for a contact sheet of all pictures");
  CLI11_PARSE(app, argc, argv);
  if (out.empty() && check.empty() && sheet.empty()) {
    std::fprintf(stderr, "%s", app.help().c_str());
    return 2;
  }

  const std::set<std::string> names = art_gen::NeededSprites();
  int status = 0;
  for (const std::string& name : art_gen::Undrawn(names)) {
    std::fprintf(stderr, "art_gen: no drawing for sprite \"%s\"\n", name.c_str());
    status = 1;
  }
  if (!out.empty() && !art_gen::WritePictures(out, names)) status = 1;
  if (!check.empty()) {
    for (const std::string& name : art_gen::MissingFiles(check, names)) {
      std::fprintf(stderr, "art_gen: missing %s/%s.png\n", check.c_str(), name.c_str());
      status = 1;
    }
  }
  if (!sheet.empty()) {
    const std::vector<std::uint8_t> png = art_gen::EncodePng(art_gen::ContactSheet(names));
    std::ofstream file(sheet, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!file) {
      std::fprintf(stderr, "art_gen: cannot write %s\n", sheet.c_str());
      status = 1;
    }
  }
  return status;
}
