/*
 * Builds short mono clips by adding layers of oscillator tones and filtered noise into one float
 * buffer. A name looked up in the recipe table runs a lambda that makes its own Sound, mixes its
 * layers in turn and ends with Done, which scales and fades the result. Layers reach the buffer
 * through a shared sample loop that cuts them off at the buffer's end, so they may overlap or run
 * past it. Noise starts from seeds written in the recipes, and no recipe keeps state between
 * calls.
 */
#include "tools/sfx_gen/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <numbers>

namespace sfx_gen {

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(kSampleRate);

enum class Wave { Sine, Triangle, Square, Saw };

// Phase counts cycles, not radians, and just its fractional part is used, so callers can let it
// grow. At phase 0 the sine gives 0, the triangle 1 and the saw -1; the envelope's attack hides
// such uneven starts.
float Oscillate(Wave w, float phase) {
  const float f = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return std::sin(kTau * f);
    case Wave::Triangle: return 4 * std::fabs(f - 0.5f) - 1;
    case Wave::Square: return f < 0.5f ? 0.7f : -0.7f;
    case Wave::Saw: return 2 * f - 1;
  }
  return 0;
}

// A repeatable white noise stream.
class Noise {
 public:
  // The multiplication spreads neighbouring seeds, such as the seed + i used by Crackle, far apart
  // in the state space.
  explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
  float Next() {
    state_ = state_ * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly: 0 to 16777215 divided by 2^23 gives 0 to just under
    // 2, so the result lies in -1 up to but not including 1.
    return static_cast<float>(state_ >> 8) / static_cast<float>(1 << 23) - 1;
  }

 private:
  std::uint32_t state_;
};

class Sound {
 public:
  // Starts as silence because layers are added with +=. Longer requests are cut to kMaxSeconds,
  // about 41895 samples.
  explicit Sound(float seconds) : s_(static_cast<std::size_t>(std::min(seconds, kMaxSeconds) * kRate), 0.0f) {}

  // A tone from `start` for `length` seconds, its pitch gliding exponentially from f0 to f1, with
  // a short attack and an exponential decay (`decay` seconds to fall to about a third).
  Sound& Tone(float start, float length, float f0, float f1, Wave w, float gain, float decay = 1e9f,
              float vibrato = 0, float vibratoRate = 6) {
    float phase = 0;
    ForEach(start, length, [&](float t, float& out) {
      // Runs from 0 to 1 over the layer, so the pitch moves by equal ratios in equal times: 1100
      // to 280 Hz passes about 555 Hz halfway. f0 and f1 must both be above zero for the ratio and
      // its power to make sense.
      const float k = t / length;
      const float f = f0 * std::pow(f1 / f0, k) * (1 + vibrato * std::sin(kTau * vibratoRate * t));
      // Phase is summed sample by sample because the pitch changes; working it out as f * t would
      // bend the glide and the vibrato away from the wanted frequency.
      phase += f / kRate;
      out += gain * Oscillate(w, phase) * Envelope(t, length, decay);
    });
    return *this;
  }

  // Noise through a one-pole low-pass whose cutoff glides from c0 to c1 Hz; `highPass` removes
  // the low end for a hiss.
  Sound& Hiss(float start, float length, float c0, float c1, float gain, float decay = 1e9f, std::uint32_t seed = 1,
              bool highPass = false) {
    Noise noise(seed);
    float low = 0;
    ForEach(start, length, [&](float t, float& out) {
      const float cutoff = c0 * std::pow(c1 / c0, t / length);
      // Converts the cutoff to the filter's step per sample: 5000 Hz gives about 0.51, 300 Hz
      // about 0.04, so a lower cutoff follows the noise more slowly.
      const float a = 1 - std::exp(-kTau * cutoff / kRate);
      const float n = noise.Next();
      low += a * (n - low);
      // What the low-pass misses, n - low, is the high part. The low part loses level in the
      // filter, hence the factor of 2.5.
      out += gain * (highPass ? n - low : low * 2.5f) * Envelope(t, length, decay);
    });
    return *this;
  }

  // Clicks at random moments, for crackle.
  Sound& Crackle(float start, float length, int count, float gain, std::uint32_t seed) {
    Noise noise(seed);
    for (int i = 0; i < count; ++i) {
      // Noise from -1 to 1 is mapped to 0 to 1, placing the click within the span. Each click
      // draws twice, time then loudness, so changing the order or number of draws changes the
      // whole pattern.
      const float at = start + length * (noise.Next() * 0.5f + 0.5f);
      const float g = gain * (0.4f + 0.6f * (noise.Next() * 0.5f + 0.5f));
      // A separate seed per click keeps them from being copies of one burst. A recipe's Crackle
      // thus uses the seeds from seed to seed + count - 1.
      Hiss(at, 0.012f, 6000, 2000, g, 0.004f, seed + static_cast<std::uint32_t>(i));
    }
    return *this;
  }

