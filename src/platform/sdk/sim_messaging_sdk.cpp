/*
 * Keeps lists of token and message handlers and calls them from tasks posted to the worker. Each
 * raise copies its list under the mutex and the task runs the copy without the lock, so a handler
 * may attach others or raise again. A handler attached late misses earlier messages but receives
 * the current token, if there is one.
 */
#include "platform/sdk/sim_messaging_sdk.h"

namespace stunt {

void SimMessagingSdk::AddTokenReceivedHandler(TokenHandler handler) {
  if (!handler) return;
  std::optional<std::string> token;
  {
    std::lock_guard lock(mutex_);
    tokenHandlers_.push_back(handler);
    // Read under the same lock as the insertion, so a token raised at the same moment reaches this
    // handler either here or through the list.
    token = token_;
  }
  if (!token) return;
  worker_.Post([handler = std::move(handler), token = std::move(*token)] { handler(token); });
}

void SimMessagingSdk::AddMessageReceivedHandler(MessageHandler handler) {
  if (!handler) return;
  std::lock_guard lock(mutex_);
  messageHandlers_.push_back(std::move(handler));
}

void SimMessagingSdk::SetToken(std::optional<std::string> token) {
  std::lock_guard lock(mutex_);
  // Handlers already attached are not told; RaiseTokenReceived does that.
  token_ = std::move(token);
}

void SimMessagingSdk::RaiseTokenReceived(const std::string& token) {
  std::vector<TokenHandler> handlers;
  {
    std::lock_guard lock(mutex_);
    // Becomes the current token, so handlers attached later receive it too.
    token_ = token;
    handlers = tokenHandlers_;
  }
  worker_.Post([handlers = std::move(handlers), token] {
    for (const TokenHandler& h : handlers) h(token);
  });
}

void SimMessagingSdk::RaiseMessageReceived(const PushMessage& message) {
  std::vector<MessageHandler> handlers;
  {
    std::lock_guard lock(mutex_);
    handlers = messageHandlers_;
  }
  worker_.Post([handlers = std::move(handlers), message] {
    for (const MessageHandler& h : handlers) h(message);
  });
}

int SimMessagingSdk::TokenHandlerCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(tokenHandlers_.size());
}

int SimMessagingSdk::MessageHandlerCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(messageHandlers_.size());
}

void SimMessagingSdk::Reset() {
  std::lock_guard lock(mutex_);
  // Tasks already posted hold their own copies of the handlers and are not recalled.
  tokenHandlers_.clear();
  messageHandlers_.clear();
  token_ = std::string(kDefaultToken);
}

}  // namespace stunt
