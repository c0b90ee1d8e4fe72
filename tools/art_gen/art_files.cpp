/*
 * Turns named drawings into PNG files or into one combined sheet. Both paths get their pixels from
 * Draw, which yields nothing for an unknown name: WritePictures reports that as a failure, while
 * ContactSheet leaves the picture out. Names come in a std::set, so files, reports and sheet cells
 * follow sorted order.
 */
#include "tools/art_gen/art_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <stb_image_write.h>

namespace art_gen {

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
  std::vector<std::uint8_t> out;
  // The encoder may hand over its output in several pieces, so each is appended. The lambda
  // captures nothing because it must convert to a plain function pointer; the vector arrives
  // through `context`.
  auto append = [](void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), p, p + size);
  };
  stbi_write_png_compression_level = 9;
  if (!stbi_write_png_to_func(append, &out, picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4))
    out.clear();
  return out;
}

bool WritePictures(const std::string& dir, const std::set<std::string>& names) {
  std::error_code ec;
  // The error code overload keeps this from throwing; a folder that could not be made shows up
  // below as a failed write.
  std::filesystem::create_directories(dir, ec);
  bool ok = true;
  for (const std::string& name : names) {
    const auto picture = Draw(name);
    if (!picture) {
      std::fprintf(stderr, "art_gen: no drawing for \"%s\"\n", name.c_str());
      ok = false;
      continue;
    }
    const std::vector<std::uint8_t> png = EncodePng(*picture);
    const std::string path = dir + "/" + name + ".png";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A failed open leaves the stream failed, so one test covers opening and writing. Empty PNG
    // data needs its own test, as writing zero bytes succeeds.
    if (png.empty() || !file) {
      std::fprintf(stderr, "art_gen: cannot write %s\n", path.c_str());
      ok = false;
    }
  }
  return ok;
}

std::vector<std::string> MissingFiles(const std::string& dir, const std::set<std::string>& names,
                                      const std::string& extension) {
  std::vector<std::string> missing;
  std::error_code ec;
  for (const std::string& name : names)
    if (!std::filesystem::is_regular_file(dir + "/" + name + extension, ec)) missing.push_back(name);
  return missing;
}

Picture ContactSheet(const std::set<std::string>& names, int cell, int columns) {
  std::vector<Picture> pictures;
  for (const std::string& name : names)
    if (auto p = Draw(name)) pictures.push_back(std::move(*p));
  // Division rounded up: 23 pictures in 10 columns give (23 + 9) / 10 = 3 rows.
  const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
  Picture sheet{columns * cell, std::max(1, rows) * cell, {}};
  sheet.rgba.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 4, 0);
  // A light and a darker checker square per cell show transparency and the cell's bounds.
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x) {
      const bool dark = ((x / cell) + (y / cell)) % 2 == 1;
      std::uint8_t* o = &sheet.rgba[(static_cast<std::size_t>(y) * sheet.width + x) * 4];
      o[0] = o[1] = o[2] = dark ? 150 : 185;
      o[3] = 255;
    }
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const Picture& p = pictures[i];
    const int cx = static_cast<int>(i) % columns * cell, cy = static_cast<int>(i) / columns * cell;
    // Pictures shrink but never grow, with two pixels free on each side: a 256 pixel picture in a
    // 128 cell gets 124 / 256, about 0.48.
    const float scale = std::min(1.0f, static_cast<float>(cell - 4) / static_cast<float>(std::max(p.width, p.height)));
    const int w = std::max(1, static_cast<int>(static_cast<float>(p.width) * scale));
    const int h = std::max(1, static_cast<int>(static_cast<float>(p.height) * scale));
    const int ox = cx + (cell - w) / 2, oy = cy + (cell - h) / 2;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int sx = std::min(p.width - 1, static_cast<int>(static_cast<float>(x) / scale));
        const int sy = std::min(p.height - 1, static_cast<int>(static_cast<float>(y) / scale));
        const std::uint8_t* s = &p.rgba[(static_cast<std::size_t>(sy) * p.width + sx) * 4];
        std::uint8_t* o = &sheet.rgba[(static_cast<std::size_t>(oy + y) * sheet.width + ox + x) * 4];
        const int a = s[3];
        // Blends straight alpha over the checker, whose own alpha stays 255.
        for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>((s[c] * a + o[c] * (255 - a)) / 255);
      }
  }
  return sheet;
}

}  // namespace art_gen
