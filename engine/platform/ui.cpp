/*
 * Keeps the state of UI elements within their rules and turns mouse and touch input into button
 * clicks. Setters that raise an event store the new value first and stay silent when nothing
 * changes. Buttons enter one shared PointerState as they are enabled; the first adds an
 * Input-phase hook that runs Step, and the last one disabled removes it. Step hands a new press to
 * Press, which captures the button under the pointer, and the end of that press to Release, which
 * clicks only if the same button is still there.
 */
#include "engine/platform/ui.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/platform/camera.h"
#include "engine/platform/rect_transform.h"

namespace engine {

void Image::fillAmount(float value) {
  // std::clamp would pass NaN through, since its comparisons with NaN are false.
  if (std::isnan(value)) return;
  fillAmount_ = std::clamp(value, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
  const Sprite* s = sprite.get();
  GameObject* go = gameObject();
  if (!s || !go) return;
  RectTransform* rect = go->GetComponent<RectTransform>();
  if (!rect) rect = go->AddComponent<RectTransform>();
  const float ppu = s->pixelsPerUnit();
  // Pixels divided by pixels per unit give units: a width of 200 at 100 per unit becomes 2.
  rect->SetSizeWithCurrentAnchors(RectAxis::Horizontal, s->rect().width / ppu);
  rect->SetSizeWithCurrentAnchors(RectAxis::Vertical, s->rect().height / ppu);
}

void CanvasGroup::alpha(float value) {
  if (std::isnan(value)) return;
  alpha_ = std::clamp(value, 0.0f, 1.0f);
}

// Walks from the object up to the root, so two nested groups at 0.5 give 0.25; with no enabled
// group the result is 1.
float CanvasGroup::AlphaAt(const GameObject& go) {
  float a = 1;
  for (const Transform* t = go.transform(); t; t = t->parent())
    for (Component* c : t->gameObject()->components())
      if (auto* g = dynamic_cast<CanvasGroup*>(c); g && g->enabled()) a *= g->alpha_;
  return a;
}

float Slider::Fit(float v) const {
  // std::clamp needs lo <= hi, so the limits are ordered here; minValue may then exceed maxValue
  // while the two are set one after the other.
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  return whole_ ? std::round(v) : v;
}

void Slider::Apply(float v) {
  if (v == value_) return;
  value_ = v;
  onValueChanged.Invoke(value_);
}

void Slider::minValue(float v) {
  if (std::isnan(v)) return;
  min_ = v;
  // The current value may now lie outside the limits: with a maximum of 1, a value of 0.2 and a
  // new minimum of 0.5, it moves to 0.5 and raises the event.
  Apply(Fit(value_));
}

void Slider::maxValue(float v) {
  if (std::isnan(v)) return;
  max_ = v;
  Apply(Fit(value_));
}

void Slider::wholeNumbers(bool v) {
  whole_ = v;
  Apply(Fit(value_));
}

void Slider::value(float v) {
  if (std::isnan(v)) return;
  Apply(Fit(v));
}

void Toggle::isOn(bool v) {
  if (v == on_) return;
  on_ = v;
  onValueChanged.Invoke(on_);
}

void Toggle::Press() {
  if (interactable && isActiveAndEnabled()) isOn(!on_);
}

int Dropdown::Fit(int v) const {
  // Without options the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  if (options_.empty()) return 0;
  return std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  options_.insert(options_.end(), texts.begin(), texts.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::value(int v) {
  // Fitting comes before comparing, so an index past the end raises nothing when the last option
  // is already chosen.
  v = Fit(v);
  if (v == value_) return;
  value_ = v;
  RefreshShownValue();
  onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int v) {
  value_ = Fit(v);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (Text* caption = captionText.get())
    caption->text = options_.empty() ? std::string() : options_[static_cast<std::size_t>(value_)];
}

namespace {

struct PointerState {
  std::vector<Ref<Button>> enabled;  // in the order they were enabled
  int hook = 0;
  Ref<Button> pressed;
  bool captured = false;  // a press that began on a button is down
  bool released = false;  // it ended this frame
  bool touch = false;     // the capture came from a touch, not the mouse
  int finger = 0;
};

PointerState& State() {
  static PointerState s;
  return s;
}

void Release(Vector2 at) {
  PointerState& s = State();
  s.captured = false;
  s.released = true;
  Button* b = s.pressed.get();
  // Cleared before Click runs, because a listener may disable buttons and so reset this state.
  s.pressed = {};
  if (b && UiPointer::ButtonAt(at) == b) b->Click();
}

void Press(Vector2 at, bool touch, int finger) {
  PointerState& s = State();
  Button* b = UiPointer::ButtonAt(at);
  // A press that misses the buttons is not captured, even if it later slides onto one.
  if (!b) return;
  s.pressed = Ref<Button>(b);
  s.captured = true;
  s.touch = touch;
  s.finger = finger;
}

// The mouse first, as the game reads it; touches only when the mouse has no edge this frame.
void Step() {
  PointerState& s = State();
  // Lives for one frame, so Captured stays true in the frame of the release and drops in the next.
  s.released = false;
  if (s.captured) {
    if (!s.touch) {
      if (Input::GetMouseButtonUp(0)) Release({Input::mousePosition().x, Input::mousePosition().y});
      return;
    }
    for (int i = 0; i < Input::touchCount(); ++i) {
      const Touch t = Input::GetTouch(i);
      // A touch's index can change between frames, so the captured one is found by its finger id.
      if (t.fingerId != s.finger) continue;
      if (t.phase == TouchPhase::Ended) Release(t.position);
      if (t.phase == TouchPhase::Canceled) {
        s.captured = false;
        s.released = true;
        s.pressed = {};
      }
      return;
    }
    // The finger went without an end (a reset of the input): let go without a click.
    s.captured = false;
    s.pressed = {};
    return;
  }
  if (Input::GetMouseButtonDown(0)) {
    Press({Input::mousePosition().x, Input::mousePosition().y}, false, 0);
    return;
  }
  if (Input::touchCount() > 0) {
    const Touch t = Input::GetTouch(0);
    if (t.phase == TouchPhase::Began) Press(t.position, true, t.fingerId);
  }
}

}  // namespace

void Button::Click() {
  if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

bool Button::ScreenPoint(Vector2& out) const {
  const Camera* camera = Camera::main();
  if (!camera) return false;
  const Vector3 p = camera->WorldToScreenPoint(transform()->position());
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  out = {p.x, p.y};
  return true;
}

bool Button::Contains(Vector2 screen) const {
  const Camera* camera = Camera::main();
  if (!camera) return false;
  const Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
  const Vector3 centre = transform()->position();
  return std::abs(world.x - centre.x) <= size.x / 2 && std::abs(world.y - centre.y) <= size.y / 2;
}

void Button::OnEnable() {
  PointerState& s = State();
  // Drops dead references and any earlier entry of this button, so enabling it again moves it to
  // the end, the topmost place.
  std::erase_if(s.enabled, [this](const Ref<Button>& b) { return !b || b.get() == this; });
  s.enabled.emplace_back(this);
  if (s.hook == 0) s.hook = Engine::AddHook(FramePhase::Input, "UI pointer", [] { Step(); });
}

void Button::OnDisable() {
  PointerState& s = State();
  std::erase_if(s.enabled, [this](const Ref<Button>& b) { return !b || b.get() == this; });
  if (s.enabled.empty()) {
    if (s.hook != 0) Engine::RemoveHook(s.hook);
    // Also forgets a capture still held and returns hook to 0, so the next button enabled adds the
    // hook anew.
    s = PointerState{};
  }
}

namespace {

// A button is hit through the graphics of its object: one with graphics none of which takes
// hits lets taps through.
bool TakesHits(const Button& b) {
  bool anyGraphic = false;
  for (Component* c : b.gameObject()->components()) {
    auto* g = dynamic_cast<Graphic*>(c);
    if (!g) continue;
    if (g->raycastTarget) return true;
    anyGraphic = true;
  }
  return !anyGraphic;
}

}  // namespace

Button* UiPointer::ButtonAt(Vector2 screen) {
  const std::vector<Ref<Button>>& list = State().enabled;
  // Runs backwards because the last enabled is topmost; a button that fails a test leaves the
  // point to those enabled earlier.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    Button* b = it->get();
    if (b && b->isActiveAndEnabled() && TakesHits(*b) && b->Contains(screen)) return b;
  }
  return nullptr;
}

bool UiPointer::Captured() {
  const PointerState& s = State();
  return s.captured || s.released;
}

}  // namespace engine
