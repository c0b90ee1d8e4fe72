#pragma once
// Interfaces through which the framework reaches value nodes and groups.
#include <string>

namespace rEri {

// A node with a plain text form and a key: what peers see and how received texts find it.
class ISerializableObject {
 public:
  virtual ~ISerializableObject() = default;

  virtual std::string SerializedObjectRaw() const = 0;
  virtual void SerializedObjectRaw(const std::string& value) = 0;
  virtual std::string Key() const = 0;

 protected:
  ISerializableObject() = default;
  ISerializableObject(const ISerializableObject&) = default;
  ISerializableObject& operator=(const ISerializableObject&) = default;
};

}  // namespace rEri
