/*
 * Gathers the values of one analytics hit in memory and decides whether its required texts are
 * present; nothing is sent from here. A shared template base holds the custom dimensions, custom
 * metrics and campaign texts, and the concrete classes add the fields of their own hit type,
 * mostly through two macros. A caller chains setters, calls Validate and reads the values back
 * through the getters. The setters don't run Validate, so fields can be filled in any order and
 * checked once at the end.
 */
#pragma once
// The builders of the seven hit types. Text setters ignore a null text (std::nullopt); number
// setters store the number; every setter returns the builder, so calls chain. Validate logs one
// warning "<builder>:<field>:null" per empty required field and refuses the builder if any is.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace rEri::yAnalyticsGoogle {

using OptText = std::optional<std::string>;

// T is the concrete builder that derives from HitBuilder<T>. The setters here return T& instead of
// the base type, so a chain such as SetCampaignName(...).SetScreenName(...) compiles.
template <class T>
class HitBuilder {
 public:
  virtual ~HitBuilder() = default;

  // Concrete classes return *this, which gives the base setters the concrete type without a cast.
  virtual T& GetThis() = 0;
  // The builder when it may be sent, else nullptr.
  virtual T* Validate() = 0;

  // An index can be set once per builder; a second call with it is refused.
  T& SetCustomDimension(int index, std::string text) { return SetIndexed(customDimensions, index, std::move(text)); }
  // Metrics have their own list, so index 1 can be used once as a dimension and once as a metric.
  T& SetCustomMetric(int index, std::string text) { return SetIndexed(customMetrics, index, std::move(text)); }
  const std::vector<std::pair<int, std::string>>& GetCustomDimensions() const { return customDimensions; }
  const std::vector<std::pair<int, std::string>>& GetCustomMetrics() const { return customMetrics; }

// A text that is present but empty is stored and so clears the field; std::nullopt leaves the old
// value in place.
#define TOVRIN_CAMPAIGN(Name, field)                     \
  T& Set##Name(const OptText& v) {                       \
    if (v) field = *v;                                   \
    return GetThis();                                    \
  }                                                      \
  const std::string& Get##Name() const { return field; }
  TOVRIN_CAMPAIGN(CampaignName, campaignName)
  TOVRIN_CAMPAIGN(CampaignMedium, campaignMedium)
  TOVRIN_CAMPAIGN(CampaignKeyword, campaignKeyword)
  TOVRIN_CAMPAIGN(CampaignContent, campaignContent)
  TOVRIN_CAMPAIGN(CampaignID, campaignID)
  TOVRIN_CAMPAIGN(Gclid, gclid)
  TOVRIN_CAMPAIGN(Dclid, dclid)
#undef TOVRIN_CAMPAIGN
  T& SetCampaignSource(const OptText& v) {
    // A null source is reported here, at the setter, and the earlier source stays. The Validate
    // methods don't look at campaign fields, so this warning doesn't stop the hit.
    if (v) {
      campaignSource = *v;
    } else {
      engine::Debug::LogWarning("HitBuilder:campaignSource:null");
    }
    return GetThis();
  }
  const std::string& GetCampaignSource() const { return campaignSource; }

 protected:
  // Protected copying keeps outside code from slicing a builder down to its base. With the
  // destructor and copy operations declared, the base gets no move operations: std::move on a
  // concrete builder moves that class's own strings but copies the lists and campaign texts held
  // here.
  HitBuilder() = default;
  HitBuilder(const HitBuilder&) = default;
  HitBuilder& operator=(const HitBuilder&) = default;

  // Logs the warning of an empty required field; true when it was empty.
  static bool Missing(const char* builder, const char* field, const std::string& value) {
    // Empty means missing, so a field never set and one set to "" are treated alike. An item
    // without its SKU logs "HitBuilderItem:SKU:null".
    if (!value.empty()) return false;
    engine::Debug::LogWarning(std::string(builder) + ":" + field + ":null");
    return true;
  }

 private:
  T& SetIndexed(std::vector<std::pair<int, std::string>>& list, int index, std::string text) {
    // The first text wins without a warning: after (3, "a") and then (3, "b") the list holds just
    // (3, "a"). Entries keep the order in which they were set.
    for (const auto& [i, t] : list)
      if (i == index) return GetThis();
    list.emplace_back(index, std::move(text));
    return GetThis();
  }

  std::vector<std::pair<int, std::string>> customDimensions;
  std::vector<std::pair<int, std::string>> customMetrics;
  std::string campaignName, campaignSource, campaignMedium, campaignKeyword, campaignContent, campaignID, gclid, dclid;
};

// The macro expands inside the concrete class, so auto& is already that class and GetThis isn't
// needed. It leaves the access at public, which also covers members declared after it up to the
// next access label.
#define TOVRIN_TEXT_FIELD(Name, field)   \
 public:                                 \
  auto& Set##Name(const OptText& v) {    \
    if (v) field = *v;                   \
    return *this;                        \
  }                                      \
  const std::string& Get##Name() const { return field; }

// There is no unset state: a number left at its default 0 and one set to 0 read the same.
#define TOVRIN_NUMBER_FIELD(Name, field, Type) \
 public:                                       \
  auto& Set##Name(Type v) {                    \
    field = v;                                 \
    return *this;                              \
  }                                            \
  Type Get##Name() const { return field; }

class HitBuilderAppView final : public HitBuilder<HitBuilderAppView> {
  TOVRIN_TEXT_FIELD(ScreenName, screenName)
  HitBuilderAppView& GetThis() override { return *this; }
  HitBuilderAppView* Validate() override { return Missing("HitBuilderAppView", "screenName", screenName) ? nullptr : this; }

 private:
  std::string screenName;
};

