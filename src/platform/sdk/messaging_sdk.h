#pragma once

#include <functional>
#include <map>
#include <string>

namespace stunt {

struct PushMessage {
  std::string from;  // the sender identifier
  std::map<std::string, std::string> data;
};

// The push-messaging service: the registration token and incoming messages,
// raised on the SDK's own thread to every attached handler.
class MessagingSdk {
 public:
  using TokenHandler = std::function<void(const std::string& token)>;
  using MessageHandler = std::function<void(const PushMessage& message)>;

  virtual ~MessagingSdk() = default;

  virtual void AddTokenReceivedHandler(TokenHandler handler) = 0;
  virtual void AddMessageReceivedHandler(MessageHandler handler) = 0;
};

}  // namespace stunt
