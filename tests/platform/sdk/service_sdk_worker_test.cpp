/*
 * Exercises a worker that runs posted closures in order on a thread other than the caller's. The
 * usual pattern is to post, call Drain to wait until nothing is pending, and then check what the
 * closures wrote. Holding, latency, nested posts, exceptions and destruction are each tried
 * against that pattern.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/engine/log.h"
#include "platform/sdk/service_sdk_worker.h"

namespace stunt {
namespace {

TEST(ServiceSdkWorkerTest, RunsPostedWorkInOrderOffTheCallingThread) {
  ServiceSdkWorker worker;
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  for (int i = 0; i < 5; ++i) {
    worker.Post([&, i] {
      std::lock_guard lock(mutex);
      order.push_back(i);
      threads.push_back(std::this_thread::get_id());
    });
  }
  worker.Drain();
  std::lock_guard lock(mutex);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  for (const std::thread::id id : threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(ServiceSdkWorkerTest, DrainWaitsForWorkPostedByWorkAndForLatency) {
  ServiceSdkWorker worker;
  worker.SetLatency(std::chrono::milliseconds(20));
  std::atomic<int> depth{0};
  // The closures nest, so Drain has to wait for work that did not exist when it was called;
  // waiting for the first one alone would leave depth at 1.
  worker.Post([&] {
    ++depth;
    worker.Post([&] {
      ++depth;
      worker.Post([&] { ++depth; });
    });
  });
  worker.Drain();
  EXPECT_EQ(depth.load(), 3);
  EXPECT_EQ(worker.PendingCount(), 0u);
}

TEST(ServiceSdkWorkerTest, HeldWorkWaitsForRelease) {
  ServiceSdkWorker worker;
  LogCapture log;
  std::atomic<bool> ran{false};
  worker.Hold();
  worker.Post([&] { ran = true; });
  worker.Drain();  // refused: it would wait forever
  EXPECT_TRUE(log.ContainsSubstring("Drain called while completions are held"));
  EXPECT_FALSE(ran.load());
  EXPECT_EQ(worker.PendingCount(), 1u);
  // The release must come before the second Drain, which would otherwise be refused like the first
  // and leave the closure pending.
  worker.Release();
  worker.Drain();
  EXPECT_TRUE(ran.load());
}

TEST(ServiceSdkWorkerTest, DestructionRunsWhatIsPending) {
  std::atomic<int> ran{0};
  {
    // The counter outlives this block because the destructor still runs all three closures, held
    // and delayed as they are, and they write to it by reference.
    ServiceSdkWorker worker;
    worker.SetLatency(std::chrono::milliseconds(10));
    worker.Hold();
    for (int i = 0; i < 3; ++i) worker.Post([&] { ++ran; });
  }
  EXPECT_EQ(ran.load(), 3);
}

TEST(ServiceSdkWorkerTest, ThrowingWorkIsReportedAndTheWorkerGoesOn) {
  ServiceSdkWorker worker;
  LogCapture log;
  std::atomic<bool> after{false};
  worker.Post([] { throw std::runtime_error("boom"); });
  worker.Post([&] { after = true; });
  worker.Drain();
  EXPECT_TRUE(log.ContainsSubstring("a completion threw: boom"));
  EXPECT_TRUE(after.load());
}

}  // namespace
}  // namespace stunt