class HitBuilderEvent final : public HitBuilder<HitBuilderEvent> {
  TOVRIN_TEXT_FIELD(EventCategory, eventCategory)
  TOVRIN_TEXT_FIELD(EventAction, eventAction)
  TOVRIN_TEXT_FIELD(EventLabel, eventLabel)

 public:
  // Stores null too.
  HitBuilderEvent& SetEventValue(OptText v) {
    eventValue = std::move(v);
    return *this;
  }
  const OptText& GetEventValue() const { return eventValue; }
  HitBuilderEvent& GetThis() override { return *this; }
  HitBuilderEvent* Validate() override {
    // Both checks run before the || below, so one call reports each empty field. Calling Missing
    // inside the || would stop at the first one.
    const bool a = Missing("HitBuilderEvent", "eventCategory", eventCategory);
    const bool b = Missing("HitBuilderEvent", "eventAction", eventAction);
    return a || b ? nullptr : this;
  }

 private:
  std::string eventCategory, eventAction, eventLabel;
  // A builder whose value was never set reports "0"; SetEventValue(std::nullopt) replaces that
  // with null.
  OptText eventValue = "0";
};

class HitBuilderTransaction final : public HitBuilder<HitBuilderTransaction> {
  TOVRIN_TEXT_FIELD(TransactionID, transactionID)
  TOVRIN_TEXT_FIELD(Affiliation, affiliation)
  TOVRIN_NUMBER_FIELD(Revenue, revenue, double)
  TOVRIN_NUMBER_FIELD(Tax, tax, double)
  TOVRIN_NUMBER_FIELD(Shipping, shipping, double)
  TOVRIN_TEXT_FIELD(CurrencyCode, currencyCode)

 public:
  HitBuilderTransaction& GetThis() override { return *this; }
  HitBuilderTransaction* Validate() override {
    // Amounts and currency code aren't checked, so a revenue of 0 without a currency passes.
    const bool a = Missing("HitBuilderTransaction", "transactionID", transactionID);
    const bool b = Missing("HitBuilderTransaction", "affiliation", affiliation);
    return a || b ? nullptr : this;
  }

 private:
  std::string transactionID, affiliation, currencyCode;
  double revenue = 0, tax = 0, shipping = 0;
};

class HitBuilderItem final : public HitBuilder<HitBuilderItem> {
  TOVRIN_TEXT_FIELD(TransactionID, transactionID)
  TOVRIN_TEXT_FIELD(Name, name)
  TOVRIN_TEXT_FIELD(SKU, SKU)
  TOVRIN_NUMBER_FIELD(Price, price, double)
  TOVRIN_TEXT_FIELD(Category, category)
  TOVRIN_NUMBER_FIELD(Quantity, quantity, std::int64_t)
  TOVRIN_TEXT_FIELD(CurrencyCode, currencyCode)

 public:
  HitBuilderItem& GetThis() override { return *this; }
  HitBuilderItem* Validate() override {
    // Category, price, quantity and currency code may stay at their defaults.
    const bool a = Missing("HitBuilderItem", "transactionID", transactionID);
    const bool b = Missing("HitBuilderItem", "name", name);
    const bool c = Missing("HitBuilderItem", "SKU", SKU);
    return a || b || c ? nullptr : this;
  }

 private:
  std::string transactionID, name, SKU, category, currencyCode;
  double price = 0;
  std::int64_t quantity = 0;
};

class HitBuilderException final : public HitBuilder<HitBuilderException> {
  TOVRIN_TEXT_FIELD(ExceptionDescription, exceptionDescription)

 public:
  HitBuilderException& SetFatal(bool v) {
    fatal = v;
    return *this;
  }
  bool IsFatal() const { return fatal; }
  HitBuilderException& GetThis() override { return *this; }
  // No field is required, so even an empty description passes.
  HitBuilderException* Validate() override { return this; }

 private:
  std::string exceptionDescription;
  bool fatal = false;
};

class HitBuilderSocial final : public HitBuilder<HitBuilderSocial> {
  TOVRIN_TEXT_FIELD(SocialNetwork, socialNetwork)
  TOVRIN_TEXT_FIELD(SocialAction, socialAction)
  TOVRIN_TEXT_FIELD(SocialTarget, socialTarget)

 public:
  HitBuilderSocial& GetThis() override { return *this; }
  HitBuilderSocial* Validate() override {
    // Unlike the event's label, the target is required along with the other two texts.
    const bool a = Missing("HitBuilderSocial", "socialNetwork", socialNetwork);
    const bool b = Missing("HitBuilderSocial", "socialAction", socialAction);
    const bool c = Missing("HitBuilderSocial", "socialTarget", socialTarget);
    return a || b || c ? nullptr : this;
  }

 private:
  std::string socialNetwork, socialAction, socialTarget;
};

class HitBuilderTiming final : public HitBuilder<HitBuilderTiming> {
  TOVRIN_TEXT_FIELD(TimingCategory, timingCategory)
  TOVRIN_NUMBER_FIELD(TimingInterval, timingInterval, std::int64_t)
  TOVRIN_TEXT_FIELD(TimingName, timingName)
  TOVRIN_TEXT_FIELD(TimingLabel, timingLabel)

 public:
  HitBuilderTiming& GetThis() override { return *this; }
  // The interval, name and label are optional; an interval of 0 passes.
  HitBuilderTiming* Validate() override { return Missing("HitBuilderTiming", "timingCategory", timingCategory) ? nullptr : this; }

 private:
  std::string timingCategory, timingName, timingLabel;
  std::int64_t timingInterval = 0;
};

#undef TOVRIN_TEXT_FIELD
#undef TOVRIN_NUMBER_FIELD

}  // namespace rEri::yAnalyticsGoogle
