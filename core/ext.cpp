/*
 * Implements the non-template helpers: failure reports, digests, placeholder filling, texture
 * read-back, transform placement and text hashes. They keep no state of their own, but the texture
 * copies switch the engine's active render target and put it back. Scene and texture helpers first
 * pass their objects through Missing, so null and destroyed objects take the same early exit.
 * Reports flow from formatting to Report, with ReportFailure as the fallback when the text cannot
 * be built.
 */
#include "core/ext.h"

#include <cstring>

#include "engine/platform/crypto.h"
#include "engine/platform/device.h"
#include "engine/log.h"
#include "engine/platform/texture.h"

namespace rEri {

// ---------------------------------------------------------------------------------------------
// yDebug

std::string yDebug::FormatText(std::string_view format, std::span<const engine::text::Arg> args) {
  std::string out;
  if (!engine::text::TryFormat(format, args, out)) return std::string(format);
  return out;
}

// The message goes in as an argument, not as the format, so braces inside it are printed as they
// are.
std::string yDebug::TextOf(const engine::text::Arg& arg) { return engine::text::Format("{0}", std::span(&arg, 1)); }

void yDebug::LogExceptionFormat(const engine::Object* context, std::string_view format,
                                std::span<const engine::text::Arg> args) noexcept {
  try {
    Report(FormatText(format, args), context);
  } catch (...) {
    ReportFailure(context);
  }
}

void yDebug::Report(const std::string& text, const engine::Object* context) noexcept {
  try {
    // The text travels in an exception value that is logged, not thrown.
    engine::Debug::LogException(engine::Exception{"Exception", text}, context);
  } catch (...) {
  }
}

// Only an allocation can fail on the way to a report; say so rather than nothing.
void yDebug::ReportFailure(const engine::Object* context) noexcept {
  try {
    // The fixed text needs no formatting, so the step that has just failed is not repeated.
    engine::Debug::LogException(engine::Exception{"Exception", "yDebug: the report could not be made"}, context);
  } catch (...) {
  }
}

// ---------------------------------------------------------------------------------------------
// ExtHash

std::string ExtHash::ToStringx2(std::span<const std::uint8_t> input) { return engine::crypto::ToHexLower(input); }

// The 32 digest bytes become 64 hex characters.
std::string ExtHash::HashSHA256(std::span<const std::uint8_t> input) {
  const auto d = engine::crypto::Sha256(input);
  return ToStringx2(d);
}

std::string ExtHash::HashSHA256UTF8(std::string_view value) {
  return HashSHA256(std::span(reinterpret_cast<const std::uint8_t*>(value.data()), value.size()));
}

// Characters outside ASCII collapse to "?", so "é" and "è" share a digest here but not in the
// UTF-8 form. Pure ASCII text gives the same digest in both.
std::string ExtHash::HashSHA256ASCII(std::string_view value) { return HashSHA256(ExtString::GetASCIIBytes(value)); }

// The 16 digest bytes become 32 hex characters.
std::string ExtHash::HashMD5(std::span<const std::uint8_t> input) {
  const auto d = engine::crypto::Md5(input);
  return ToStringx2(d);
}

std::string ExtHash::HashMD5UTF8(std::string_view value) {
  return HashMD5(std::span(reinterpret_cast<const std::uint8_t*>(value.data()), value.size()));
}

std::string ExtHash::HashMD5ASCII(std::string_view value) { return HashMD5(ExtString::GetASCIIBytes(value)); }

// ---------------------------------------------------------------------------------------------
// ExtString

namespace {
// Makes one pass from left to right and collects the result in `out`, so inserted text is not
// searched again and a `to` that contains `from` cannot loop.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // An empty pattern matches everywhere without moving `start`, and the loop would not end.
  if (from.empty()) return;
  std::string out;
  std::size_t start = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
    out.append(text, start, at - start);
    out.append(to);
    start = at + from.size();
  }
  // `from` is not empty, so a match always moves `start` above 0.
  if (start == 0) return;  // nothing found
  out.append(text, start, std::string::npos);
  text = std::move(out);
}
}  // namespace

