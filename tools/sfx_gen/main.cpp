// Synthesises the game's sounds: one WAV for every AudioClip name the scenes make.
//   sfx_gen --out assets/sounds       writes <name>.wav for each
//   sfx_gen --check assets/sounds     exits 1 when a sound is missing
// A clip without a recipe is an error (exit 1, each listed), so a new clip is never missed.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/art_gen/art_files.h"
#include "tools/art_gen/scene_names.h"
#include "tools/sfx_gen/synth.h"
#include "tools/sfx_gen/wav.h"

int main(int argc, char** argv) {
  CLI::App app{"Synthesises the game's sounds"};
  std::string out, check;
  app.add_option("--out", out, "folder to write the sounds into");
  app.add_option("--check", check, "folder whose sounds must all be there");
  CLI11_PARSE(app, argc, argv);
  if (out.empty() && check.empty()) {
    std::fprintf(stderr, "%s", app.help().c_str());
    return 2;
  }

  const std::set<std::string> names = art_gen::CollectSceneNames().clips;
  int status = 0;
  for (const std::string& name : sfx_gen::Unsynthesised(names)) {
    std::fprintf(stderr, "sfx_gen: no recipe for clip \"%s\"\n", name.c_str());
    status = 1;
  }
  if (!out.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    for (const std::string& name : names) {
      const auto samples = sfx_gen::Synthesise(name);
      if (!samples) continue;
      const std::vector<std::uint8_t> wav = sfx_gen::EncodeWav(*samples, sfx_gen::kSampleRate);
      const std::string path = out + "/" + name + ".wav";
      std::ofstream file(path, std::ios::binary | std::ios::trunc);
      file.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
      if (!file) {
        std::fprintf(stderr, "sfx_gen: cannot write %s\n", path.c_str());
        status = 1;
      }
    }
  }
  if (!check.empty()) {
    for (const std::string& name : art_gen::MissingFiles(check, names, ".wav")) {
      std::fprintf(stderr, "sfx_gen: missing %s/%s.wav\n", check.c_str(), name.c_str());
      status = 1;
    }
  }
  return status;
}
