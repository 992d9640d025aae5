#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ads/wait_condition.h"
#include "platform/device/web_requests.h"
#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace stunt {

// Says whether the device is really online. The system's reachability only
// says that a network is attached; the detector proves the connection by
// fetching the primary probe page (the secondary one when that fails), proves
// it again every `_networkCheckDelay` seconds of game time while the network
// stays attached, and drops to offline in the next frame when it goes away.
// The first detector becomes Main and survives scene loads; a later one
// removes its own object.
class ConnectionDetector : public Component {
 public:
  ConnectionDetector();
  ~ConnectionDetector() override;

  static ConnectionDetector* Main;

  const ClassBindings* GetBindings() const override;
  void Awake() override;
  void Start() override;

  // The last proof succeeded and the network has stayed attached since.
  bool Available() const { return available_; }
  void SetAvailable(bool available) { available_ = available; }
  // The device reports some network (mobile data or a local network); proves nothing.
  static bool InternetReachable();

  // Scene configuration.
  float _networkCheckDelay = 5.0f;
  std::string primaryProbeUrl;
  std::string secondaryProbeUrl;

  // Time since the last proof, in game time.
  float _currentTime = 0.0f;

  // Satisfied while the device reports a network.
  const WaitCondition _waitForConnection;
  // Satisfied while Available.
  const WaitCondition WaitForConnection;
  // Satisfied once Available is false (holds while it is true).
  const WaitCondition WaitForDisconnection;

 private:
  // A request's result once it has finished; shared with the request's callback.
  using PendingResult = std::shared_ptr<std::optional<WebResult>>;

  Routine ProofLoop();
  // One proof: the primary page, else the secondary one; sets Available.
  Routine Prove();
  // Sends a GET to `url`; the result lands in the returned slot when the request finishes.
  static PendingResult Send(const std::string& url);
  static bool Succeeded(const PendingResult& result);

  PendingResult _googlePingRequest;
  PendingResult _baiduPingRequest;
  bool available_ = false;
  bool duplicate_ = false;
};

}  // namespace stunt
