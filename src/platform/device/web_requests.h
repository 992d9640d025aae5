#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace stunt {

enum class WebResultKind {
  Success,          // the server answered 2xx
  ConnectionError,  // no answer: no route, DNS, TLS, timeout
  ProtocolError,    // the server answered with an HTTP error status
};

struct WebResult {
  WebResultKind kind = WebResultKind::ConnectionError;
  int status = 0;  // HTTP status; 0 when there was no answer
  std::string body;
  std::string error;

  static WebResult Ok(std::string body = {}) { return {WebResultKind::Success, 200, std::move(body), {}}; }
  static WebResult HttpError(int status) {
    return {WebResultKind::ProtocolError, status, {}, "HTTP/1.1 " + std::to_string(status)};
  }
  static WebResult ConnectionFailed(std::string error) {
    return {WebResultKind::ConnectionError, 0, {}, std::move(error)};
  }
};

// Asynchronous web requests. The result always arrives later, on the main
// thread, during a frame; never inside Get.
class WebRequests {
 public:
  using Callback = std::function<void(const WebResult&)>;

  virtual ~WebRequests() = default;

  virtual void Get(std::string_view url, Callback callback) = 0;

  // The installed service, else the process's host service.
  static WebRequests& Installed();
  static void Install(WebRequests* requests);
  // Uninstalls and resets the host service: scripts, pending requests and records.
  static void ResetProcessState();

 private:
  static inline WebRequests* installed_ = nullptr;
};

}  // namespace stunt
