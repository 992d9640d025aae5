#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stunt {

struct IntentExtra {
  std::string name;
  std::string value;
};

// A share sheet: the chooser lists the apps that take this MIME type.
struct ShareIntent {
  std::string type;
  std::vector<IntentExtra> extras;
  std::string chooserTitle;
};

struct IntentResult {
  bool ok = true;
  std::string error;  // why the system refused, when !ok
};

// The bridge to the Android activity system. The system may refuse an intent
// (no activity handles it, the settings screen does not exist on this phone);
// the caller gets that as a result, never as an exception, and must carry on.
class AndroidBridge {
 public:
  virtual ~AndroidBridge() = default;

  virtual IntentResult StartActivity(std::string_view action) = 0;
  virtual IntentResult Share(const ShareIntent& intent) = 0;

  // The installed bridge, else the process's host bridge.
  static AndroidBridge& Installed();
  static void Install(AndroidBridge* bridge);
  // Uninstalls and clears the host bridge's records and failure.
  static void ResetProcessState();

 private:
  static inline AndroidBridge* installed_ = nullptr;
};

}  // namespace stunt
