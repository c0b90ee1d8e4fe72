/*
 * Supplies the parameter names written into hit URLs and the object addresses by which a tracker
 * tells its stored values apart. SetTrackerVal and ClearTrackerVals compare Field pointers, so
 * each entry of Fields has to be one object for the whole program; the inline static members
 * ensure that across the source files including this header. The names are appended unescaped,
 * directly after the text before them, which is why they bring their own ampersand.
 */
#pragma once
// The parameter keys of the measurement protocol. A Field is a key by identity: two fields are the
// same key only when they are the same object, so a key made from a name each time is new each time.
#include <string>

namespace rEri::yAnalyticsGoogle {

// Copying is deleted because a copy would have another address and so be another key. The const
// text means a stored pointer keeps standing for the same parameter.
class Field {
 public:
  // Explicit, so that a string cannot silently become a temporary Field whose address
  // SetTrackerVal would then store.
  explicit Field(std::string parameter) : parameter(std::move(parameter)) {}
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  const std::string parameter;  // with its leading ampersand
  const std::string& ToString() const { return parameter; }
};

struct Fields {
  Fields() = delete;
  inline static const Field ANONYMIZE_IP{"&aip"};
  inline static const Field HIT_TYPE{"&t"};
  // Appended at sending time, not by the Compose methods, with the value "start" or "end".
  inline static const Field SESSION_CONTROL{"&sc"};
  // Has the same text as CUSTOM_DIMENSION but is a different key: clearing the screen name leaves
  // a value stored under the other one.
  inline static const Field SCREEN_NAME{"&cd"};
  inline static const Field LOCATION{"&dl"};
  inline static const Field REFERRER{"&dr"};
  inline static const Field PAGE{"&dp"};
  inline static const Field HOSTNAME{"&dh"};
  inline static const Field TITLE{"&dt"};
  inline static const Field LANGUAGE{"&ul"};
  inline static const Field ENCODING{"&de"};
  inline static const Field SCREEN_COLORS{"&sd"};
  inline static const Field SCREEN_RESOLUTION{"&sr"};
  inline static const Field VIEWPORT_SIZE{"&vp"};
  inline static const Field APP_NAME{"&an"};
  inline static const Field APP_ID{"&aid"};
  inline static const Field APP_INSTALLER_ID{"&aiid"};
  inline static const Field APP_VERSION{"&av"};
  inline static const Field CLIENT_ID{"&cid"};
  inline static const Field USER_ID{"&uid"};
  inline static const Field CAMPAIGN_NAME{"&cn"};
  inline static const Field CAMPAIGN_SOURCE{"&cs"};
  inline static const Field CAMPAIGN_MEDIUM{"&cm"};
  inline static const Field CAMPAIGN_KEYWORD{"&ck"};
  inline static const Field CAMPAIGN_CONTENT{"&cc"};
  inline static const Field CAMPAIGN_ID{"&ci"};
  inline static const Field GCLID{"&gclid"};
  inline static const Field DCLID{"&dclid"};
  inline static const Field EVENT_CATEGORY{"&ec"};
  inline static const Field EVENT_ACTION{"&ea"};
  inline static const Field EVENT_LABEL{"&el"};
  inline static const Field EVENT_VALUE{"&ev"};
  inline static const Field SOCIAL_NETWORK{"&sn"};
  inline static const Field SOCIAL_ACTION{"&sa"};
  inline static const Field SOCIAL_TARGET{"&st"};
  inline static const Field TIMING_VAR{"&utv"};
  inline static const Field TIMING_VALUE{"&utt"};
  inline static const Field TIMING_CATEGORY{"&utc"};
  inline static const Field TIMING_LABEL{"&utl"};
  inline static const Field EX_DESCRIPTION{"&exd"};
  inline static const Field EX_FATAL{"&exf"};
  inline static const Field CURRENCY_CODE{"&cu"};
  inline static const Field TRANSACTION_ID{"&ti"};
  inline static const Field TRANSACTION_AFFILIATION{"&ta"};
  inline static const Field TRANSACTION_SHIPPING{"&ts"};
  inline static const Field TRANSACTION_TAX{"&tt"};
  inline static const Field TRANSACTION_REVENUE{"&tr"};
  inline static const Field ITEM_SKU{"&ic"};
  inline static const Field ITEM_NAME{"&in"};
  inline static const Field ITEM_CATEGORY{"&iv"};
  inline static const Field ITEM_PRICE{"&ip"};
  inline static const Field ITEM_QUANTITY{"&iq"};
  inline static const Field TRACKING_ID{"&tid"};
  inline static const Field SAMPLE_RATE{"&sf"};
  inline static const Field DEVELOPER_ID{"&did"};
  // The composer does not use this or the next key for indexed values; it writes the prefix and
  // index itself, as in "&cm2=".
  inline static const Field CUSTOM_METRIC{"&cm"};
  inline static const Field CUSTOM_DIMENSION{"&cd"};
  inline static const Field ADID{"&adid"};
  inline static const Field IDFA{"&idfa"};
  inline static const Field ATE{"&ate"};
};

}  // namespace rEri::yAnalyticsGoogle
