/*
 * Implements the blocks that test an input against a stored value and pass the outcome to their
 * event. Each comparison first asks the work switch and raises nothing while it is off. Object
 * links are tested by identity, colours and texts by value, and the negated branches log their
 * warning before they raise.
 */
#include "toolkit/logic/compare.h"

#include "engine/log.h"
#include "engine/platform/texture.h"
#include "engine/scene.h"

namespace rEri::ToolCompare {
namespace {

void WarnSimplify(const engine::Object* self) { engine::Debug::LogWarning(detail::ObjectName(self) + ":Simplify", self); }

// Ref equality: absent links (none or destroyed) are equal to each other.
template <class T>
bool SameObject(const engine::Ref<T>& value, T* o) {
  return value == engine::Ref<T>(o);
}

}  // namespace

void CompareBool::Compare(bool b) {
  if (!CanWork()) return;
  if (b == value) onEqual.Invoke();
}

void CompareColor::Left(engine::Color c) {
  left = c;
  // Setting a side stores it even when the work switch is off; just the comparison is held back.
  if (onChange) Compare();
}
void CompareColor::Right(engine::Color c) {
  right = c;
  if (onChange) Compare();
}
void CompareColor::Compare() {
  if (!CanWork()) return;
  const bool equal = left == right;
  if (isEqual) {
    onCompare.Invoke(equal);
    return;
  }
  // The flag starts cleared for colours, so a block left at its defaults comes here: equal colours
  // warn and give false.
  WarnSimplify(this);
  onCompare.Invoke(!equal);
}
void CompareColor::Compare(engine::Color c) {
  Right(c);
  Compare();
}

void CompareGameObject::Compare(engine::GameObject* o) {
  if (CanWork()) onCompare.Invoke(SameObject(value, o));
}
void CompareTexture::Compare(engine::Texture* o) {
  if (CanWork()) onCompare.Invoke(SameObject(value, o));
}
void CompareTransform::Compare(engine::Transform* o) {
  if (CanWork()) onCompare.Invoke(SameObject(value, o));
}

void CompareNull::Compare(const engine::Object* o) {
  if (!CanWork()) return;
  // The null test must come first, since IsAlive is called through the pointer.
  const bool exists = o && o->IsAlive();
  if (isNull) {
    onCompare.Invoke(!exists);
    return;
  }
  WarnSimplify(this);
  onCompare.Invoke(exists);
}

void CompareString::Compare(const std::optional<std::string>& s) {
  if (!CanWork()) return;
  if (!isEqual) {
    // The negated form yields false for every input, kept so scene data wired to it acts alike.
    WarnSimplify(this);
    onCompare.Invoke(false);
    return;
  }
  onCompare.Invoke(s == value);
}

}  // namespace rEri::ToolCompare
