#pragma once
// Cross-promotion: MnShowcase downloads a list of applications to promote (skipping our own),
// and starts every entry's picture downloads at once; BarShowcase makes one button per entry;
// each ItemShowcaseM shows its entry's name and the pictures arrived so far, in document order,
// and on a click sends "AppClick" and opens the entry's store link.
//
// Document: {"infoShowcase": [{"nameShort": "", "name": "", "link": "", "arrayImage": [""]}]}.
// A missing text reads as empty, a missing picture list gives no pictures. A document that is not
// JSON, lacks the "infoShowcase" array or holds an entry that is not an object is reported and
// changes nothing; a later good one replaces the list.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/events.h"
#include "engine/object.h"
#include "engine/platform/ui.h"
#include "engine/routine.h"
#include "nodes/node_value.h"
#include "services/web/load_texture.h"

namespace engine {
class WebRequest;
class Transform;
}  // namespace engine

namespace rEri {

namespace ToolShowcase {

// One promoted application. Kept by shared pointer: the manager's list and the buttons bound to
// it share it, and its pictures' routines hold them weakly.
struct ItemShowcase {
  std::string nameShort;
  std::string name;
  std::string link;  // the store link a click opens
  std::vector<std::shared_ptr<ToolWWW::LoadTexture>> arrayImage;
  ToolEventClass::EventUnity onRefresh;  // raised whenever one of the pictures arrives

  ItemShowcase() = default;
  ItemShowcase(const ItemShowcase&) = delete;  // its pictures' listeners point at this one
  ItemShowcase& operator=(const ItemShowcase&) = delete;

  // Adds a picture whose arrival raises onRefresh; the caller starts its download.
  ToolWWW::LoadTexture& AddPicture(std::string url);
  void OnRefresh(engine::Texture* texture);
};

class ItemShowcaseM : public BaseM {
 public:
  std::int32_t index = 0;  // position in MnShowcase's list
  std::shared_ptr<ItemShowcase> itemShowcase;
  engine::Ref<engine::Text> textName;                 // may be absent
  std::vector<engine::Ref<engine::RawImage>> arrayImage;  // picture slots, in order

  ItemShowcaseM() = default;
  // A copy keeps its slots and index and starts unbound.
  ItemShowcaseM(const ItemShowcaseM& o)
      : BaseM(o), index(o.index), textName(o.textName), arrayImage(o.arrayImage) {}

  const char* TypeName() const override { return "ToolShowcase::ItemShowcaseM"; }

  // Binds to the entry at `index` (listening to it once per binding, and no longer to the one
  // before) and shows it; an index without an entry changes nothing.
  void Setup();
  // The name, then the pictures from the first slot on, up to the first not yet arrived.
  void OnRefresh();
  // "AppClick" with the short name, then the link opens when it is http or https.
  void OnClick();

 protected:
  void Start() override { Setup(); }
  void OnDestroy() override { Unbind(); }

 private:
  void Unbind();
  std::shared_ptr<ItemShowcase> bound_;  // the entry whose onRefresh we listen to
};

class BarShowcase : public BaseM {
 public:
  engine::Ref<engine::Transform> container;       // parent of the buttons
  engine::Ref<ItemShowcaseM> itemShowcaseM;       // the button template
  std::vector<engine::Ref<ItemShowcaseM>> buttons;  // the buttons made

  BarShowcase() = default;
  BarShowcase(const BarShowcase& o) : BaseM(o), container(o.container), itemShowcaseM(o.itemShowcaseM) {}

  const char* TypeName() const override { return "BarShowcase"; }

  // Destroys the buttons made before (at the end of the frame) and makes one per entry.
  void Setup();
};

}  // namespace ToolShowcase

class MnShowcase : public SingletonM<MnShowcase> {
 public:
  std::string key = "MnShowcase";  // configuration key of the document's URL
  std::string value;               // the URL, read at Init
  engine::Ref<yNode::NodeObject::NodeBool> showcaseLoaded;
  std::vector<std::shared_ptr<ToolShowcase::ItemShowcase>> itemShowcase;

  // Scaled seconds between Init and the request.
  static constexpr float kStartDelay = 3.0f;
  // Pictures one document may start; the rest are reported and left out.
  static constexpr std::size_t kMaxPictures = 256;

  MnShowcase() = default;
  MnShowcase(const MnShowcase& o) : SingletonM<MnShowcase>(o), key(o.key), value(o.value), showcaseLoaded(o.showcaseLoaded) {}

  const char* TypeName() const override { return "MnShowcase"; }

  // Reads the URL under `key` and starts the download on the routine host.
  void Init() override;
  // A finished document download.
  void OnLoad(const engine::WebRequest& request);
  // The document text itself; true when it was taken.
  bool Read(std::string_view text, const std::string& url);

 private:
  static engine::Routine eLoad(engine::Ref<MnShowcase> self, std::string url);
  void Report(const std::string& error, const std::string& url) const;
};

}  // namespace rEri
