#pragma once

#include "platform/engine/event_list.h"

namespace stunt {

// The nine events of one ad format, all without listeners until a caller adds
// some. Which format fires which, and when, is the format wrapper's business;
// every firing but OnAdCalled reaches listeners one frame after the SDK event,
// after the caller's own callback for the same moment.
class AdEvents {
 public:
  EventList& OnAdRequested() { return onAdRequested_; }
  EventList& OnAdLoadSuccess() { return onAdLoadSuccess_; }
  EventList& OnAdLoadFail() { return onAdLoadFail_; }
  EventList& OnAdCalled() { return onAdCalled_; }
  EventList& OnAdOpen() { return onAdOpen_; }
  EventList& OnAdClose() { return onAdClose_; }
  EventList& OnAdViewSuccess() { return onAdViewSuccess_; }
  EventList& OnAdViewFail() { return onAdViewFail_; }
  EventList& OnRewardGranted() { return onRewardGranted_; }

 private:
  EventList onAdRequested_;
  EventList onAdLoadSuccess_;
  EventList onAdLoadFail_;
  EventList onAdCalled_;
  EventList onAdOpen_;
  EventList onAdClose_;
  EventList onAdViewSuccess_;
  EventList onAdViewFail_;
  EventList onRewardGranted_;
};

}  // namespace stunt