  // Peak-normalised to `peak`, with a few milliseconds of fade at both ends against clicks.
  std::vector<float> Done(float peak = 0.8f) {
    float top = 0;
    for (float v : s_) top = std::max(top, std::fabs(v));
    // A silent buffer gets a factor of 0 instead of a division by zero.
    const float k = top > 0 ? peak / top : 0;
    // 4 ms is 176 samples; the cap at half the clip keeps the two fades from overlapping.
    const std::size_t fade = std::min<std::size_t>(s_.size() / 2, static_cast<std::size_t>(0.004f * kRate));
    for (std::size_t i = 0; i < s_.size(); ++i) {
      float g = k;
      if (i < fade) g *= static_cast<float>(i) / static_cast<float>(fade);
      if (s_.size() - i <= fade) g *= static_cast<float>(s_.size() - i) / static_cast<float>(fade);
      s_[i] *= g;
    }
    // The buffer itself has been scaled and faded and a copy goes out, so call this once, after
    // the last layer; a second call would fade the ends again.
    return s_;
  }

 private:
  // Rises linearly to 1, decays exponentially, then is pulled linearly towards 0 at the end. The
  // quarter-length caps leave room for both ramps in short layers: a 0.012 s click gets 3 ms each
  // instead of 5 and 20. The default decay of 1e9 keeps the middle practically flat.
  static float Envelope(float t, float length, float decay) {
    const float attack = std::min(0.005f, length / 4);
    const float release = std::min(0.02f, length / 4);
    float e = t < attack ? t / attack : std::exp(-(t - attack) / decay);
    if (length - t < release) e *= (length - t) / release;
    return e;
  }

  // Calls f with the time since the layer's start, not the clip's, and a reference to the sample
  // to add to. A negative start is moved to 0, and a layer starting beyond the buffer adds
  // nothing.
  template <class F>
  void ForEach(float start, float length, F f) {
    const auto first = static_cast<std::size_t>(std::max(0.0f, start) * kRate);
    const auto count = static_cast<std::size_t>(length * kRate);
    for (std::size_t i = 0; i < count && first + i < s_.size(); ++i) f(static_cast<float>(i) / kRate, s_[first + i]);
  }

  std::vector<float> s_;
};

// Twelve steps double the frequency: Note(3) is about 523 Hz and Note(15) about 1047 Hz.
float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// A bell: inharmonic partials ringing down.
Sound& Bell(Sound& s, float start, float f, float gain, float decay) {
  const float partials[][2] = {{1, 1}, {2.76f, 0.5f}, {5.4f, 0.25f}, {8.93f, 0.12f}};
  // Higher partials die sooner: with decay 0.35 the lowest gets 0.525 s and the highest about 0.06
  // s. The length needs start below 0.9. Keep f under about 2469 Hz, or the top partial passes
  // half the sample rate and folds back down.
  for (auto [ratio, g] : partials) s.Tone(start, 0.9f - start, f * ratio, f * ratio, Wave::Sine, gain * g, decay / ratio * 1.5f);
  return s;
}

