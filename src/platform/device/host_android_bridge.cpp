/*
 * Checks an intent, turns it into a record and passes it to Deliver, which stores it and answers
 * from the failure reason set at that moment. Intents rejected for an empty action or type leave
 * no record.
 */
#include "platform/device/host_android_bridge.h"

#include <utility>

#include "platform/engine/log.h"

namespace stunt {

HostAndroidBridge& HostAndroidBridge::Default() {
  static HostAndroidBridge bridge;
  return bridge;
}

IntentResult HostAndroidBridge::StartActivity(std::string_view action) {
  if (action.empty()) {
    Log::Error("HostAndroidBridge: StartActivity called with an empty action");
    return {false, "empty action"};
  }
  Record record;
  record.kind = Kind::Activity;
  record.action = action;
  return Deliver(std::move(record));
}

IntentResult HostAndroidBridge::Share(const ShareIntent& intent) {
  if (intent.type.empty()) {
    Log::Error("HostAndroidBridge: Share called without a MIME type");
    return {false, "empty MIME type"};
  }
  Record record;
  record.kind = Kind::Share;
  record.action = kSendAction;
  record.share = intent;
  return Deliver(std::move(record));
}

IntentResult HostAndroidBridge::Deliver(Record record) {
  // Set before the record is moved away; refused intents are stored too, with delivered false, so
  // the list shows attempts as well as successes.
  record.delivered = failure_.empty();
  records_.push_back(std::move(record));
  if (!failure_.empty()) return {false, failure_};
  return {};
}

void HostAndroidBridge::Reset() {
  failure_.clear();
  records_.clear();
}

}  // namespace stunt
