#pragma once
// The game's one-shot sounds, synthesised by clip name: short, mono, the same samples every run.
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sfx_gen {

inline constexpr int kSampleRate = 44100;
inline constexpr float kMaxSeconds = 0.95f;

// The samples (-1..1) of the clip called `name`; none when there is no recipe for it.
std::optional<std::vector<float>> Synthesise(const std::string& name);
bool HasRecipe(const std::string& name);
// The names in `names` without a recipe.
std::vector<std::string> Unsynthesised(const std::set<std::string>& names);

}  // namespace sfx_gen
