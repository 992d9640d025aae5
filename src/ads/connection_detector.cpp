#include "ads/connection_detector.h"

#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/reset_registry.h"
#include "platform/engine/service_instance.h"

namespace stunt {

ConnectionDetector* ConnectionDetector::Main = nullptr;

namespace {

const bool kResetRegistered = ResetRegistry::Add([] { ConnectionDetector::Main = nullptr; });

}  // namespace

// The conditions outlive nothing: they read the detector through a weak
// handle, so a routine still waiting on one after the detector is gone sees false.
ConnectionDetector::ConnectionDetector()
    : _waitForConnection([] { return InternetReachable(); }),
      WaitForConnection([self = Ref<ConnectionDetector>(this)] {
        const ConnectionDetector* d = self.Get();
        return d && d->Available();
      }),
      WaitForDisconnection([self = Ref<ConnectionDetector>(this)] {
        const ConnectionDetector* d = self.Get();
        return !d || !d->Available();
      }) {}

ConnectionDetector::~ConnectionDetector() {
  if (Main == this) Main = nullptr;
}

const ClassBindings* ConnectionDetector::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("ConnectionDetector")
          .FieldGetter("Available",
                       [](Component& c) { return FieldValue(static_cast<ConnectionDetector&>(c).Available()); })
          .Field("_networkCheckDelay", &ConnectionDetector::_networkCheckDelay)
          .Field("_currentTime", &ConnectionDetector::_currentTime)
          .Static("Main", &ConnectionDetector::Main)
          .Field("_waitForConnection", &ConnectionDetector::_waitForConnection)
          .Field("_googlePingRequest", &ConnectionDetector::_googlePingRequest)
          .Field("WaitForConnection", &ConnectionDetector::WaitForConnection)
          .Field("WaitForDisconnection", &ConnectionDetector::WaitForDisconnection);
  return &bindings;
}

void ConnectionDetector::Awake() { duplicate_ = !ClaimServiceInstance(Main, *this); }

void ConnectionDetector::Start() {
  if (duplicate_) return;
  if (primaryProbeUrl.empty() || secondaryProbeUrl.empty()) {
    Log::Error("ConnectionDetector on '" + gameObject()->name() + "': a probe page is not configured");
  }
  StartRoutine(ProofLoop());
}

bool ConnectionDetector::InternetReachable() {
  return Device::Installed().InternetReachability() != NetworkReachability::NotReachable;
}

ConnectionDetector::PendingResult ConnectionDetector::Send(const std::string& url) {
  auto result = std::make_shared<std::optional<WebResult>>();
  WebRequests::Installed().Get(url, [result](const WebResult& answer) { *result = answer; });
  return result;
}

bool ConnectionDetector::Succeeded(const PendingResult& result) {
  return result && result->has_value() && (*result)->kind == WebResultKind::Success;
}

// Every wait below is a named awaitable: g++ 12 destroys the temporaries of a
// co_await operand twice, which a condition capturing a shared pointer does not survive.
Routine ConnectionDetector::ProofLoop() {
  for (;;) {
    if (!InternetReachable()) {
      WaitUntil attached(_waitForConnection);
      co_await attached;
    }
    co_await Prove();

    // Between proofs: count game time while the network stays attached; a
    // stopped clock holds the next proof back, but a lost network is seen at once.
    // Counted by a condition checked once a frame (no resume of this routine
    // each frame), with the steps a loop of next-frame waits would take.
    if (_currentTime < _networkCheckDelay) {
      bool lost = false;
      WaitUntil between([this, &lost] {
        if (!InternetReachable()) {
          lost = true;
          return true;
        }
        _currentTime += static_cast<float>(engine().clock().DeltaTime());
        return !(_currentTime < _networkCheckDelay);
      });
      co_await between;
      if (lost) available_ = false;
    }
  }
}

Routine ConnectionDetector::Prove() {
  _googlePingRequest = Send(primaryProbeUrl);
  WaitUntil primaryDone([this] { return _googlePingRequest->has_value(); });
  co_await primaryDone;
  _currentTime = 0.0f;
  if (Succeeded(_googlePingRequest)) {
    Log::Info("Google Web Request Sent Successfully");
    available_ = true;
    co_return;
  }
  Log::Warning("Google Ping Failed: " + (*_googlePingRequest)->error);

  _baiduPingRequest = Send(secondaryProbeUrl);
  WaitUntil secondaryDone([this] { return _baiduPingRequest->has_value(); });
  co_await secondaryDone;
  const bool reached = Succeeded(_baiduPingRequest);
  if (reached) {
    Log::Info("Baidu Web Request Sent Successfully");
  } else {
    Log::Warning("Baidu Ping Failed: " + (*_baiduPingRequest)->error);
  }
  _baiduPingRequest.reset();
  _currentTime = 0.0f;
  available_ = reached;
}

}  // namespace stunt
