#pragma once
// The boot scene's configuration and analytics managers, on its kept managers root.
namespace engine {
class GameObject;
}
namespace rEri {
class ApplicationInit;
}

// The key manager comes first (it is created before every other manager whatever the order),
// then the facts, the remote settings and the test-device check, and the analytics manager with
// its measurement-protocol front and hit client. The shipped key documents hold no tracking id
// and no URL, so nothing is sent or fetched. The front starts when the boot has finished.
void BuildBootServices(engine::GameObject* managers, rEri::ApplicationInit* init);

// The world clock, the showcase, the social-network, platform-social and push managers on their
// null SDKs (started when the boot has finished), and the online-room managers, dormant.
void BuildBootNetworkServices(engine::GameObject* managers, rEri::ApplicationInit* init);
