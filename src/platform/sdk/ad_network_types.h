#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace stunt {

// The six kinds of ad the network serves.
enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen, Native };
inline constexpr int kAdFormatCount = 6;

const char* AdFormatName(AdFormat format);

// How far one mediation adapter got when the SDK started.
enum class AdapterState { NotReady = 0, Ready = 1 };

struct AdapterStatus {
  std::string name;
  AdapterState state = AdapterState::NotReady;
  std::string description;
};

// What the SDK reports when its start is complete: one entry per mediation
// adapter, in the SDK's order.
struct InitializationStatus {
  std::vector<AdapterStatus> adapters;
};

// One ad request. The network reads its string extras (the collapsible banner
// placement, for one); nothing else is targeted.
struct AdRequest {
  std::map<std::string, std::string> extras;
};

// Why a load (or a show) failed, with a readable message for the log.
struct AdError {
  int code = 0;
  std::string domain;
  std::string message;

  std::string Text() const;
};

// One mediation source's part in serving an ad.
struct AdapterResponseInfo {
  std::string adSourceName;
  std::string adSourceId;
  std::string adSourceInstanceName;
  std::string adSourceInstanceId;
};

// How an ad was served: the response id and, once an adapter filled, that adapter.
struct ResponseInfo {
  std::string responseId;
  std::optional<AdapterResponseInfo> loadedAdapterResponseInfo;
};

// A paid-impression value: micro-units of the currency (1,000,000 = 1 unit).
struct AdValue {
  int64_t valueMicros = 0;
  std::string currencyCode;
  int precision = 0;
};

// The answer to one ad request: an ad (identified by a serial the SDK hands
// out, never 0) or a load error. Formats build their ad objects on this.
struct AdResponse {
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  uint64_t adSerial = 0;
  std::optional<AdError> error;
  std::optional<ResponseInfo> responseInfo;

  bool Filled() const { return !error && adSerial != 0; }
};

}  // namespace stunt
