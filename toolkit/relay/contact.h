#pragma once
// Contact relays. OnCollision2D and OnTrigger2D pass 2D contacts on unfiltered. yCollider is the
// filtered 3D relay: it keeps the relays it touches, filters the other party by names and tags,
// hands its contacts to further relays, and raises (other relay, entered) only when its list
// changes, so a second collider of one partner, or a trigger and a collision at once, count once.
#include <string>
#include <vector>

#include "core/events.h"
#include "core/lifecycle.h"
#include "engine/platform/physics2d.h"
#include "engine/platform/physics3d.h"

namespace rEri {

namespace yNew {

class OnCollision2D : public BaseWork, public engine::ContactReceiver2D {
 public:
  ToolEventClass::EventBool eventBool;
  const char* TypeName() const override { return "OnCollision2D"; }

 protected:
  void OnCollisionEnter2D(const engine::Contact2D&) override;
  void OnCollisionExit2D(const engine::Contact2D&) override;
};

class OnTrigger2D : public BaseWork, public engine::ContactReceiver2D {
 public:
  ToolEventClass::EventBool eventBool;
  const char* TypeName() const override { return "OnTrigger2D"; }

 protected:
  void OnTriggerEnter2D(const engine::Contact2D&) override;
  void OnTriggerExit2D(const engine::Contact2D&) override;
};

}  // namespace yNew

class yCollider : public BaseMono, public engine::ContactReceiver {
 public:
  engine::Ref<engine::Transform> trans;  // the own transform, set at creation
  bool trigger = true;
  bool collision = true;
  bool fallback = false;  // the filter's verdict when no list decides
  std::vector<std::string> ignoreName;
  std::vector<std::string> ignoreTag;
  std::vector<std::string> otherName;
  std::vector<std::string> otherTag;
  std::vector<engine::Ref<yCollider>> list;  // run time: relays in contact, in order of arrival
  std::vector<engine::Ref<yCollider>> pass;  // relays that take every contact of this one as their own
  ToolEventClass::EventCollider eventCollider;

  yCollider() = default;
  // A copy keeps its settings and wiring and starts with no contacts.
  yCollider(const yCollider& o);

  const char* TypeName() const override { return "yCollider"; }

  const std::vector<engine::Ref<yCollider>>& List() const { return list; }
  int Count() const { return static_cast<int>(list.size()); }

  // Whether this relay's filter takes `other`: ignored names, ignored tags, accepted names,
  // accepted tags, first match wins; otherwise `fallback`.
  bool Accepts(const yCollider& other) const;
  // Takes one contact with `other` as this relay's own: filter, list, then the event. Silent
  // while the work switch is off.
  void ContactStep(yCollider* other, bool entered);
  // A contact of this relay's object with `otherObject`: ignored unless that object itself holds
  // a relay; then this relay's step and each pass-through relay's, in list order.
  void Contact(engine::GameObject* otherObject, bool entered);
  // The same through the trigger and collision switches.
  void TriggerContact(engine::GameObject* otherObject, bool entered);
  void CollisionContact(engine::GameObject* otherObject, bool entered);

 protected:
  void Awaked() override;
  void OnTriggerEnter(const engine::Contact& c) override { TriggerContact(c.otherObject.get(), true); }
  void OnTriggerExit(const engine::Contact& c) override { TriggerContact(c.otherObject.get(), false); }
  void OnCollisionEnter(const engine::Contact& c) override { CollisionContact(c.otherObject.get(), true); }
  void OnCollisionExit(const engine::Contact& c) override { CollisionContact(c.otherObject.get(), false); }
  // Deactivation ends every contact both ways; activation does nothing.
  void SetActive(bool value) override;
};

}  // namespace rEri