using Recipe = std::function<std::vector<float>()>;

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. Building it synthesises nothing; each lambda does its work when called. Chained recipes
// use a temporary Sound, which is fine because Done returns the samples by value.
const std::map<std::string, Recipe>& Recipes() {
  static const std::map<std::string, Recipe> recipes = {
      // A bubble popping: a bright puff of noise over a quick pitch drop.
      {"Pop", [] { return Sound(0.16f).Hiss(0, 0.06f, 5000, 1200, 0.6f, 0.015f, 3).Tone(0, 0.12f, 1100, 280, Wave::Sine, 0.8f, 0.03f).Done(); }},
      {"MetalPop", [] {
         Sound s(0.45f);
         s.Hiss(0, 0.03f, 8000, 3000, 0.5f, 0.008f, 5);
         return Bell(s, 0, 1250, 0.7f, 0.12f).Done();
       }},
      {"SpikePop", [] {
         return Sound(0.2f).Hiss(0, 0.05f, 9000, 4000, 0.5f, 0.01f, 7, true).Tone(0, 0.15f, 1800, 500, Wave::Square, 0.4f, 0.03f).Done();
       }},
      // A rubber boing: a rising tone with a wobble.
      {"Bounce", [] { return Sound(0.28f).Tone(0, 0.26f, 260, 620, Wave::Sine, 0.8f, 0.12f, 0.06f, 18).Done(); }},
      {"BounceHit", [] { return Sound(0.2f).Tone(0, 0.18f, 190, 80, Wave::Sine, 0.9f, 0.05f).Hiss(0, 0.03f, 3000, 800, 0.4f, 0.01f, 9).Done(); }},
      // A whoosh: noise whose brightness rises and falls.
      {"Swap", [] { return Sound(0.38f).Hiss(0, 0.18f, 300, 3500, 0.7f, 1e9f, 11).Hiss(0.18f, 0.18f, 3500, 300, 0.7f, 0.08f, 12).Done(); }},
      // Two rising tones: "ready", then a higher "go".
      {"ReadyGo", [] {
         return Sound(0.7f).Tone(0, 0.2f, Note(3), Note(4), Wave::Triangle, 0.6f, 0.15f)
             .Tone(0.28f, 0.4f, Note(10), Note(15), Wave::Triangle, 0.7f, 0.25f)
             .Tone(0.28f, 0.4f, Note(22), Note(27), Wave::Sine, 0.15f, 0.2f)
             .Done();
       }},
      {"LanternTap", [] {
         Sound s(0.9f);
         return Bell(s, 0, 1320, 0.7f, 0.35f).Done(0.7f);
       }},
      // A happy jingle: a major arpeggio up to the octave.
      {"ParentHappy", [] {
         Sound s(0.9f);
         const int notes[] = {3, 7, 10, 15};
         for (int i = 0; i < 4; ++i) {
           const float at = 0.11f * static_cast<float>(i);
           // Notes enter 0.11 s apart and all ring on to 0.9 s, so they pile up into a chord.
           s.Tone(at, 0.9f - at, Note(notes[i]), Note(notes[i]), Wave::Triangle, 0.5f, 0.18f);
           s.Tone(at, 0.9f - at, Note(notes[i] + 12), Note(notes[i] + 12), Wave::Sine, 0.12f, 0.12f);
         }
         return s.Done();
       }},
      // Falling tones: the level is lost.
      {"Failed1", [] {
         Sound s(0.92f);
         const int notes[] = {-2, -5, -9};
         for (int i = 0; i < 3; ++i) {
           const float at = 0.22f * static_cast<float>(i);
           const float len = i == 2 ? 0.46f : 0.22f;
           // The last note starts at 0.44 s, lasts twice as long and sags from about 262 to 246 Hz
           // with a 1% wobble.
           s.Tone(at, len, Note(notes[i]), Note(notes[i]) * (i == 2 ? 0.94f : 1.0f), Wave::Square, 0.35f, 0.3f, i == 2 ? 0.01f : 0);
         }
         return s.Done();
       }},
      // "Ha-ha-ha-ha": buzzy syllables falling in pitch.
      {"VillainLaugh", [] {
         Sound s(0.9f);
         for (int i = 0; i < 5; ++i) {
           const float at = 0.16f * static_cast<float>(i);
           // Gives 210, 192, 174, 156 and 138 Hz; 0.12 s syllables every 0.16 s leave a 0.04 s
           // gap.
           const float f = 210 - 18 * static_cast<float>(i);
           s.Tone(at, 0.12f, f * 1.1f, f, Wave::Saw, 0.5f, 0.06f);
           s.Tone(at, 0.12f, f * 3.3f, f * 3, Wave::Sine, 0.2f, 0.05f);
           s.Hiss(at, 0.05f, 2500, 900, 0.15f, 0.02f, 20 + static_cast<std::uint32_t>(i));
         }
         return s.Done();
       }},
      {"VillainHit", [] { return Sound(0.4f).Tone(0, 0.35f, 170, 60, Wave::Square, 0.6f, 0.1f).Hiss(0, 0.1f, 4000, 600, 0.5f, 0.03f, 31).Done(); }},
      // A wavering "waah" that sinks.
      {"Cry", [] {
         return Sound(0.9f).Tone(0, 0.85f, 720, 430, Wave::Triangle, 0.6f, 0.6f, 0.04f, 7).Tone(0, 0.85f, 1440, 860, Wave::Sine, 0.15f, 0.5f, 0.04f, 7).Done();
       }},
      {"Bomb", [] { return Sound(0.8f).Hiss(0, 0.75f, 1800, 150, 0.9f, 0.18f, 41).Tone(0, 0.6f, 90, 35, Wave::Sine, 0.8f, 0.2f).Done(0.9f); }},
      // A whistle climbing into the air.
      {"FireworksShoot", [] {
         return Sound(0.55f).Tone(0, 0.5f, 700, 2200, Wave::Sine, 0.45f, 0.5f, 0.01f, 30).Hiss(0, 0.5f, 1500, 5000, 0.3f, 0.3f, 51, true).Done(0.7f);
       }},
      {"FireworksBurst", [] {
         Sound s(0.8f);
         s.Hiss(0, 0.3f, 3000, 400, 0.8f, 0.08f, 61).Tone(0, 0.2f, 120, 50, Wave::Sine, 0.6f, 0.06f);
         return s.Crackle(0.08f, 0.65f, 26, 0.5f, 62).Done();
       }},
      {"SpikeHit", [] {
         Sound s(0.35f);
         s.Hiss(0, 0.04f, 9000, 5000, 0.6f, 0.01f, 71, true);
         return Bell(s, 0, 2100, 0.4f, 0.06f).Done();
       }},
      // A sinister minor fall with a tremolo.
      {"DeathActive", [] {
         return Sound(0.8f).Tone(0, 0.75f, Note(-10), Note(-14), Wave::Saw, 0.3f, 0.5f, 0.015f, 9)
             .Tone(0, 0.75f, Note(-7), Note(-11), Wave::Sine, 0.35f, 0.5f, 0.02f, 9)
             .Done(0.7f);
       }},
      {"DeathHit", [] { return Sound(0.5f).Tone(0, 0.45f, 110, 55, Wave::Saw, 0.5f, 0.12f).Tone(0, 0.45f, 117, 58, Wave::Saw, 0.5f, 0.12f).Hiss(0, 0.08f, 2000, 300, 0.4f, 0.03f, 81).Done(); }},
      // The dragon: a growl, then its breath of fire.
      {"Dragon1", [] { return Sound(0.75f).Tone(0, 0.7f, 95, 70, Wave::Saw, 0.5f, 0.4f, 0.05f, 23).Hiss(0, 0.7f, 600, 300, 0.5f, 0.4f, 91).Done(); }},
      {"Dragon2", [] {
         Sound s(0.7f);
         s.Hiss(0, 0.65f, 400, 2500, 0.8f, 0.35f, 92);
         return s.Crackle(0.1f, 0.5f, 14, 0.3f, 93).Done();
       }},
      {"Fire", [] {
         Sound s(0.55f);
         s.Hiss(0, 0.5f, 800, 3000, 0.6f, 0.2f, 101).Tone(0, 0.2f, 300, 120, Wave::Sine, 0.3f, 0.06f);
         return s.Crackle(0.05f, 0.45f, 12, 0.35f, 102).Done();
       }},
      // A splash with a few bubbly blips.
      {"Water", [] {
         Sound s(0.6f);
         s.Hiss(0, 0.3f, 2500, 500, 0.6f, 0.08f, 111);
         const float blips[][2] = {{0.08f, 700}, {0.16f, 950}, {0.25f, 820}, {0.33f, 1100}};
         // Each blip rises to 1.8 times its pitch, the first from 700 to 1260 Hz.
         for (auto [at, f] : blips) s.Tone(at, 0.07f, f, f * 1.8f, Wave::Sine, 0.35f, 0.03f);
         return s.Done();
       }},
      // A bright chord shimmering upwards.
      {"Sun", [] {
         Sound s(0.7f);
         // Four notes an octave above the listed ones glide up two semitones together, keeping the
         // chord's shape.
         for (int n : {3, 7, 10, 15}) s.Tone(0, 0.65f, Note(n + 12), Note(n + 14), Wave::Sine, 0.25f, 0.3f, 0.01f, 11);
         return s.Hiss(0, 0.4f, 5000, 9000, 0.15f, 0.15f, 121, true).Done(0.7f);
       }},
      // Leaves rustling and a plucked rise.
      {"Vine", [] {
         Sound s(0.5f);
         s.Hiss(0, 0.35f, 2500, 5000, 0.4f, 0.12f, 131, true);
         return s.Tone(0.02f, 0.3f, Note(-2), Note(5), Wave::Triangle, 0.5f, 0.1f).Done();
       }},
  };
  return recipes;
}

}  // namespace

std::optional<std::vector<float>> Synthesise(const std::string& name) {
  const auto it = Recipes().find(name);
  if (it == Recipes().end()) return std::nullopt;
  // Nothing is cached: each call renders the clip afresh.
  return it->second();
}

bool HasRecipe(const std::string& name) { return Recipes().count(name) > 0; }

// The result comes out sorted and without duplicates, as the set is walked in order.
std::vector<std::string> Unsynthesised(const std::set<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& n : names)
    if (!HasRecipe(n)) out.push_back(n);
  return out;
}

}  // namespace sfx_gen
