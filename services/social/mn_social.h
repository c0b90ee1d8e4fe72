/*
 * Declares a login manager that keeps its state in linked nodes, beside three singletons that only
 * hold settings or nodes. MnSocial::Init forwards to MnGameCenter and MnPlayService, whose own
 * Init bodies are empty. In MnSocial, the screen and report methods depend on the state that
 * OnLogin leaves behind.
 */
#pragma once
// The platform's own social service (authentication, leaderboard and achievement screens, score
// and progress reports under configured ids), and the platform shells that do nothing.
#include <cstdint>
#include <string>

#include "core/base.h"
#include "engine/object.h"
#include "nodes/node_value.h"

namespace rEri {

class MnSocial : public SingletonM<MnSocial> {
 public:
  using NodeBool = yNode::NodeObject::NodeBool;
  using NodeString = yNode::NodeObject::NodeString;
  using NodeTexture = yNode::NodeObject::NodeTexture;

  // True from the start of Login until OnLogin has written its results; a second Login in between
  // returns at once.
  engine::Ref<NodeBool> inLogin;
  engine::Ref<NodeBool> isLogin;
  // Holds the outcome of the last login; LoginSilent tries again only when it is true.
  engine::Ref<NodeBool> isSilent;
  // These three are filled on a successful login and go back to their defaults on a failed one.
  engine::Ref<NodeString> userID;
  engine::Ref<NodeString> personName;
  engine::Ref<NodeTexture> personPicture;

  const char* TypeName() const override { return "MnSocial"; }

  void Init() override;
  void Login();
  void LoginSilent();
  void OnLogin(bool success);
  // "" shows the platform's own screen; a key is looked up and shows nothing further.
  void ShowLeaderBoardUI(const std::string& key);
  // Needs a login, and treats an empty key and a given key as ShowLeaderBoardUI does.
  void ShowAchievementUI(const std::string& key);
  void ReportScore(const std::string& key, std::int64_t score);
  void ReportProgress(const std::string& key, float progress);
  // Both report callbacks end here, so the outcome of a report changes no state.
  void OnReportScore(bool) {}
  void OnReportProgress(bool) {}
};

class MnGameCenter : public SingletonM<MnGameCenter> {
 public:
  bool showBanner = true;

  const char* TypeName() const override { return "MnGameCenter"; }
  void Init() override {}
  void ShowLeaderboardUI(const std::string&) {}
  void ShowAchievementsUI(const std::string&) {}
};

// The settings and token nodes below are not read or written by the methods of this class, which
// are all empty.
class MnPlayService : public SingletonM<MnPlayService> {
 public:
  bool enableHidePopups = false;
  bool savedGames = false;
  bool requestIdToken = false;
  bool requestServerAuthCode = false;
  bool requestEmail = false;
  engine::Ref<yNode::NodeObject::NodeString> idToken;
  engine::Ref<yNode::NodeObject::NodeString> authCode;

  const char* TypeName() const override { return "MnPlayService"; }
  void Init() override {}
  void OnLogin(bool) {}
  void ShowLeaderboardUI(const std::string&) {}
  void ShowAchievementsUI(const std::string&) {}
};

class MnEveryPlay : public SingletonM<MnEveryPlay> {
 public:
  engine::Ref<yNode::NodeObject::NodeBool> isRecordingSupported;
  engine::Ref<yNode::NodeObject::NodeBool> isRecording;
  engine::Ref<yNode::NodeObject::NodeBool> isRecordingPaused;
  engine::Ref<yNode::NodeObject::NodeBool> hasRecord;

  const char* TypeName() const override { return "MnEveryPlay"; }
};

}  // namespace rEri
