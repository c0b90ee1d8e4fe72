#pragma once
// Membership helpers for lists of object links; a destroyed entry never matches a live object.
#include <algorithm>
#include <cstddef>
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

// Lists whose members keep where they were last appended: membership costs one comparison, and
// a list cleared or refilled since simply fails it. Every append must go through AppendAt.
inline constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

template <class T>
bool InSlot(const std::vector<engine::Ref<T>>& list, const T* item, std::size_t slot) {
  return item && slot < list.size() && list[slot].get() == item;
}

template <class T>
void AppendAt(std::vector<engine::Ref<T>>& list, T* item, std::size_t& slot) {
  slot = list.size();
  list.emplace_back(item);
}

// Removes the first entry of `item`.
template <class T>
void Remove(std::vector<engine::Ref<T>>& list, const T* item) {
  auto it = std::find_if(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return r.get() == item; });
  if (it != list.end()) list.erase(it);
}

}  // namespace ref_list
