/*
 * Exercises the simulated service SDK: dependency check, analytics, remote config and messaging.
 * Accessors with a capital, such as Core(), give the interface that callers use, and those in
 * lower case, such as core(), steer the simulation and read back what it recorded. Completions run
 * on a worker thread, so a test makes its calls, waits with Drain and then looks at the results.
 * Remote config values pass through fetch and activation before they can be read, and several
 * tests stop between these steps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/sdk/sim_service_sdk.h"

namespace stunt {
namespace {

using FetchOutcome = SimRemoteConfigSdk::FetchOutcome;

// A file under the temp directory, removed afterwards.
class TempFile {
 public:
  // The object's address is part of the file name, so two files alive at once cannot share a path
  // even if given the same name.
  TempFile(const std::string& name, const std::string& contents)
      : path_(std::filesystem::temp_directory_path() /
              (name + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".json")) {
    // The temporary stream is closed at the end of this statement, so the contents are written out
    // before the constructor returns.
    std::ofstream(path_) << contents;
  }
  ~TempFile() {
    // The overload that takes an error code reports a failed removal through it instead of
    // throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

TEST(SimServiceSdkTest, CompletionsRunOnTheWorkerNotTheCaller) {
  SimServiceSdk sim;
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::thread::id> seen;
  std::mutex mutex;
  auto note = [&] {
    std::lock_guard lock(mutex);
    seen.push_back(std::this_thread::get_id());
  };
  sim.Core().CheckAndFixDependenciesAsync([&](DependencyStatus) { note(); });
  sim.Analytics().GetAnalyticsInstanceIdAsync([&](std::optional<std::string>) { note(); });
  sim.RemoteConfig().SetDefaultsAsync({}, [&](ServiceTaskStatus) { note(); });
  sim.RemoteConfig().FetchAsync(0.0, [&](ServiceTaskStatus) { note(); });
  sim.RemoteConfig().ActivateAsync([&](ServiceTaskStatus) { note(); });
  // Attaching the handler is enough to have a token delivered, which makes this the sixth
  // completion counted below.
  sim.Messaging().AddTokenReceivedHandler([&](const std::string&) { note(); });
  sim.Drain();
  // Taken after Drain, not before: the worker needs this mutex to record its thread, so draining
  // while holding it would never finish.
  std::lock_guard lock(mutex);
  ASSERT_EQ(seen.size(), 6u);
  for (const std::thread::id id : seen) EXPECT_NE(id, caller);
}

TEST(SimServiceSdkTest, DependencyCheckReportsTheSteeredStatus) {
  SimServiceSdk sim;
  // Written on the worker and read here, hence atomic. It starts at a status other than the
  // steered one, so a callback that never ran would fail the check.
  std::atomic<DependencyStatus> got{DependencyStatus::Available};
  sim.core().SetDependencyStatus(DependencyStatus::UnavailableUpdateRequired);
  sim.Core().CheckAndFixDependenciesAsync([&](DependencyStatus s) { got = s; });
  sim.Drain();
  EXPECT_EQ(got.load(), DependencyStatus::UnavailableUpdateRequired);
  EXPECT_EQ(sim.core().DependencyChecks(), 1);
  EXPECT_STREQ(DependencyStatusName(got.load()), "UnavailableUpdateRequired");
}

TEST(SimServiceSdkTest, AnalyticsRecordsWhatWasSent) {
  SimServiceSdk sim;
  sim.Analytics().SetConsent({{AnalyticsConsentType::AdStorage, AnalyticsConsentStatus::Denied}});
  sim.Analytics().SetAnalyticsCollectionEnabled(true);
  sim.Analytics().LogEvent("level_start");
  sim.Analytics().LogEvent(AnalyticsSdk::kEventScreenView, AnalyticsSdk::kParameterScreenName, "Shop");
  using Event = SimAnalyticsSdk::LoggedEvent;
  // An event logged without parameters is recorded with an empty parameter list.
  EXPECT_EQ(sim.analytics().Events(),
            (std::vector<Event>{{"level_start", {}}, {"screen_view", {{"screen_name", "Shop"}}}}));
  // Screen views are the screen names taken from the screen view events, so level_start adds
  // nothing here.
  EXPECT_EQ(sim.analytics().ScreenViews(), (std::vector<std::string>{"Shop"}));
  EXPECT_EQ(sim.analytics().CollectionEnabled(), true);
  ASSERT_TRUE(sim.analytics().Consent().has_value());
  EXPECT_EQ(sim.analytics().Consent()->at(AnalyticsConsentType::AdStorage), AnalyticsConsentStatus::Denied);
}

TEST(SimServiceSdkTest, InstanceIdSucceedsOrFailsAsSteered) {
  SimServiceSdk sim;
  std::optional<std::string> first;
  // Starts with a text so that the empty result expected below can come from nothing but the
  // callback.
  std::optional<std::string> second = "unset";
  sim.Analytics().GetAnalyticsInstanceIdAsync([&](std::optional<std::string> id) { first = id; });
  // The first request must be answered before the id is taken away, or it could see the changed
  // setting.
  sim.Drain();
  sim.analytics().SetInstanceId(std::nullopt);
  sim.Analytics().GetAnalyticsInstanceIdAsync([&](std::optional<std::string> id) { second = id; });
  sim.Drain();
  EXPECT_EQ(first, std::string(SimAnalyticsSdk::kDefaultInstanceId));
  EXPECT_EQ(second, std::nullopt);
}

TEST(SimServiceSdkTest, ValuesComeFromActiveThenDefaultsThenEmpty) {
  SimServiceSdk sim;
  RemoteConfigSdk& store = sim.RemoteConfig();
  EXPECT_EQ(store.GetValue("AllAds").source(), RemoteConfigValue::Source::Static);

  store.SetDefaultsAsync(
      {{"AllAds", true}, {"Interstitial_time", int64_t{30}}, {"Ratio", 0.5}, {"List", std::string("")}}, nullptr);
  // Defaults are in force only once set-defaults completes.
  sim.Drain();
  // Defaults are given with their own types but can be read as text: the boolean true comes back
  // as "true".
  EXPECT_EQ(store.GetValue("AllAds").StringValue(), "true");
  EXPECT_EQ(store.GetValue("Interstitial_time").LongValue(), 30);
  EXPECT_EQ(store.GetValue("Ratio").DoubleValue(), 0.5);
  EXPECT_EQ(store.GetValue("List").source(), RemoteConfigValue::Source::Default);

  // Server values are plain text. "false" here reads as the boolean false once it is active.
  sim.remoteConfig().SetServerValues({{"AllAds", "false"}, {"NewKey", "x"}});
  store.FetchAsync(0.0, nullptr);
  sim.Drain();
  // Fetched but not active yet.
  EXPECT_TRUE(store.GetValue("AllAds").BooleanValue());
  store.ActivateAsync(nullptr);
  sim.Drain();
  EXPECT_FALSE(store.GetValue("AllAds").BooleanValue());
  EXPECT_EQ(store.GetValue("AllAds").source(), RemoteConfigValue::Source::Remote);
  EXPECT_EQ(store.GetValue("NewKey").StringValue(), "x");
  // The server sent no value for this key, so activation leaves its default in force and does not
  // replace the whole set.
  EXPECT_EQ(store.GetValue("Interstitial_time").source(), RemoteConfigValue::Source::Default);
  EXPECT_EQ(store.GetValue("Missing").source(), RemoteConfigValue::Source::Static);
  EXPECT_EQ(sim.remoteConfig().LastCacheExpiration(), 0.0);
}

TEST(SimServiceSdkTest, FetchOutcomes) {
  struct Case {
    FetchOutcome outcome;
    ServiceTaskStatus task;
    LastFetchStatus last;
    bool valuesFetched;
  };
  // The last row is the subtle one: the task completes although the fetch failed, so a caller must
  // look at the last fetch status to know whether values arrived.
  const Case cases[] = {
      {FetchOutcome::Succeeds, ServiceTaskStatus::Completed, LastFetchStatus::Success, true},
      {FetchOutcome::TaskFails, ServiceTaskStatus::Faulted, LastFetchStatus::Failure, false},
      {FetchOutcome::CompletesWithoutSuccess, ServiceTaskStatus::Completed, LastFetchStatus::Failure, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    SimServiceSdk sim;
    sim.remoteConfig().SetServerValue("k", "remote");
    sim.remoteConfig().SetFetchOutcome(c.outcome);
    std::optional<ServiceTaskStatus> task;
    sim.RemoteConfig().FetchAsync(0.0, [&](ServiceTaskStatus s) { task = s; });
    sim.Drain();
    // Activation is asked for after failed fetches too, to show that they leave nothing behind
    // that could become active.
    sim.RemoteConfig().ActivateAsync(nullptr);
    sim.Drain();
    EXPECT_EQ(task, c.task);
    EXPECT_EQ(sim.RemoteConfig().Info().lastFetchStatus, c.last);
    // The fetch time moves from 0 only when values were really fetched.
    EXPECT_EQ(sim.RemoteConfig().Info().fetchTimeMs, c.valuesFetched ? SimRemoteConfigSdk::kDefaultFetchTimeMs : 0);
    EXPECT_EQ(sim.RemoteConfig().GetValue("k").StringValue(), c.valuesFetched ? "remote" : "");
  }
}

TEST(SimServiceSdkTest, FailedActivationLeavesOldValues) {
  SimServiceSdk sim;
  sim.remoteConfig().SetServerValue("k", "remote");
  sim.remoteConfig().SetActivationSucceeds(false);
  std::optional<ServiceTaskStatus> activation;
  sim.RemoteConfig().FetchAsync(0.0, nullptr);
  sim.RemoteConfig().ActivateAsync([&](ServiceTaskStatus s) { activation = s; });
  sim.Drain();
  EXPECT_EQ(activation, ServiceTaskStatus::Faulted);
  // The fetch went through, but its values stay out of reach because the activation faulted. With
  // no default set either, the key falls back to the static source.
  EXPECT_EQ(sim.RemoteConfig().GetValue("k").source(), RemoteConfigValue::Source::Static);
}

TEST(SimServiceSdkTest, ServerValuesLoadFromJsonFile) {
  SimServiceSdk sim;
  LogCapture log;
  // Booleans and numbers are turned into text, so 45 becomes "45". The list under "Bad" has no
  // such form: it is left out with a log line naming the key, and the rest of the file still
  // loads.
  const TempFile file("remote",
                      R"({"AllAds": false, "Interstitial_time": 45, "Ratio": 0.5, "LevelWinAdExclude": "1,2",
                          "Bad": [1]})");
  EXPECT_TRUE(sim.remoteConfig().LoadServerValuesFromFile(file.Path()));
  EXPECT_EQ(sim.remoteConfig().ServerValues(),
            (std::map<std::string, std::string>{
                {"AllAds", "false"}, {"Interstitial_time", "45"}, {"Ratio", "0.5"}, {"LevelWinAdExclude", "1,2"}}));
  EXPECT_TRUE(log.ContainsSubstring("remote value 'Bad'"));
}

TEST(SimServiceSdkTest, UnreadableJsonFileIsAnErrorAndKeepsTheValues) {
  SimServiceSdk sim;
  sim.remoteConfig().SetServerValue("kept", "1");
  const TempFile broken("broken", "{ not json");
  // Valid JSON, but not an object with keys, so it is refused like the broken file.
  const TempFile array("array", "[1, 2]");
  const std::string cases[] = {broken.Path(), array.Path(), "/nonexistent/remote.json"};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    // A new capture for each path, so the count of one error belongs to this path alone.
    LogCapture log;
    EXPECT_FALSE(sim.remoteConfig().LoadServerValuesFromFile(path));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring(path));
  }
  EXPECT_EQ(sim.remoteConfig().ServerValues(), (std::map<std::string, std::string>{{"kept", "1"}}));
}

TEST(SimServiceSdkTest, MessagingDeliversTokenOnAttachAndRaisedMessages) {
  SimServiceSdk sim;
  std::mutex mutex;
  std::vector<std::string> seen;
  sim.Messaging().AddTokenReceivedHandler([&](const std::string& token) {
    std::lock_guard lock(mutex);
    seen.push_back("token " + token);
  });
  sim.Messaging().AddMessageReceivedHandler([&](const PushMessage& m) {
    std::lock_guard lock(mutex);
    seen.push_back("from " + m.from);
  });
  // Lets the token sent on attaching arrive before anything else is raised, which fixes the order
  // of the list compared below.
  sim.Drain();
  sim.messaging().RaiseMessageReceived({"1234", {}});
  sim.messaging().RaiseTokenReceived("t2");
  sim.Drain();
  std::lock_guard lock(mutex);
  EXPECT_EQ(seen, (std::vector<std::string>{"token sim-registration-token", "from 1234", "token t2"}));
}

TEST(SimServiceSdkTest, NewEngineRestoresTheDefaultSim) {
  // Declared outside the block because its address is installed there, so it stays valid until the
  // second engine has replaced it.
  SimServiceSdk local;
  {
    Engine engine;
    SimServiceSdk::Default().core().SetDependencyStatus(DependencyStatus::UnavailableMissing);
    SimServiceSdk::Default().analytics().LogEvent("old");
    // Set along with the status and the event so that the checks below cover the worker's settings
    // as well as the recorded state.
    SimServiceSdk::Default().SetLatency(std::chrono::milliseconds(50));
    ServiceSdk::Install(&local);
    EXPECT_EQ(&ServiceSdk::Installed(), &local);
  }
  Engine engine;
  // Nothing put the default back by hand: starting another engine undoes the Install and clears
  // what was steered and recorded on the shared instance.
  EXPECT_EQ(&ServiceSdk::Installed(), &SimServiceSdk::Default());
  EXPECT_EQ(SimServiceSdk::Default().core().Status(), DependencyStatus::Available);
  EXPECT_TRUE(SimServiceSdk::Default().analytics().Events().empty());
  EXPECT_EQ(SimServiceSdk::Default().worker().Latency(), std::chrono::milliseconds(0));
}

}  // namespace
}  // namespace stunt
