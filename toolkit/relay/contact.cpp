/*
 * Turns engine contact callbacks into events. For yCollider a callback passes the trigger or
 * collision switch, Contact finds the relay on the other object, and ContactStep filters it,
 * updates list and raises the event, first for this relay and then for those in pass. The event
 * follows an actual change of list, which makes that list the record of who has been announced.
 * SetActive(false) sends exits through ContactStep as well, to the partners first and then to
 * itself.
 */
#include "toolkit/relay/contact.h"

#include <algorithm>

#include "engine/scene.h"

namespace rEri {

namespace yNew {

void OnCollision2D::OnCollisionEnter2D(const engine::Contact2D&) {
  if (CanWork()) eventBool.Invoke(true);
}
void OnCollision2D::OnCollisionExit2D(const engine::Contact2D&) {
  if (CanWork()) eventBool.Invoke(false);
}
void OnTrigger2D::OnTriggerEnter2D(const engine::Contact2D&) {
  if (CanWork()) eventBool.Invoke(true);
}
void OnTrigger2D::OnTriggerExit2D(const engine::Contact2D&) {
  if (CanWork()) eventBool.Invoke(false);
}

}  // namespace yNew

namespace {
// Exact, case-sensitive comparison; an empty list matches nothing.
bool Listed(const std::vector<std::string>& names, const std::string& value) {
  return std::find(names.begin(), names.end(), value) != names.end();
}
}  // namespace

// Members are copied by hand so that list can be left out; a new setting must be added here too,
// or copies lose it.
yCollider::yCollider(const yCollider& o)
    : BaseMono(o),
      trans(o.trans),
      trigger(o.trigger),
      collision(o.collision),
      fallback(o.fallback),
      ignoreName(o.ignoreName),
      ignoreTag(o.ignoreTag),
      otherName(o.otherName),
      otherTag(o.otherTag),
      pass(o.pass),
      eventCollider(o.eventCollider) {}

void yCollider::Awaked() { trans = transform(); }

bool yCollider::Accepts(const yCollider& other) const {
  const engine::GameObject* go = other.gameObject();
  if (!go) return false;
  const std::string& name = go->name();
  const std::string& tag = go->tag();
  if (Listed(ignoreName, name)) return false;
  if (Listed(ignoreTag, tag)) return false;
  if (Listed(otherName, name)) return true;
  if (Listed(otherTag, tag)) return true;
  return fallback;
}

void yCollider::ContactStep(yCollider* other, bool entered) {
  if (!CanWork() || !other || !other->IsAlive() || !Accepts(*other)) return;
  const auto at = std::find_if(list.begin(), list.end(), [other](const engine::Ref<yCollider>& r) { return r.get() == other; });
  if (entered) {
    if (at != list.end()) return;
    list.emplace_back(other);
  } else {
    // An exit without an entry raises nothing, for instance when SetActive has already ended that
    // contact.
    if (at == list.end()) return;
    list.erase(at);
  }
  // The list is already updated when listeners run, so Count() includes an arriving partner and
  // omits a departing one.
  Bracket b(*this);
  eventCollider.Invoke(other, entered);
}

void yCollider::Contact(engine::GameObject* otherObject, bool entered) {
  if (!otherObject) return;
  yCollider* other = otherObject->GetComponent<yCollider>();
  if (!other) return;
  ContactStep(other, entered);
  // A listener may change the pass list; the contact goes to the relays listed when it came.
  const std::vector<engine::Ref<yCollider>> targets = pass;
  // Relays in pass get ContactStep and not Contact, so their own pass lists are not followed:
  // forwarding goes one level deep, and two relays that list each other cannot loop.
  for (const engine::Ref<yCollider>& p : targets)
    if (p) p->ContactStep(other, entered);
}

void yCollider::TriggerContact(engine::GameObject* otherObject, bool entered) {
  if (trigger) Contact(otherObject, entered);
}

void yCollider::CollisionContact(engine::GameObject* otherObject, bool entered) {
  if (collision) Contact(otherObject, entered);
}

void yCollider::SetActive(bool value) {
  if (value) return;
  std::erase_if(list, [](const engine::Ref<yCollider>& r) { return !r; });
  // Listeners run in between; each pass works on the partners as they were when it began.
  const std::vector<engine::Ref<yCollider>> partners = list;
  for (auto it = partners.rbegin(); it != partners.rend(); ++it)
    if (*it) (*it)->ContactStep(this, false);
  for (auto it = partners.rbegin(); it != partners.rend(); ++it)
    if (*it) ContactStep(it->get(), false);
  // ContactStep can return before erasing, for example while the work switch is off; entries left
  // over are dropped here without an event.
  list.clear();
}

}  // namespace rEri
