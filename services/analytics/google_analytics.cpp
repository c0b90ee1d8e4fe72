/*
 * Turns hit builders into GET requests to a configured endpoint. InitializeTracker composes the
 * base URL from the tracker's identity; each Compose method copies that base and adds the hit
 * type, the hit's own parameters and, last, the stored tracker values. Sending then adds session
 * control and a random number and leaves the answer to a coroutine. GoogleAnalyticsVy stands in
 * front, building and validating the hits. The identity and trackingCodeSet must be in place
 * before InitializeTracker, because later changes to the identity do not reach the composed base.
 */
#include "services/analytics/google_analytics.h"

#include <charconv>
#include <random>

#include "core/ext.h"
#include "engine/log.h"
#include "engine/platform/cultures.h"
#include "engine/platform/device.h"
#include "engine/platform/encoding.h"
#include "engine/platform/http.h"
#include "engine/platform/settings.h"
#include "engine/platform/storage.h"
#include "engine/platform/text_format.h"
#include "runtime/startup.h"

namespace rEri::yAnalyticsGoogle {

namespace {
// The seeded flag lets a seed set through SeedCacheBuster survive the first draw, which would
// otherwise seed the stream from random_device.
struct CacheBuster {
  std::mt19937 stream;
  bool seeded = false;
};
// One generator serves all trackers. As a function-local static it is built on first use,
// independent of the initialization order of other source files.
CacheBuster& Buster() {
  static CacheBuster b;
  return b;
}

// Uniform in [0, 500) from 32-bit words, the same with every standard library.
std::uint32_t DrawCacheBuster() {
  CacheBuster& b = Buster();
  if (!b.seeded) {
    b.stream.seed(std::random_device{}());
    b.seeded = true;
  }
  constexpr std::uint32_t kRange = 500;
  // The largest multiple of 500 that fits: 4294967295 % 500 is 295, so the limit is 4294967000.
  // Words from there up are drawn again; otherwise the remainders 0 to 295 would each have one
  // more word leading to them than the rest. Fewer than one word in ten million is rejected, so
  // the loop almost always runs once.
  constexpr std::uint32_t kLimit = 0xFFFFFFFFu - 0xFFFFFFFFu % kRange;
  std::uint32_t word;
  do {
    word = static_cast<std::uint32_t>(b.stream());
  } while (word >= kLimit);
  return word % kRange;
}

// The system language's culture name; without a match the language's own name stays.
std::string LanguageText() { return std::string(engine::CultureNameFor(engine::Device().systemLanguage)); }

void AppendInt(std::string& out, std::int64_t v) {
  // The longest 64-bit value, the minimum with its sign, takes 20 characters, so to_chars cannot
  // run out of room. It writes no terminator, hence the append up to r.ptr.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}
}  // namespace

// Makes the following draws repeatable: the same seed gives the same sequence of numbers.
void GoogleAnalyticsPlatform::SeedCacheBuster(std::uint32_t seed) {
  Buster().stream.seed(seed);
  Buster().seeded = true;
}

// Only the flag is cleared; the next draw then seeds the stream afresh from random_device.
void GoogleAnalyticsPlatform::ResetForTests() { Buster().seeded = false; }

std::string GoogleAnalyticsPlatform::CollectEndpoint() {
  const std::string host = engine::Settings::Get("analytics.host");
  // The empty result tells InitializeTracker that there is nowhere to send to, so no base URL is
  // made.
  if (host.empty()) return {};
  const std::string port = engine::Settings::Get("analytics.port");
  // A port "8443" puts ":8443" between host and path, and an empty one adds nothing. Since "?v=1"
  // already opens the query, every later parameter can start with an ampersand.
  return "https://" + host + (port.empty() ? "" : ":" + port) + "/collect?v=1";
}

// ---------------------------------------------------------------------------------------------
void GoogleAnalyticsPlatform::Required(std::string& out, const Field& key, std::string_view text) const {
  // Empty text is still written, as in "&an="; only a missing tracking id suppresses the
  // parameter. The key goes in unescaped because its ampersand has to act as the separator.
  if (!trackingCodeSet) return;
  out += key.parameter;
  out += '=';
  engine::encoding::AppendEscapedURL(out, text);
}

void GoogleAnalyticsPlatform::Optional(std::string& out, const Field& key, std::string_view text) const {
  if (!text.empty()) Required(out, key, text);
}

// Unset and empty differ here: an unset text leaves the parameter out, while an empty one is
// written as the key and "=" alone. AddOptionalParameter drops both.
void GoogleAnalyticsPlatform::AddRequiredParameter(std::string& out, const Field& key, const OptText& text) const {
  if (text) Required(out, key, *text);
}

void GoogleAnalyticsPlatform::AddOptionalParameter(std::string& out, const Field& key, const OptText& text) const {
  if (text) Optional(out, key, *text);
}

// Zero is written like any other number, as there is no unset state for a double. The text is
// escaped because an exponent may contain a plus sign, which a query can read as a space.
void GoogleAnalyticsPlatform::AddOptionalParameter(std::string& out, const Field& key, double value) const {
  if (!trackingCodeSet) return;
  out += key.parameter;
  out += '=';
  engine::encoding::AppendEscapedURL(out, engine::text::DoubleToStringR(value));
}

// Digits and a minus sign need no escaping, so the number is appended directly. Zero is written
// too.
void GoogleAnalyticsPlatform::AddOptionalParameter(std::string& out, const Field& key, std::int64_t value) const {
  if (!trackingCodeSet) return;
  out += key.parameter;
  out += '=';
  AppendInt(out, value);
}

void GoogleAnalyticsPlatform::AddOptionalParameter(std::string& out, const Field& key, bool value) const {
  if (!trackingCodeSet) return;
  out += key.parameter;
  out += value ? "=True" : "=False";
}

// ---------------------------------------------------------------------------------------------
void GoogleAnalyticsPlatform::InitializeTracker() {
  if (!trackingCodeSet) {
    // Reported once per tracker, however often the start is repeated.
    if (!offReported_) {
      offReported_ = true;
      engine::Debug::Log(detail::ObjectName(this) + ":no tracking id: analytics hits are off", this);
    }
    return;
  }
  try {
    // A client id set beforehand wins; the device identifier is only the fallback.
    if (clientId.empty()) clientId = engine::Device().deviceUniqueIdentifier;
    const std::string endpoint = CollectEndpoint();
    if (endpoint.empty()) {
      engine::Debug::Log(detail::ObjectName(this) + ":no collect endpoint set: hits are not sent", this);
      return;
    }
    const std::string resolution = engine::text::Format("{0}x{1}", engine::Screen::width(), engine::Screen::height());
    // Built in a local and moved into m_url at the end, so an exception halfway leaves m_url as it
    // was and no partial base is ever used.
    std::string url = endpoint;
    Required(url, Fields::LANGUAGE, LanguageText());
    Required(url, Fields::SCREEN_RESOLUTION, resolution);
    Required(url, Fields::APP_NAME, appName);
    Required(url, Fields::TRACKING_ID, trackingCode);
    Required(url, Fields::APP_ID, bundleIdentifier);
    Required(url, Fields::CLIENT_ID, clientId);
    Required(url, Fields::APP_VERSION, appVersion);
    // The explicit type picks the integer overload, which writes "=1". A plain 1 would be
    // ambiguous between the double, integer and bool overloads, and true would write "=True".
    if (anonymizeIP) AddOptionalParameter(url, Fields::ANONYMIZE_IP, std::int64_t{1});
    m_url = std::move(url);
  } catch (...) {
    // Reported and not passed on, so the caller continues; without a base URL, later hits are
    // stopped when they are sent.
    detail::ReportCurrentException(this, "BaseURL");
  }
}

// ---------------------------------------------------------------------------------------------
void GoogleAnalyticsPlatform::SetTrackerVal(const Field& field, OptText value) {
  // Looks for the same object, not the same text. Replacing in place keeps the value's position in
  // the hit, and an unset value keeps the entry but leaves it out of hits. The pointer is stored,
  // so the Field must outlive this tracker.
  for (TrackerVal& v : trackerValues_) {
    if (v.field == &field) {
      v.value = std::move(value);
      return;
    }
  }
  trackerValues_.push_back({&field, std::move(value)});
}

// Each call makes a new key, so setting the same name twice sends the parameter twice, and neither
// the other overload nor ClearTrackerVals with the Fields constants can reach it.
void GoogleAnalyticsPlatform::SetTrackerVal(const std::string& fieldName, OptText value) {
  auto field = std::make_shared<const Field>(fieldName);
  trackerValues_.push_back({field.get(), std::move(value)});
  // Keeps the Field alive for the raw pointer stored just above. Moving the shared_ptr does not
  // move the Field, so that pointer stays valid.
  ownFields_.push_back(std::move(field));
}

// Empties the values but keeps the entries. The clearing is lasting, not limited to one hit: an
// EVENT_LABEL stored through SetTrackerVal is gone after the next composed event until it is set
// again.
void GoogleAnalyticsPlatform::ClearTrackerVals(std::initializer_list<const Field*> keys) {
  for (TrackerVal& v : trackerValues_)
    for (const Field* k : keys)
      if (v.field == k) v.value.reset();
}

// Values go out in the order in which their keys were first set; unset and empty ones are skipped.
void GoogleAnalyticsPlatform::AddTrackerVals(std::string& out) const {
  for (const TrackerVal& v : trackerValues_)
    if (v.value) Optional(out, *v.field, *v.value);
}

template <class B>
void GoogleAnalyticsPlatform::AddCustomAndCampaign(std::string& out, const B& b) const {
  // Checked here because the indexed parameters are appended directly and not through Required.
  // Index 3 with the text "red" becomes "&cd3=red" as a dimension and "&cm3=red" as a metric.
  if (!trackingCodeSet) return;
  for (const auto& [index, text] : b.GetCustomDimensions()) {
    out += "&cd";
    AppendInt(out, index);
    out += '=';
    engine::encoding::AppendEscapedURL(out, text);
  }
  for (const auto& [index, text] : b.GetCustomMetrics()) {
    out += "&cm";
    AppendInt(out, index);
    out += '=';
    engine::encoding::AppendEscapedURL(out, text);
  }
  Optional(out, Fields::CAMPAIGN_NAME, b.GetCampaignName());
  Optional(out, Fields::CAMPAIGN_SOURCE, b.GetCampaignSource());
  Optional(out, Fields::CAMPAIGN_MEDIUM, b.GetCampaignMedium());
  Optional(out, Fields::CAMPAIGN_KEYWORD, b.GetCampaignKeyword());
  Optional(out, Fields::CAMPAIGN_CONTENT, b.GetCampaignContent());
  Optional(out, Fields::CAMPAIGN_ID, b.GetCampaignID());
  Optional(out, Fields::GCLID, b.GetGclid());
  Optional(out, Fields::DCLID, b.GetDclid());
}

// The base URL and the hit type, in a text with room for the whole hit: `payload` is the bytes
// of the hit's own texts, each of which may triple when escaped.
std::string GoogleAnalyticsPlatform::Begin(std::string_view type, std::size_t payload) const {
  std::string out;
  if (!trackingCodeSet) return out;
  std::size_t sticky = 0;
  // Per stored value: the name, one character for "=", and three bytes for each byte of text, the
  // worst case of percent-escaping.
  for (const TrackerVal& v : trackerValues_) sticky += v.field->parameter.size() + 1 + (v.value ? v.value->size() * 3 : 0);
  // This is only a reservation to avoid repeated growth; a hit that turns out longer still comes
  // out right, as the string grows.
  out.reserve(m_url.size() + 8 + type.size() + payload * 3 + sticky + 160);
  out += m_url;
  Required(out, Fields::HIT_TYPE, type);
  return out;
}

namespace {
// The 16 extra bytes per entry allow for the prefix, the index and "=". Begin triples this sum
// with the rest of the payload, so the estimate is generous.
template <class B>
std::size_t CustomBytes(const B& b) {
  std::size_t n = b.GetCampaignName().size() + b.GetCampaignSource().size() + b.GetCampaignMedium().size() +
                  b.GetCampaignKeyword().size() + b.GetCampaignContent().size() + b.GetCampaignID().size() +
                  b.GetGclid().size() + b.GetDclid().size();
  for (const auto& [i, t] : b.GetCustomDimensions()) n += t.size() + 16;
  for (const auto& [i, t] : b.GetCustomMetrics()) n += t.size() + 16;
  return n;
}
}  // namespace

// Shows the order the Compose methods share: stored values for the hit's own keys are cleared
// first, the hit's parameters follow the base, and the remaining stored values come last. Without
// the clearing, a stored SCREEN_NAME would appear a second time behind the hit's own.
std::string GoogleAnalyticsPlatform::ComposeScreen(const HitBuilderAppView& b) {
  ClearTrackerVals({&Fields::SCREEN_NAME});
  std::string out = Begin("appview", b.GetScreenName().size() + CustomBytes(b));
  Required(out, Fields::SCREEN_NAME, b.GetScreenName());
  AddCustomAndCampaign(out, b);
  AddTrackerVals(out);
  return out;
}

std::string GoogleAnalyticsPlatform::ComposeEvent(const HitBuilderEvent& b) {
  ClearTrackerVals({&Fields::EVENT_CATEGORY, &Fields::EVENT_ACTION, &Fields::EVENT_LABEL, &Fields::EVENT_VALUE});
  // The event value is an optional text, so it is tested before its size is read; unset, it adds
  // nothing here or to the hit.
  const std::size_t payload = b.GetEventCategory().size() + b.GetEventAction().size() + b.GetEventLabel().size() +
                              (b.GetEventValue() ? b.GetEventValue()->size() : 0) + CustomBytes(b);
  std::string out = Begin("event", payload);
  Optional(out, Fields::EVENT_CATEGORY, b.GetEventCategory());
  Optional(out, Fields::EVENT_ACTION, b.GetEventAction());
  Optional(out, Fields::EVENT_LABEL, b.GetEventLabel());
  AddOptionalParameter(out, Fields::EVENT_VALUE, b.GetEventValue());
  AddCustomAndCampaign(out, b);
  AddTrackerVals(out);
  return out;
}

// Revenue, shipping and tax are numbers without an unset state, so they are written even when
// zero. The 3 * 32 in the size estimate leaves room for their digits.
std::string GoogleAnalyticsPlatform::ComposeTransaction(const HitBuilderTransaction& b) {
  ClearTrackerVals({&Fields::TRANSACTION_ID, &Fields::TRANSACTION_AFFILIATION, &Fields::TRANSACTION_REVENUE,
                    &Fields::TRANSACTION_SHIPPING, &Fields::TRANSACTION_TAX, &Fields::CURRENCY_CODE});
  std::string out = Begin("transaction", b.GetTransactionID().size() + b.GetAffiliation().size() +
                                             b.GetCurrencyCode().size() + 3 * 32 + CustomBytes(b));
  Required(out, Fields::TRANSACTION_ID, b.GetTransactionID());
  Optional(out, Fields::TRANSACTION_AFFILIATION, b.GetAffiliation());
  AddOptionalParameter(out, Fields::TRANSACTION_REVENUE, b.GetRevenue());
  AddOptionalParameter(out, Fields::TRANSACTION_SHIPPING, b.GetShipping());
  AddOptionalParameter(out, Fields::TRANSACTION_TAX, b.GetTax());
  Optional(out, Fields::CURRENCY_CODE, b.GetCurrencyCode());
  AddCustomAndCampaign(out, b);
  AddTrackerVals(out);
  return out;
}

// Carries the transaction id as a required parameter, like ComposeTransaction, which lets the
// receiver match an item to its transaction. Empty SKU, category and currency texts are left out.
std::string GoogleAnalyticsPlatform::ComposeItem(const HitBuilderItem& b) {
  ClearTrackerVals({&Fields::TRANSACTION_ID, &Fields::ITEM_NAME, &Fields::ITEM_SKU, &Fields::ITEM_CATEGORY,
                    &Fields::ITEM_PRICE, &Fields::ITEM_QUANTITY, &Fields::CURRENCY_CODE});
  std::string out = Begin("item", b.GetTransactionID().size() + b.GetName().size() + b.GetSKU().size() +
                                      b.GetCategory().size() + b.GetCurrencyCode().size() + 2 * 32 + CustomBytes(b));
  Required(out, Fields::TRANSACTION_ID, b.GetTransactionID());
  Required(out, Fields::ITEM_NAME, b.GetName());
  Optional(out, Fields::ITEM_SKU, b.GetSKU());
  Optional(out, Fields::ITEM_CATEGORY, b.GetCategory());
  AddOptionalParameter(out, Fields::ITEM_PRICE, b.GetPrice());
  AddOptionalParameter(out, Fields::ITEM_QUANTITY, b.GetQuantity());
  Optional(out, Fields::CURRENCY_CODE, b.GetCurrencyCode());
  AddCustomAndCampaign(out, b);
  AddTrackerVals(out);
  return out;
}

// Unlike the other hits, this one adds no custom or campaign parameters; stored tracker values
// still follow.
std::string GoogleAnalyticsPlatform::ComposeException(const HitBuilderException& b) {
  ClearTrackerVals({&Fields::EX_DESCRIPTION, &Fields::EX_FATAL});
  std::string out = Begin("exception", b.GetExceptionDescription().size() + 8);
  Optional(out, Fields::EX_DESCRIPTION, b.GetExceptionDescription());
  AddOptionalParameter(out, Fields::EX_FATAL, b.IsFatal());
  AddTrackerVals(out);
  return out;
}

// All three social parameters are written even when empty, where an event leaves its empty texts
// out.
std::string GoogleAnalyticsPlatform::ComposeSocial(const HitBuilderSocial& b) {
  ClearTrackerVals({&Fields::SOCIAL_NETWORK, &Fields::SOCIAL_ACTION, &Fields::SOCIAL_TARGET});
  std::string out =
      Begin("social", b.GetSocialNetwork().size() + b.GetSocialAction().size() + b.GetSocialTarget().size() + CustomBytes(b));
  Required(out, Fields::SOCIAL_NETWORK, b.GetSocialNetwork());
  Required(out, Fields::SOCIAL_ACTION, b.GetSocialAction());
  Required(out, Fields::SOCIAL_TARGET, b.GetSocialTarget());
  AddCustomAndCampaign(out, b);
  AddTrackerVals(out);
  return out;
}

std::string GoogleAnalyticsPlatform::ComposeTiming(const HitBuilderTiming& b) {
  ClearTrackerVals({&Fields::TIMING_CATEGORY, &Fields::TIMING_VALUE, &Fields::TIMING_LABEL, &Fields::TIMING_VAR});
  // The 24 covers the interval's digits, at most 20 characters with the sign; the texts are
  // counted by their own sizes.
  std::string out = Begin("timing", b.GetTimingCategory().size() + b.GetTimingLabel().size() + b.GetTimingName().size() +
                                        24 + CustomBytes(b));
  Optional(out, Fields::TIMING_CATEGORY, b.GetTimingCategory());
  AddOptionalParameter(out, Fields::TIMING_VALUE, b.GetTimingInterval());
  Optional(out, Fields::TIMING_LABEL, b.GetTimingLabel());
  Optional(out, Fields::TIMING_VAR, b.GetTimingName());
  AddCustomAndCampaign(out, b);
  AddTrackerVals(out);
  return out;
}

// Off (no tracking id), nothing is composed and nothing is said beyond the one line at start.
#define TOVRIN_LOG_HIT(Op, Builder, Compose)                     \
  void GoogleAnalyticsPlatform::Op(const Builder& b) {           \
    if (!trackingCodeSet) return;                                \
    detail::Guarded(this, #Op, [&] { SendGaHitWithMeasurementProtocol(Compose(b)); }); \
  }
// Each line defines one public Log method. The tracking check comes before composing, so while
// tracking is off the stored values are not cleared either. Composing and sending both run inside
// Guarded, under the method's own name.
TOVRIN_LOG_HIT(LogScreen, HitBuilderAppView, ComposeScreen)
TOVRIN_LOG_HIT(LogEvent, HitBuilderEvent, ComposeEvent)
TOVRIN_LOG_HIT(LogTransaction, HitBuilderTransaction, ComposeTransaction)
TOVRIN_LOG_HIT(LogItem, HitBuilderItem, ComposeItem)
TOVRIN_LOG_HIT(LogException, HitBuilderException, ComposeException)
TOVRIN_LOG_HIT(LogSocial, HitBuilderSocial, ComposeSocial)
TOVRIN_LOG_HIT(LogTiming, HitBuilderTiming, ComposeTiming)
#undef TOVRIN_LOG_HIT

// ---------------------------------------------------------------------------------------------
void GoogleAnalyticsPlatform::SendGaHitWithMeasurementProtocol(std::string url) {
  // A hit without the base URL is only its parameters: it has nowhere to go.
  if (url.empty() || m_url.empty()) {
    const std::string name = detail::ObjectName(this);
    yDebug::LogExceptionFormat(this, "{0}:tempUrl:null", name);
    return;
  }
  // Leaves before the session flags are read, so a start or end requested during a dry run stays
  // pending for the first hit that is really sent.
  if (dryRun) return;
  // One hit carries at most one session command. With both flags set, this hit gets "start" and
  // the end stays pending for the next one.
  if (startSessionOnNextHit) {
    startSessionOnNextHit = false;
    Optional(url, Fields::SESSION_CONTROL, "start");
  } else if (endSessionOnNextHit) {
    endSessionOnNextHit = false;
    Optional(url, Fields::SESSION_CONTROL, "end");
  }
  // A number from 0 to 499 that varies the address, so that a cache is less likely to answer a
  // repeated GET.
  url += "&z=";
  AppendInt(url, DrawCacheBuster());
  MnCoroutine* host = MnCoroutine::ins.get();
  if (!host) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":no MnCoroutine: hit dropped", this);
    return;
  }
  engine::HttpOptions options;
  options.http11 = true;
  // The request and the name are handed over by value, because the coroutine continues in later
  // frames, when the locals here are gone and the tracker may be too.
  host->StartCoroutine(TrySend(engine::WebRequest::Get(url, options), detail::ObjectName(this)));
}

engine::Routine GoogleAnalyticsPlatform::TrySend(std::shared_ptr<engine::WebRequest> request, std::string name) {
  while (!request->isDone()) co_await engine::NextFrame();
  const auto& headers = request->GetResponseHeaders();
  // A hit answered with 404 ends here just like one answered with 200; only a request that got no
  // status at all is reported below.
  if (headers.find("STATUS") != headers.end()) co_return;  // any status: the hit was answered
  const std::string error = engine::ReportText(request->error(), false);
  yDebug::LogExceptionFormat("{0}:TrySend:{1}", name, error);
}

// ---------------------------------------------------------------------------------------------
void GoogleAnalyticsVy::LogScreen(const OptText& title) { LogScreen(HitBuilderAppView().SetScreenName(title)); }
// The text overload ends here as well, so both ways in are validated. Validate runs even without a
// tracker, and a hit that fails it goes no further. The other builder overloads follow the same
// pattern.
void GoogleAnalyticsVy::LogScreen(HitBuilderAppView b) {
  if (b.Validate() && tracker) tracker->LogScreen(b);
}

// Unset texts are passed to the builder as they are; what makes an event acceptable is left to its
// Validate.
void GoogleAnalyticsVy::LogEvent(const OptText& eventCategory, const OptText& eventAction, const OptText& eventLabel,
                                 const OptText& value) {
  HitBuilderEvent b;
  b.SetEventCategory(eventCategory).SetEventAction(eventAction).SetEventLabel(eventLabel).SetEventValue(value);
  LogEvent(std::move(b));
}
void GoogleAnalyticsVy::LogEvent(HitBuilderEvent b) {
  if (b.Validate() && tracker) tracker->LogEvent(b);
}

// Mind the argument order: tax comes before shipping, while ComposeTransaction writes shipping
// first. Both are doubles, so swapped arguments would compile and exchange the two amounts.
void GoogleAnalyticsVy::LogTransaction(const OptText& transID, const OptText& affiliation, double revenue, double tax,
                                       double shipping, const OptText& currencyCode) {
  HitBuilderTransaction b;
  b.SetTransactionID(transID).SetAffiliation(affiliation).SetRevenue(revenue).SetTax(tax).SetShipping(shipping);
  b.SetCurrencyCode(currencyCode);
  LogTransaction(std::move(b));
}
void GoogleAnalyticsVy::LogTransaction(HitBuilderTransaction b) {
  if (b.Validate() && tracker) tracker->LogTransaction(b);
}

// The transaction id comes first and the item's name second; the four leading texts share one
// type, so the compiler does not notice a wrong order.
void GoogleAnalyticsVy::LogItem(const OptText& transID, const OptText& name, const OptText& sku, const OptText& category,
                                double price, std::int64_t quantity, const OptText& currencyCode) {
  HitBuilderItem b;
  b.SetTransactionID(transID).SetName(name).SetSKU(sku).SetCategory(category).SetPrice(price).SetQuantity(quantity);
  b.SetCurrencyCode(currencyCode);
  LogItem(std::move(b));
}
void GoogleAnalyticsVy::LogItem(HitBuilderItem b) {
  if (b.Validate() && tracker) tracker->LogItem(b);
}

void GoogleAnalyticsVy::LogSocial(const OptText& socialNetwork, const OptText& socialAction, const OptText& socialTarget) {
  HitBuilderSocial b;
  b.SetSocialNetwork(socialNetwork).SetSocialAction(socialAction).SetSocialTarget(socialTarget);
  LogSocial(std::move(b));
}
void GoogleAnalyticsVy::LogSocial(HitBuilderSocial b) {
  if (b.Validate() && tracker) tracker->LogSocial(b);
}

// The name comes before the label here, the reverse of the order in the composed hit. Both are
// optional texts, so a swap compiles unnoticed.
void GoogleAnalyticsVy::LogTiming(const OptText& timingCategory, std::int64_t timingInterval, const OptText& timingName,
                                  const OptText& timingLabel) {
  HitBuilderTiming b;
  b.SetTimingCategory(timingCategory).SetTimingInterval(timingInterval).SetTimingName(timingName).SetTimingLabel(timingLabel);
  LogTiming(std::move(b));
}
void GoogleAnalyticsVy::LogTiming(HitBuilderTiming b) {
  if (b.Validate() && tracker) tracker->LogTiming(b);
}

// Takes text, not a caught exception: the caller describes the error and decides whether it was
// fatal.
void GoogleAnalyticsVy::LogException(const OptText& exceptionDescription, bool isFatal) {
  HitBuilderException b;
  b.SetExceptionDescription(exceptionDescription).SetFatal(isFatal);
  LogException(std::move(b));
}
void GoogleAnalyticsVy::LogException(HitBuilderException b) {
  if (b.Validate() && tracker) tracker->LogException(b);
}

}  // namespace rEri::yAnalyticsGoogle