// With "{ 0 } of {1}" and the arguments "3" and "5", the text becomes "{0} of {1}", then "3 of
// {1}", then "3 of 5". Each argument is a new pass over the whole text, so an argument that itself
// contains "{1}" has it filled by the next pass.
std::string ExtString::FormatSafe(std::string_view value, const std::vector<std::string>& args) {
  std::string text(value);
  // One space is taken per brace: "{  0}" becomes "{ 0}" and is then no placeholder. Braces in
  // ordinary text lose their inner space too.
  ReplaceAll(text, "{ ", "{");
  ReplaceAll(text, " }", "}");
  std::string placeholder;
  for (std::size_t i = 0; i < args.size(); ++i) {
    placeholder.assign(1, '{');
    placeholder += std::to_string(i);
    placeholder += '}';
    ReplaceAll(text, placeholder, args[i]);
  }
  return text;
}

std::vector<std::uint8_t> ExtString::GetASCIIBytes(std::string_view value) { return engine::text::AsciiBytes(value); }

// ---------------------------------------------------------------------------------------------
// ExtTexture2D, ExtRenderTexture

namespace {
// A destroyed object can still be in memory, so the pointer test alone is not enough.
bool Missing(const engine::Object* o) { return !o || !o->IsAlive(); }
}  // namespace

engine::Texture2D* ExtTexture2D::Uncompress(const engine::Texture* value) {
  if (Missing(value)) {
    yDebug::LogExceptionFormat("ExtTexture2D:Uncompress:null");
    return nullptr;
  }
  const int w = value->width(), h = value->height();
  // Remembered before the blit, which makes its target active: the caller's target comes back.
  engine::RenderTexture* previous = engine::RenderTexture::active();
  auto* result = engine::New<engine::Texture2D>(w, h, engine::TextureFormat::RGBA32, true);
  engine::RenderTexture* tmp = engine::RenderTexture::GetTemporary(w, h, 0);
  engine::Graphics::Blit(value, tmp);
  // ReadPixels names no source: it reads the active target, so tmp must be active before the call.
  engine::RenderTexture::active(tmp);
  result->ReadPixels(engine::Rect(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)), 0, 0);
  result->Apply();
  // The old target returns before tmp is released, so a released texture is not left active.
  engine::RenderTexture::active(previous);
  engine::RenderTexture::ReleaseTemporary(tmp);
  return result;
}

std::vector<std::uint8_t> ExtTexture2D::yEncodeToPNG(const engine::Texture* value) {
  if (Missing(value)) {
    yDebug::LogExceptionFormat("ExtTexture2D:yEncodeToPNG:null");
    return {};
  }
  engine::Texture2D* copy = Uncompress(value);
  if (!copy) return {};
  std::vector<std::uint8_t> png = copy->EncodeToPNG();
  // Nobody else holds the copy, so it can go at once instead of waiting for the end of the frame.
  engine::DestroyImmediate(copy);  // the copy exists only for the encoding
  return png;
}

engine::Texture2D* ExtRenderTexture::ToTexture2D(engine::RenderTexture* renderTexture) {
  if (Missing(renderTexture)) {
    yDebug::LogExceptionFormat("ExtRenderTexture:ToTexture2D:null");
    return nullptr;
  }
  engine::RenderTexture* previous = engine::RenderTexture::active();
  // The source is already a render target, so it is read directly, without the blit and temporary
  // that Uncompress needs.
  engine::RenderTexture::active(renderTexture);
  const int w = renderTexture->width(), h = renderTexture->height();
  auto* result = engine::New<engine::Texture2D>(w, h, engine::TextureFormat::ARGB32, true);
  result->ReadPixels(engine::Rect(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)), 0, 0);
  // Compression works on the pixels just read, so it has to follow ReadPixels.
  result->Compress(true);
  result->Apply(true);
  engine::RenderTexture::active(previous);
  return result;
}

// ---------------------------------------------------------------------------------------------
// ExtScreen, ExtTransform, ExtGameObject, ExtObject

float ExtScreen::HeightInc() { return static_cast<float>(engine::Screen::height()) / engine::Screen::dpi(); }
// Pixels over dots per inch give inches: 1080 pixels at 480 dpi are 2.25.
float ExtScreen::WidthInc() { return static_cast<float>(engine::Screen::width()) / engine::Screen::dpi(); }

