#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/device/android_bridge.h"

namespace stunt {

// Records every intent the game sends. A test or the program can make the
// system refuse them, to drive the callers' error paths.
class HostAndroidBridge : public AndroidBridge {
 public:
  enum class Kind { Activity, Share };

  struct Record {
    Kind kind = Kind::Activity;
    std::string action;  // for Share: the send action
    ShareIntent share;
    bool delivered = false;
  };

  static constexpr const char* kSendAction = "android.intent.action.SEND";

  static HostAndroidBridge& Default();

  IntentResult StartActivity(std::string_view action) override;
  IntentResult Share(const ShareIntent& intent) override;

  // Every later intent is refused with this reason; an empty reason accepts them again.
  void SetFailure(std::string_view reason) { failure_ = reason; }
  const std::vector<Record>& Records() const { return records_; }
  void Reset();

 private:
  IntentResult Deliver(Record record);

  std::string failure_;
  std::vector<Record> records_;
};

}  // namespace stunt
