#pragma once
// Operations called by name. No reflection: scene data registers, per component class, the
// operations it wants reachable by name, and a call by name reaches a component only through
// that table, so downloaded or typed text can never name anything else.
//
//   engine::Messages::Register<Lamp>("TurnOn", &Lamp::TurnOn);
//   engine::BroadcastMessage(root, "TurnOn");   // every Lamp (or subclass) at or below root
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class GameObject;

enum class SendMessageOptions { RequireReceiver = 0, DontRequireReceiver = 1 };

class Messages {
 public:
  // Makes `op` callable as `name` on components of class T and its subclasses; a second
  // registration of the same name and class replaces the first.
  template <class T>
  static void Register(const std::string& name, void (T::*op)()) {
    Add(name, std::type_index(typeid(T)), [op](Component* c) {
      if (T* t = dynamic_cast<T*>(c)) {
        (t->*op)();
        return true;
      }
      return false;
    });
  }

  // Calls `name` on `c` when its class registered it (the first registration that fits);
  // false when none fits. What the operation throws is logged with `c` as the context.
  static bool Send(Component* c, std::string_view name);
  static void Clear();

 private:
  using Call = std::function<bool(Component*)>;
  static void Add(const std::string& name, std::type_index type, Call call);
};

// Calls `name` on every live component of `go` and of its active descendants (`go` itself must
// be active). With RequireReceiver, a call that reached no component logs an error.
void BroadcastMessage(GameObject* go, std::string_view name,
                      SendMessageOptions options = SendMessageOptions::RequireReceiver);

}  // namespace engine
