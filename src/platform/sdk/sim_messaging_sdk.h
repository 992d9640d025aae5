#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/messaging_sdk.h"
#include "platform/sdk/service_sdk_worker.h"

namespace stunt {

// Push messaging on the host. As on a phone, the registration token arrives
// soon after a token handler is attached; tests and the program raise further
// tokens and messages. Handlers run on the worker thread.
class SimMessagingSdk : public MessagingSdk {
 public:
  explicit SimMessagingSdk(ServiceSdkWorker& worker) : worker_(worker) {}

  void AddTokenReceivedHandler(TokenHandler handler) override;
  void AddMessageReceivedHandler(MessageHandler handler) override;

  // Steering. The token a new token handler receives; std::nullopt: none.
  void SetToken(std::optional<std::string> token);
  void RaiseTokenReceived(const std::string& token);
  void RaiseMessageReceived(const PushMessage& message);

  // Observations.
  int TokenHandlerCount() const;
  int MessageHandlerCount() const;

  // No handlers, the default token.
  void Reset();

  static constexpr const char* kDefaultToken = "sim-registration-token";

 private:
  ServiceSdkWorker& worker_;
  mutable std::mutex mutex_;
  std::vector<TokenHandler> tokenHandlers_;
  std::vector<MessageHandler> messageHandlers_;
  std::optional<std::string> token_ = std::string(kDefaultToken);
};

}  // namespace stunt
