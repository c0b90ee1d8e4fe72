#pragma once
// The per-level arrays (best score, stars) indexed by level number: a missing array or element
// reads as 0, and a write grows the array as needed and hands the node a new array, so every
// listener sees the change.
#include "nodes/node_value.h"

namespace level_progress {

using MonoIntArray = rEri::yNode::NodeObject::MonoIntArray;

int At(const MonoIntArray* array, int index);
// Negative indices are ignored.
void Set(MonoIntArray* array, int index, int value);

}  // namespace level_progress
