#pragma once
// The measurement-protocol hit client: one HTTPS GET per hit, every parameter in the query.
// GoogleAnalyticsPlatform builds the base URL once (InitializeTracker), composes each hit from a
// builder, appends the sticky values, the session flag and a cache buster, and sends it; each hit
// is fire-and-forget. GoogleAnalyticsVy turns plain arguments into a builder, validates it and
// hands it on. With no tracking id the client is off: it says so once and composes nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "services/analytics/fields.h"
#include "services/analytics/hit_builders.h"

namespace engine {
class WebRequest;
}

namespace rEri::yAnalyticsGoogle {

class GoogleAnalyticsPlatform : public BaseWork {
 public:
  bool dryRun = false;
  bool anonymizeIP = false;
  std::string bundleIdentifier;
  std::string appName;
  std::string appVersion;
  std::string clientId;
  std::string trackingCode;
  bool trackingCodeSet = false;
  std::string m_url;
  bool startSessionOnNextHit = true;
  bool endSessionOnNextHit = false;


  const char* TypeName() const override { return "GoogleAnalyticsPlatform"; }

  // The collect endpoint from the deployment settings "analytics.host" and "analytics.port"
  // (scheme https, path /collect, query v=1); "" when no host is set.
  static std::string CollectEndpoint();

  void InitializeTracker();

  void LogScreen(const HitBuilderAppView& b);
  void LogEvent(const HitBuilderEvent& b);
  void LogTransaction(const HitBuilderTransaction& b);
  void LogItem(const HitBuilderItem& b);
  void LogException(const HitBuilderException& b);
  void LogSocial(const HitBuilderSocial& b);
  void LogTiming(const HitBuilderTiming& b);

  // The hit's text without the session flag and the cache buster ("" while the client is off).
  std::string ComposeScreen(const HitBuilderAppView& b);
  std::string ComposeEvent(const HitBuilderEvent& b);
  std::string ComposeTransaction(const HitBuilderTransaction& b);
  std::string ComposeItem(const HitBuilderItem& b);
  std::string ComposeException(const HitBuilderException& b);
  std::string ComposeSocial(const HitBuilderSocial& b);
  std::string ComposeTiming(const HitBuilderTiming& b);

  // Replaces the value of the key's entry in place, or appends an entry. A null value stays as
  // an entry and sends nothing.
  void SetTrackerVal(const Field& field, OptText value);
  // Wraps the name in a new key each time: every call appends its own entry.
  void SetTrackerVal(const std::string& fieldName, OptText value);
  std::size_t TrackerValCount() const { return trackerValues_.size(); }

  // The last step of every hit: session flag, cache buster, request.
  void SendGaHitWithMeasurementProtocol(std::string url);

  // Parameter forms; each appends nothing while the client is off.
  void AddRequiredParameter(std::string& out, const Field& key, const OptText& text) const;
  void AddOptionalParameter(std::string& out, const Field& key, const OptText& text) const;
  void AddOptionalParameter(std::string& out, const Field& key, double value) const;
  void AddOptionalParameter(std::string& out, const Field& key, std::int64_t value) const;
  void AddOptionalParameter(std::string& out, const Field& key, bool value) const;

  // The cache buster's own stream (never the game's): seeded from the system at first use.
  static void SeedCacheBuster(std::uint32_t seed);
  static void ResetForTests();

 private:
  template <class B>
  void AddCustomAndCampaign(std::string& out, const B& b) const;
  void AddTrackerVals(std::string& out) const;
  void ClearTrackerVals(std::initializer_list<const Field*> keys);
  std::string Begin(std::string_view type, std::size_t payload) const;
  // The text forms without a temporary copy of the text.
  void Required(std::string& out, const Field& key, std::string_view text) const;
  void Optional(std::string& out, const Field& key, std::string_view text) const;
  static engine::Routine TrySend(std::shared_ptr<engine::WebRequest> request, std::string name);

  struct TrackerVal {
    const Field* field;
    OptText value;
  };
  std::vector<TrackerVal> trackerValues_;
  // Keys made from names; they live as long as their entries.
  std::vector<std::shared_ptr<const Field>> ownFields_;
  bool offReported_ = false;
};

class GoogleAnalyticsVy : public BaseWork {
 public:
  engine::Ref<GoogleAnalyticsPlatform> tracker;

  const char* TypeName() const override { return "GoogleAnalyticsVy"; }

  void LogScreen(const OptText& title);
  void LogScreen(HitBuilderAppView builder);
  // The value is copied unchanged, null included.
  void LogEvent(const OptText& eventCategory, const OptText& eventAction, const OptText& eventLabel, const OptText& value);
  void LogEvent(HitBuilderEvent builder);
  void LogTransaction(const OptText& transID, const OptText& affiliation, double revenue, double tax, double shipping,
                      const OptText& currencyCode);
  void LogTransaction(HitBuilderTransaction builder);
  void LogItem(const OptText& transID, const OptText& name, const OptText& sku, const OptText& category, double price,
               std::int64_t quantity, const OptText& currencyCode);
  void LogItem(HitBuilderItem builder);
  void LogSocial(const OptText& socialNetwork, const OptText& socialAction, const OptText& socialTarget);
  void LogSocial(HitBuilderSocial builder);
  void LogTiming(const OptText& timingCategory, std::int64_t timingInterval, const OptText& timingName,
                 const OptText& timingLabel);
  void LogTiming(HitBuilderTiming builder);
  void LogException(const OptText& exceptionDescription, bool isFatal);
  void LogException(HitBuilderException builder);
};

}  // namespace rEri::yAnalyticsGoogle
