/*
 * Packs the configured subject and body into a plain-text share intent, passes it to the Android
 * bridge and logs the bridge's error text when the result is not ok.
 */
#include "menus/share_app_link.h"

#include "platform/device/android_bridge.h"
#include "platform/engine/bindings.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace stunt {

const ClassBindings* ShareAppLink::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("ShareAppLink")
                                            .Op("shareText", &ShareAppLink::shareText)
                                            .Field("subject", &ShareAppLink::subject)
                                            .Field("body", &ShareAppLink::body);
  return &bindings;
}

void ShareAppLink::shareText() {
  ShareIntent intent;
  intent.type = kMimeType;
  // A receiving app finds the values by these standard Android keys; one with no use for a subject
  // may ignore it.
  intent.extras = {{kExtraSubject, subject}, {kExtraText, body}};
  intent.chooserTitle = kChooserTitle;
  const IntentResult result = AndroidBridge::Installed().Share(intent);
  if (result.ok) return;
  Log::Warning("ShareAppLink on '" + gameObject()->name() + "': the share sheet did not open: " + result.error);
}

}  // namespace stunt