// Works on local values, so the transform lands on its parent's origin, not the world's.
void ExtTransform::ResetTransform(engine::Transform* trans, bool resetScale) {
  if (Missing(trans)) return;
  trans->localPosition(engine::Vector3::zero);
  trans->localEulerAngles(engine::Vector3::zero);
  if (resetScale) trans->localScale(engine::Vector3::one);
}

void ExtTransform::SetTransform(engine::Transform* trans, const engine::Transform* to, bool resetScale) {
  if (Missing(trans) || Missing(to)) return;
  // Position and rotation are copied in world space, so the two transforms may have different
  // parents.
  trans->position(to->position());
  trans->eulerAngles(to->eulerAngles());
  if (resetScale) trans->localScale(to->lossyScale());
}

void ExtTransform::Lerp(engine::Transform* trans, const engine::Transform* from, const engine::Transform* to, float t,
                        bool scale) {
  if (Missing(trans) || Missing(from) || Missing(to)) return;
  // Read everything first: `from` may be `trans` itself.
  const engine::Vector3 p = engine::Vector3::LerpUnclamped(from->position(), to->position(), t);
  const engine::Quaternion r = engine::Quaternion::LerpUnclamped(from->rotation(), to->rotation(), t);
  // Scale uses the clamped form while position and rotation may overshoot: at t = 1.5, a move from
  // x = 0 to 10 reaches 15, but the scale stops at that of `to`.
  const engine::Vector3 s = engine::Vector3::Lerp(from->lossyScale(), to->lossyScale(), t);
  trans->SetPositionAndRotation(p, r);
  if (scale) trans->localScale(s);
}

// The start is the current placement, so repeated calls cover a share of what remains: with t =
// 0.5 towards x = 10, x goes from 0 to 5, then 7.5.
void ExtTransform::LerpTo(engine::Transform* trans, const engine::Transform* to, float t, bool scale) {
  Lerp(trans, trans, to, t, scale);
}

void ExtTransform::SlerpTo(engine::Transform* trans, const engine::Transform* to, float t, bool scale) {
  if (Missing(trans) || Missing(to)) return;
  // The position swings on an arc around the world origin instead of a straight line: halfway from
  // (1,0,0) to (0,1,0) is about (0.71,0.71,0), not (0.5,0.5,0).
  const engine::Vector3 p = engine::Vector3::SlerpUnclamped(trans->position(), to->position(), t);
  const engine::Quaternion r = engine::Quaternion::SlerpUnclamped(trans->rotation(), to->rotation(), t);
  const engine::Vector3 s = engine::Vector3::Lerp(trans->lossyScale(), to->lossyScale(), t);
  trans->SetPositionAndRotation(p, r);
  if (scale) trans->localScale(s);
}

void ExtTransform::DestroyChildren(engine::Transform* trans) {
  if (Missing(trans)) return;
  // Destroy takes effect at the end of the frame, so the count and the indices hold through the
  // loop. Immediate destruction would shift the children and skip some.
  const int count = trans->childCount();
  for (int i = 0; i < count; ++i)
    if (engine::Transform* child = trans->GetChild(i)) engine::Destroy(child->gameObject());
}

void ExtGameObject::ToggleActive(engine::GameObject* gameObject) {
  if (Missing(gameObject)) return;
  // Flips the object's own flag, so below an inactive parent it changes although the object stays
  // hidden.
  gameObject->SetActive(!gameObject->activeSelf());
}

int ExtObject::yHashCode(const engine::Object* value) { return Missing(value) ? 0 : value->GetInstanceID(); }

// Null gives 0, but an empty text gives the hash's start value, -2128831035 as an int.
int ExtObject::yHashCode(const char* value) { return value ? yHashCode(std::string_view(value)) : 0; }

int ExtObject::yHashCode(std::string_view value) {
  std::uint32_t h = 2166136261u;
  // Bytes are read unsigned, so those above 127 hash alike whether or not the platform's char is
  // signed. The multiplication wraps modulo 2^32, which is defined for unsigned values.
  for (unsigned char c : value) {
    h ^= c;
    h *= 16777619u;
  }
  int out;
  // Copies the bit pattern, so hashes from 2^31 upwards come out negative.
  std::memcpy(&out, &h, sizeof out);
  return out;
}

}  // namespace rEri
