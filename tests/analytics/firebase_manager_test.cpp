/*
 * Checks FirebaseManager against the simulated service SDK, from waking to destruction. Its first
 * frame declares consent and starts a dependency check; the completions that follow initialise it,
 * send queued events, register defaults, then fetch and activate remote values, with Initialized
 * and dataLoaded marking the progress. HoldCompletions stops that chain so a test can look at the
 * state before it, and ReleaseCompletions followed by Drain lets it finish. Results are read from
 * the sim's records and from captured log lines, whose exact wording is part of the check.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analytics/firebase_manager.h"
#include "firebase_fixture.h"
#include "platform/engine/bindings.h"

namespace stunt {
namespace {

using FetchOutcome = SimRemoteConfigSdk::FetchOutcome;
using Type = DefaultValue::ValueType;
using Names = std::vector<std::string>;

class FirebaseManagerTest : public testing::FirebaseFixture {};

TEST_F(FirebaseManagerTest, EventsLoggedBeforeStartUpGoOutInOrderBeforeLaterOnes) {
  sim().HoldCompletions();
  FirebaseManager* manager = CreateManager();
  GameObject* button = engine.CreateObject("PlayButton");
  // The manager is awake but has not had its starting frame, so the queue must accept events from
  // creation on.
  manager->LogEvent("app_open");
  engine.Frame();  // starts; the dependency check is held
  manager->LogEvent("menu_shown", button);
  manager->LogEvent("mode1_lvl1_start");

  EXPECT_FALSE(manager->Initialized);
  EXPECT_EQ(manager->OfflineEvents(), (Names{"app_open", "menu_shown", "mode1_lvl1_start"}));
  EXPECT_TRUE(sim().analytics().Events().empty());
  EXPECT_TRUE(log.Contains("Logging Firebase event menu_shown by PlayButton"));

  sim().ReleaseCompletions();
  sim().Drain();
  // Logged after the flush, so it is sent without queueing and must come fourth, behind the three
  // queued events.
  manager->LogEvent("mode1_lvl1_win");

  EXPECT_TRUE(manager->Initialized);
  EXPECT_TRUE(manager->OfflineEvents().empty());
  EXPECT_EQ(sim().analytics().EventNames(), (Names{"app_open", "menu_shown", "mode1_lvl1_start", "mode1_lvl1_win"}));
}

TEST_F(FirebaseManagerTest, StartUpDeclaresConsentThenResolvesAndLoadsFetchedValues) {
  sim().remoteConfig().SetServerValues({{"AllAds", "false"}, {"LevelWinAdExclude", "2,4"}});
  FirebaseManager* manager = CreateManager({{"AllAds", "true", Type::Bool},
                                            {"Interstitial_time", "30", Type::Long},
                                            {"LevelWinAdExclude", "", Type::String}});
  // Runs the frame alone, without Drain, because consent belongs to the start itself and must not
  // wait for a completion.
  engine.Frame();
  const AnalyticsConsent granted = {
      {AnalyticsConsentType::AnalyticsStorage, AnalyticsConsentStatus::Granted},
      {AnalyticsConsentType::AdStorage, AnalyticsConsentStatus::Granted},
      {AnalyticsConsentType::AdUserData, AnalyticsConsentStatus::Granted},
      {AnalyticsConsentType::AdPersonalization, AnalyticsConsentStatus::Granted},
  };
  EXPECT_EQ(sim().analytics().Consent(), granted);
  sim().Drain();

  EXPECT_TRUE(manager->Initialized);
  EXPECT_TRUE(manager->dataLoaded);
  EXPECT_EQ(sim().analytics().CollectionEnabled(), true);
  // An expiration of zero makes the fetch ask the service instead of accepting cached values.
  EXPECT_EQ(sim().remoteConfig().LastCacheExpiration(), 0.0);
  EXPECT_EQ(manager->Firebase_Instance_ID(), std::string(SimAnalyticsSdk::kDefaultInstanceId));
  EXPECT_FALSE(manager->GetBool("AllAds"));              // fetched
  EXPECT_EQ(manager->GetLong("Interstitial_time"), 30);  // default, the service sent none
  EXPECT_EQ(manager->GetString("LevelWinAdExclude"), "2,4");
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);

  const int initialized = LineIndex("Firebase Initialized");
  const int ready = LineIndex("Remote Config Ready to Fetch Data!");
  const int fetching = LineIndex("Fetching Remote Config data...");
  const int loaded = LineIndex("Remote data loaded and ready (last fetch time 2024-01-01 00:00:00 UTC).");
  // LineIndex gives -1 for an absent line. With the first index at 0 or more, the rising chain
  // below also proves that the other three lines exist.
  EXPECT_GE(initialized, 0);
  EXPECT_LT(initialized, ready);
  EXPECT_LT(ready, fetching);
  EXPECT_LT(fetching, loaded);
  // The instance ID and the token only have to follow initialisation; their order relative to the
  // remote config lines is left open.
  EXPECT_GT(LineIndex("Firebase App Instance ID: sim-app-instance-0001"), initialized);
  EXPECT_GT(LineIndex("Received Registration Token: sim-registration-token"), initialized);
}

TEST(FirebaseManagerTableTest, FetchOutcomeDecidesWhetherDataLoads) {
  struct Case {
    const char* name;
    FetchOutcome fetch;
    bool activationSucceeds;
    bool dataLoaded;
    const char* warning;  // the only warning expected, or null
  };
  // A faulted fetch task warns, while a fetch that completes without success ends without a
  // warning. Both stop before activation, and in no case does a failure undo Initialized.
  const Case cases[] = {
      {"success", FetchOutcome::Succeeds, true, true, nullptr},
      {"task failed", FetchOutcome::TaskFails, true, false, "FetchAsync incomplete: Status 'Faulted'"},
      {"last fetch not success", FetchOutcome::CompletesWithoutSuccess, true, false, nullptr},
      {"activation failed", FetchOutcome::Succeeds, false, false, "ActivateAsync incomplete: Status 'Faulted'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case also resets the shared sim, so outcomes set for one case do not leak
    // into the next.
    testing::FirebaseRig rig;
    const LogCapture& lines = rig.log;
    SimRemoteConfigSdk& store = rig.sim().remoteConfig();
    // The server value is the opposite of the default, so a read shows which of the two answered:
    // false when fetched, true when it fell back.
    store.SetServerValue("AllAds", "false");
    store.SetFetchOutcome(c.fetch);
    store.SetActivationSucceeds(c.activationSucceeds);
    FirebaseManager* manager = rig.CreateManager({{"AllAds", "true", Type::Bool}});
    rig.StartUp();

    EXPECT_TRUE(manager->Initialized);
    EXPECT_EQ(manager->dataLoaded.load(), c.dataLoaded);
    // Without fresh values the registered default answers.
    EXPECT_EQ(manager->GetBool("AllAds"), !c.dataLoaded);
    EXPECT_EQ(lines.CountLevel(LogLevel::Warning), c.warning ? 1 : 0);
    if (c.warning) {
      EXPECT_TRUE(lines.Contains(c.warning));
    }
    EXPECT_EQ(lines.ContainsSubstring("Remote data loaded and ready"), c.dataLoaded);
    // Counts attempts, so the failed activation also gives 1.
    EXPECT_EQ(store.ActivateCount(), c.fetch == FetchOutcome::Succeeds ? 1 : 0);
  }
}

TEST_F(FirebaseManagerTest, UnresolvedDependenciesLeaveTheManagerUninitialisedForTheRun) {
  sim().core().SetDependencyStatus(DependencyStatus::UnavailableMissing);
  FirebaseManager* manager = CreateManager({{"AllAds", "true", Type::Bool}});
  StartUp();
  // Logged after the check has failed. The event joins the queue and stays there, because nothing
  // flushes it, while the screen below is dropped.
  manager->LogEvent("level_start");
  manager->SetScreen("MainMenu", nullptr);
  // Starts at a value other than zero to show that a failed TryGetLong overwrites its output with
  // 0.
  int64_t value = 7;

  EXPECT_TRUE(log.Contains("Could not resolve all Firebase dependencies: UnavailableMissing"));
  EXPECT_FALSE(log.Contains("Firebase Initialized"));
  EXPECT_FALSE(manager->Initialized);
  EXPECT_FALSE(manager->dataLoaded);
  EXPECT_EQ(manager->OfflineEvents(), (Names{"level_start"}));
  EXPECT_TRUE(sim().analytics().Events().empty());
  EXPECT_FALSE(sim().analytics().CollectionEnabled().has_value());
  EXPECT_FALSE(manager->TryGetLong("Interstitial_time", value));
  EXPECT_EQ(value, 0);
  // None of the later start-up steps may have run: no fetch, no token handler and no instance ID
  // request.
  EXPECT_EQ(sim().remoteConfig().FetchCount(), 0);
  EXPECT_EQ(sim().messaging().TokenHandlerCount(), 0);
  EXPECT_EQ(sim().analytics().InstanceIdRequests(), 0);
  EXPECT_FALSE(manager->Firebase_Instance_ID().has_value());
}

TEST_F(FirebaseManagerTest, DevelopmentBuildSendsAndQueuesNothingButStillWritesItsLines) {
  device.SetDevelopmentBuild(true);
  sim().HoldCompletions();
  FirebaseManager* manager = CreateManager();
  GameObject* sender = engine.CreateObject("ShopButton");
  engine.Frame();
  manager->LogEvent("early");
  manager->LogEvent("early_by", sender);
  // Empty although start-up is still held, so a development build discards events at once instead
  // of postponing them.
  EXPECT_TRUE(manager->OfflineEvents().empty());
  EXPECT_TRUE(log.Contains("Logging Firebase event early_by by ShopButton"));

  sim().ReleaseCompletions();
  sim().Drain();
  manager->LogEvent("late");
  manager->LogEvent("late_by", sender);
  manager->SetScreen("Shop", sender);

  EXPECT_TRUE(manager->Initialized);
  // Covers SetScreen as well, since a screen would appear here as a screen_view event.
  EXPECT_TRUE(sim().analytics().Events().empty());
  EXPECT_TRUE(log.Contains("Logging Firebase event late_by by ShopButton"));
  EXPECT_TRUE(log.Contains("Setting Firebase screen Shop by ShopButton"));
}

TEST_F(FirebaseManagerTest, ScreenBeforeStartUpIsDroppedWithWarningAndAfterItIsSent) {
  sim().HoldCompletions();
  FirebaseManager* manager = CreateManager();
  engine.Frame();
  manager->SetScreen("MainMenu", engine.CreateObject("Panel"));
  // Unlike events, screens are not queued. The name follows the full stop directly, without a
  // space.
  EXPECT_TRUE(log.Contains("Could not set Screen name, Firebase not yet initialized.MainMenu"));
  EXPECT_FALSE(log.ContainsSubstring("Setting Firebase screen"));

  sim().ReleaseCompletions();
  sim().Drain();
  // A null sender is accepted; the log line then simply ends after "by ".
  manager->SetScreen("Shop", nullptr);

  using Event = SimAnalyticsSdk::LoggedEvent;
  EXPECT_EQ(sim().analytics().Events(), (std::vector<Event>{{"screen_view", {{"screen_name", "Shop"}}}}));
  EXPECT_TRUE(log.Contains("Setting Firebase screen Shop by "));
}

TEST_F(FirebaseManagerTest, FailedInstanceIdStaysAbsent) {
  sim().analytics().SetInstanceId(std::nullopt);
  FirebaseManager* manager = CreateManager();
  StartUp();
  EXPECT_TRUE(log.Contains("Failed to get Firebase App Instance ID."));
  EXPECT_FALSE(manager->Firebase_Instance_ID().has_value());
  // Read by name, an absent ID appears as an empty string, so the two can be told apart only
  // through Firebase_Instance_ID().
  EXPECT_EQ(ReadField(*manager, "Firebase_Instance_ID"), FieldValue(std::string()));
}

TEST_F(FirebaseManagerTest, MessagesAndTokensAreOnlyLogged) {
  CreateManager();
  StartUp();
  sim().messaging().RaiseMessageReceived({"481516", {{"promo", "1"}}});
  sim().messaging().RaiseTokenReceived("token-2");
  // Lets the raised message and token reach their handlers before the log is read.
  sim().Drain();
  EXPECT_TRUE(log.Contains("Received a new message from: 481516"));
  EXPECT_TRUE(log.Contains("Received Registration Token: token-2"));
}

TEST_F(FirebaseManagerTest, EveryGetterBeforeTheStoreExistsWarnsAndAnswersZero) {
  sim().HoldCompletions();
  // K has a valid default of 5, yet no getter may return it, because defaults are registered only
  // after the held dependency check.
  FirebaseManager* manager = CreateManager({{"K", "5", Type::Long}});
  engine.Frame();

  // Each output starts with something other than its empty value, so the checks below prove that a
  // failed read clears it.
  std::string text = "x";
  bool flag = true;
  int64_t integer = 9;
  double number = 1.5;
  std::vector<std::string> texts{"x"};
  std::vector<bool> flags{true};
  std::vector<int64_t> integers{1};
  std::vector<double> numbers{1.0};
  EXPECT_FALSE(manager->TryGetString("K", text));
  EXPECT_FALSE(manager->TryGetBool("K", flag));
  EXPECT_FALSE(manager->TryGetLong("K", integer));
  EXPECT_FALSE(manager->TryGetDouble("K", number));
  EXPECT_FALSE(manager->TryGetStrings("K", texts));
  EXPECT_FALSE(manager->TryGetBools("K", flags));
  EXPECT_FALSE(manager->TryGetLongs("K", integers));
  EXPECT_FALSE(manager->TryGetDoubles("K", numbers));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(flag);
  EXPECT_EQ(integer, 0);
  EXPECT_EQ(number, 0.0);
  EXPECT_TRUE(texts.empty() && flags.empty() && integers.empty() && numbers.empty());

  EXPECT_EQ(manager->GetString("K"), "");
  EXPECT_FALSE(manager->GetBool("K"));
  EXPECT_EQ(manager->GetLong("K"), 0);
  EXPECT_EQ(manager->GetDouble("K"), 0.0);
  EXPECT_TRUE(manager->GetStrings("K").empty());
  EXPECT_TRUE(manager->GetBools("K").empty());
  EXPECT_TRUE(manager->GetLongs("K").empty());
  EXPECT_TRUE(manager->GetDoubles("K").empty());

  // Eight TryGet calls and eight Get calls give one warning each. The next line shows that no
  // other warning was written.
  EXPECT_EQ(log.Count("Could not fetch Value for K, Remote Config not yet initialized."), 16);
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 16);
}

TEST(FirebaseManagerTableTest, ListGettersSplitAtEverySeparator) {
  struct Case {
    std::string text;
    std::vector<std::string> strings;
    std::vector<bool> bools;
    std::vector<int64_t> longs;
    std::vector<double> doubles;
    int warnings;  // one per list getter that met an unreadable piece
  };
  // Strings keep every piece as it stands, blanks and empty ones included, so "a;;b;" gives four
  // pieces and no warning. The typed getters trim each piece, leave out what they can't read and
  // warn once per call. For "true; FALSE ;True" the bools all parse, and the longs and doubles
  // warn, which makes 2. For "0.5;1e3;2,5" the doubles keep 0.5 and 1000 but still warn about
  // "2,5", which makes 3. A number is not read as a flag, so "7" gives 1.
  const Case cases[] = {
      {"a;;b;", {"a", "", "b", ""}, {}, {}, {}, 3},
      {"", {""}, {}, {}, {}, 3},
      {";", {"", ""}, {}, {}, {}, 3},
      {"1; -2 ;+3", {"1", " -2 ", "+3"}, {}, {1, -2, 3}, {1.0, -2.0, 3.0}, 1},
      {"true; FALSE ;True", {"true", " FALSE ", "True"}, {true, false, true}, {}, {}, 2},
      {"true;yes", {"true", "yes"}, {true}, {}, {}, 3},
      {"0.5;1e3;2,5", {"0.5", "1e3", "2,5"}, {}, {}, {0.5, 1000.0}, 3},
      {"7", {"7"}, {}, {7}, {7.0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("value '" + c.text + "'");
    testing::FirebaseRig rig;
    const LogCapture& lines = rig.log;
    rig.sim().remoteConfig().SetServerValue("List", c.text);
    FirebaseManager* manager = rig.CreateManager();
    rig.StartUp();
    ASSERT_TRUE(manager->dataLoaded);

    EXPECT_EQ(manager->GetStrings("List"), c.strings);
    EXPECT_EQ(manager->GetBools("List"), c.bools);
    EXPECT_EQ(manager->GetLongs("List"), c.longs);
    EXPECT_EQ(manager->GetDoubles("List"), c.doubles);
    EXPECT_EQ(lines.CountLevel(LogLevel::Warning), c.warnings);
    // Comes after the warnings are counted, because it reads the list a second time. It returns
    // true even when pieces were left out or none could be read: the result tells whether the
    // store could be asked, not whether the text was good.
    std::vector<int64_t> tried;
    EXPECT_TRUE(manager->TryGetLongs("List", tried));
    EXPECT_EQ(tried, c.longs);
  }
}

TEST_F(FirebaseManagerTest, UnreadableListPieceWarningNamesKeyAndText) {
  sim().remoteConfig().SetServerValue("PausedAdLevelExclude", "3;x;5");
  FirebaseManager* manager = CreateManager();
  StartUp();
  // The good pieces keep their order around the gap, so a position in the result need not match a
  // position in the text. The warning quotes the whole list, not just the bad piece.
  EXPECT_EQ(manager->GetLongs("PausedAdLevelExclude"), (std::vector<int64_t>{3, 5}));
  EXPECT_TRUE(log.Contains(
      "Remote Config Value for PausedAdLevelExclude has items that are not a valid Long: '3;x;5'; they were left out"));
}

TEST_F(FirebaseManagerTest, DefaultsTableRegistersWhatParsesAndWarnsAboutTheRest) {
  // Of these eleven entries four are registered, six are refused with a warning and the one with a
  // type outside the enum is passed over silently. Bools are trimmed and ignore case, so " TRUE "
  // is true. Blank text counts as empty for a Bool, as empty text does for a Long, but an empty
  // String is a proper default. The first Flag wins over the later one.
  FirebaseManager* manager = CreateManager({
      {"Flag", " TRUE ", Type::Bool},
      {"BlankFlag", "   ", Type::Bool},
      {"EmptyList", "", Type::String},
      {"BadFlag", "yes", Type::Bool},
      {"Count", "-7", Type::Long},
      {"BadCount", "12x", Type::Long},
      {"EmptyCount", "", Type::Long},
      {"Ratio", "0.25", Type::Double},
      {"BadRatio", "0,25", Type::Double},
      {"Flag", "false", Type::Bool},
      {"Unknown", "1", static_cast<Type>(9)},
  });
  sim().remoteConfig().SetFetchOutcome(FetchOutcome::TaskFails);  // defaults answer every read
  StartUp();

  // The value types matter as much as the values: a count is stored as int64_t and an empty list
  // as a string.
  const RemoteDefaults expected = {
      {"Flag", true}, {"EmptyList", std::string()}, {"Count", int64_t{-7}}, {"Ratio", 0.25}};
  EXPECT_EQ(sim().remoteConfig().LastDefaults(), expected);
  EXPECT_TRUE(log.Contains("Remote Config Default Value for BlankFlag is Empty"));
  EXPECT_TRUE(log.Contains("Remote Config Default Value for EmptyCount is Empty"));
  EXPECT_TRUE(log.Contains("Remote Config Default Value for BadFlag is not a valid Bool: 'yes'"));
  EXPECT_TRUE(log.Contains("Remote Config Default Value for BadCount is not a valid Long: '12x'"));
  EXPECT_TRUE(log.Contains("Remote Config Default Value for BadRatio is not a valid Double: '0,25'"));
  EXPECT_TRUE(log.Contains("Remote Config Default Value for Flag is a duplicate; skipped"));
  EXPECT_FALSE(log.ContainsSubstring("Unknown"));
  // Refused entries do not stop start-up; the remaining defaults are registered and the fetch goes
  // ahead.
  EXPECT_TRUE(log.Contains("Remote Config Ready to Fetch Data!"));

  EXPECT_TRUE(manager->GetBool("Flag"));
  EXPECT_EQ(manager->GetLong("Count"), -7);
  EXPECT_EQ(manager->GetDouble("Ratio"), 0.25);
  // Splitting an empty string yields one empty piece, so an empty list setting does not read as an
  // empty vector.
  EXPECT_EQ(manager->GetStrings("EmptyList"), (Names{""}));
  EXPECT_EQ(sim().RemoteConfig().GetValue("EmptyList").source(), RemoteConfigValue::Source::Default);
  // A refused default leaves its key as if it had never been listed, so the store answers with its
  // built-in static value.
  EXPECT_EQ(sim().RemoteConfig().GetValue("BadCount").source(), RemoteConfigValue::Source::Static);
}

TEST_F(FirebaseManagerTest, SecondManagerDestroysItsOwnObjectAndTheFirstSurvivesSceneLoads) {
  engine.catalog().Add("Loading Splash",
                       [](Engine& e) { e.CreateObject("Firebase")->AddComponent<FirebaseManager>(); });
  engine.catalog().Add("Main Menu New",
                       [](Engine& e) { e.CreateObject("Firebase (menu)")->AddComponent<FirebaseManager>(); });
  // Keeps the first manager uninitialised across the scene change, so its queued event has to
  // survive the load with it.
  sim().HoldCompletions();
  engine.LoadScene("Loading Splash");
  engine.Frame();
  FirebaseManager* first = FirebaseManager::Main;
  ASSERT_NE(first, nullptr);
  first->LogEvent("splash_shown");

  engine.LoadScene("Main Menu New");
  // Leaves time for the second manager to wake, find Main taken and have its object removed.
  engine.RunFrames(2);

  EXPECT_EQ(FirebaseManager::Main, first);
  // The whole object goes, not just the component.
  EXPECT_EQ(engine.FindByName("Firebase (menu)"), nullptr);
  EXPECT_NE(engine.FindByName("Firebase"), nullptr);
  EXPECT_EQ(engine.FindComponents<FirebaseManager>().size(), 1u);
  EXPECT_EQ(first->OfflineEvents(), (Names{"splash_shown"}));
  sim().ReleaseCompletions();
  sim().Drain();
  // A single check shows that the second manager never began a start-up of its own.
  EXPECT_EQ(sim().core().DependencyChecks(), 1);
  EXPECT_EQ(sim().analytics().EventNames(), (Names{"splash_shown"}));
}

TEST_F(FirebaseManagerTest, MainIsClearedWhenTheManagerGoes) {
  FirebaseManager* manager = CreateManager();
  ASSERT_EQ(FirebaseManager::Main, manager);
  engine.Destroy(manager->gameObject());
  engine.Frame();
  // Main must not keep pointing at a destroyed component. If it stayed set, the next manager would
  // be taken for a duplicate and destroy its own object.
  EXPECT_EQ(FirebaseManager::Main, nullptr);
  // A later manager takes its place.
  FirebaseManager* next = CreateManager();
  EXPECT_EQ(FirebaseManager::Main, next);
}

TEST_F(FirebaseManagerTest, ReadinessFlagsReadableByName) {
  FirebaseManager* manager = CreateManager();
  // Reading by name reflects the current state, so the same field gives false here and true after
  // StartUp.
  EXPECT_EQ(ReadField(*manager, "Initialized"), FieldValue(false));
  StartUp();
  EXPECT_EQ(ReadField(*manager, "Initialized"), FieldValue(true));
  EXPECT_EQ(ReadField(*manager, "dataLoaded"), FieldValue(true));
  EXPECT_EQ(ReadField(*manager, "Firebase_Instance_ID"), FieldValue(std::string(SimAnalyticsSdk::kDefaultInstanceId)));
}

}  // namespace
}  // namespace stunt
