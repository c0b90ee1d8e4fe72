#pragma once
// Membership helpers for lists of object links; a destroyed entry never matches a live object.
#include <algorithm>
#include <vector>

#include "engine/object.h"

namespace ref_list {

template <class T>
bool Contains(const std::vector<engine::Ref<T>>& list, const T* item) {
  return item && std::any_of(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return r.get() == item; });
}

// Appends unless already listed; true when it was added.
template <class T>
bool AppendOnce(std::vector<engine::Ref<T>>& list, T* item) {
  if (!item || Contains(list, item)) return false;
  list.emplace_back(item);
  return true;
}

// Removes the first entry of `item`.
template <class T>
void Remove(std::vector<engine::Ref<T>>& list, const T* item) {
  auto it = std::find_if(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return r.get() == item; });
  if (it != list.end()) list.erase(it);
}

}  // namespace ref_list
