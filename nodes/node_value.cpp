#include "nodes/node_value.h"

namespace rEri::yNode::NodeObject {

// Every member of both forms, compiled once for every payload kind.
#define TOVRIN_NODE_FORMS(T)             \
  template class ValueNode<NodeSave, T>; \
  template class ValueNode<MonoSave, T>;

TOVRIN_NODE_FORMS(bool)
TOVRIN_NODE_FORMS(std::uint8_t)
TOVRIN_NODE_FORMS(std::int32_t)
TOVRIN_NODE_FORMS(std::int64_t)
TOVRIN_NODE_FORMS(float)
TOVRIN_NODE_FORMS(engine::Color)
TOVRIN_NODE_FORMS(std::optional<std::string>)
TOVRIN_NODE_FORMS(yValueClass::BoolArray)
TOVRIN_NODE_FORMS(yValueClass::FloatArray)
TOVRIN_NODE_FORMS(yValueClass::IntArray)
TOVRIN_NODE_FORMS(engine::Ref<engine::Texture>)
TOVRIN_NODE_FORMS(engine::Ref<engine::Texture2D>)
TOVRIN_NODE_FORMS(engine::Ref<engine::Sprite>)
TOVRIN_NODE_FORMS(engine::Ref<engine::AnimationCurve>)
TOVRIN_NODE_FORMS(engine::Ref<engine::AudioClip>)
TOVRIN_NODE_FORMS(engine::Ref<engine::Camera>)
TOVRIN_NODE_FORMS(engine::Ref<engine::GameObject>)
TOVRIN_NODE_FORMS(engine::Ref<engine::Material>)
TOVRIN_NODE_FORMS(engine::Ref<engine::Transform>)

#undef TOVRIN_NODE_FORMS

}  // namespace rEri::yNode::NodeObject
