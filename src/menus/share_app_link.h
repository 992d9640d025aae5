#pragma once

#include <string>

#include "platform/engine/component.h"

namespace stunt {

// A share button: hands a plain text with a subject to the phone's share sheet.
class ShareAppLink : public Component {
 public:
  static constexpr const char* kMimeType = "text/plain";
  static constexpr const char* kChooserTitle = "Share Via";
  static constexpr const char* kExtraSubject = "android.intent.extra.SUBJECT";
  static constexpr const char* kExtraText = "android.intent.extra.TEXT";

  const ClassBindings* GetBindings() const override;

  // A refusal by the system is logged; the screen stays as it is.
  void shareText();

  std::string subject = "eg. subject";
  std::string body = "eg. body text";
};

}  // namespace stunt
