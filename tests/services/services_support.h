#pragma once
// A clean engine and clean static state around every service test, and value nodes made as
// scene data makes them.
#include <string>

#include "core/core_support.h"
#include "engine/scene.h"
#include "nodes/node_value.h"
#include "services/services_reset.h"

namespace rEri::testing {

class ServicesTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ResetServicesState();
  }
  void TearDown() override {
    ResetServicesState();
    CoreTest::TearDown();
  }
};

template <class N, class V>
N* MakeNode(const std::string& key, V value) {
  return engine::Assets::Load<N>(key, [&](N& n) {
    n.nodeValue.nodeSetting.key = key;
    n.nodeValue.value = value;
  });
}

}  // namespace rEri::testing
