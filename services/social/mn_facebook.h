#pragma once
// Login to the social network through its SDK (read permissions), the user's name and picture.
#include <string>
#include <vector>

#include "core/base.h"
#include "engine/object.h"
#include "engine/platform/sdk_social_network.h"
#include "nodes/node_value.h"

namespace rEri {

class MnFacebook : public SingletonM<MnFacebook> {
 public:
  using NodeBool = yNode::NodeObject::NodeBool;
  using NodeString = yNode::NodeObject::NodeString;
  using NodeTexture = yNode::NodeObject::NodeTexture;

  std::vector<std::string> permission;
  bool inInit = false;
  engine::Ref<NodeBool> isInit;
  engine::Ref<NodeBool> isActive;
  bool inLogin = false;
  engine::Ref<NodeBool> isLogin;
  // The access token of the current login: memory only, never logged, saved or sent.
  engine::Ref<NodeString> token;
  engine::Ref<NodeBool> isSilent;
  engine::Ref<NodeString> personName;
  engine::Ref<NodeTexture> personPicture;

  // The picture request, relative to the Graph host.
  static constexpr const char* kPicturePath = "me/picture?type=normal&height=128&width=128";

  const char* TypeName() const override { return "MnFacebook"; }

  void Init() override;
  void Activate();
  void OnInit();
  // Before activation this only starts the initialisation; a later Login logs in.
  void Login();
  void LoginResult(const engine::sdk::LoginResult& result);
  void IsLogin(bool value);
  void LoginSilent();
  void Logout();
  void LoadPerson();
  void OnLoadPersonInfo(const engine::sdk::GraphResult& result);
  void OnLoadPersonPicture(const engine::sdk::GraphResult& result);

 protected:
  void Awaked() override;
};

}  // namespace rEri
