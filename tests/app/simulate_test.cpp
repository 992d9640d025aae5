/*
 * Plays simulated sessions and checks their records against independent evidence. Each test writes
 * a remote configuration into a temporary folder, builds a Setup from it and a player model, and
 * calls SimulationRunner::RunPlayer, which returns one SessionRecord per session. Some tests also
 * pass a Transcript, whose events and log lines are counted afresh and compared with the records.
 * One test runs the whole program with different worker counts and compares its output files; the
 * last ones cover reading player models and the percentiles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/simulate/distribution.h"
#include "app/simulate/player_model.h"
#include "app/simulate/simulation_runner.h"
#include "app/transcript.h"
#include "platform/device/temp_folder.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

// Short sessions of an eager player, so a few of them see every kind of ad.
constexpr const char* kEagerPlayer = R"({
  "sessions_per_player": 2,
  "session_minutes": 3,
  "levels_per_session": 6,
  "level_seconds": {"min": 15, "max": 30},
  "win_chance": 0.6,
  "take": {"doubling": 0.7, "multiplier": 0.5, "vehicle_offer": 0.3, "revive": 0.7, "skip": 0.1,
           "coin_video": 0.5, "spin": 0.5},
  "close_video_early": 0.2,
  "offline_share": 0,
  "app_switches_per_session": 1,
  "away_seconds": 40
})";

// Reports a bad model with EXPECT, since ASSERT returns without a value and cannot be used in a
// function that returns one. The default model then lets the test go on to its own checks.
PlayerModel Eager() {
  std::string error;
  const auto model = PlayerModel::FromJsonText(kEagerPlayer, "eager", &error);
  EXPECT_TRUE(model) << error;
  return model.value_or(PlayerModel{});
}

// The stream is a temporary, closed at the end of its statement, so the text is on disk before the
// path is returned.
std::string WriteFile(const TempFolder& folder, const std::string& name, const std::string& text) {
  const std::string path = folder.File(name);
  std::ofstream(path) << text;
  return path;
}

// Two sessions at two sessions per player make one player, number 0. The setup holds paths inside
// the folder, so the folder must outlive every run that uses it. Tests change the returned copy
// when they need more sessions or another model.
SimulationRunner::Setup SetupIn(const TempFolder& folder, const std::string& remote) {
  SimulationRunner::Setup setup;
  setup.model = Eager();
  setup.remotePath = WriteFile(folder, "remote.json", remote);
  setup.seed = 11;
  setup.sessions = 2;
  setup.scratchDir = folder.File("scratch");
  return setup;
}

// Counts whole-text matches only; a longer event that contains the wanted one is not counted.
int Count(const std::vector<std::string>& texts, const std::string& wanted) {
  return static_cast<int>(std::count(texts.begin(), texts.end(), wanted));
}

// The rewards the game took, read from the run's own record: videos whose reward
// the network reported (less second rewards), and interstitials standing in for
// a video (asked for straight after the video's request) that closed.
int RewardsIn(const Transcript& transcript) {
  int rewards = 0;
  for (const std::string& text : transcript.LogTexts()) {
    if (text.rfind("Reward ", 0) == 0 && text.find(" Granted : ") != std::string::npos) ++rewards;
  }
  const std::vector<std::string>& events = transcript.Events();
  bool standIn = false;
  for (size_t i = 0; i < events.size(); ++i) {
    // Each interstitial request decides anew whether it stands in for a video, by the event just
    // before it. "main_rewarded_failed", "interstitial_call", "main_interstitial_close" adds one
    // reward; the same call and close after some other event add none. The flag holds until the
    // next request, and i > 0 keeps the first event from looking before the list.
    if (events[i] == "interstitial_call") {
      standIn = i > 0 && (events[i - 1] == "default_rewarded_state" || events[i - 1] == "main_rewarded_failed" ||
                          events[i - 1] == "main_rewarded_interstitial_failed");
    } else if (standIn && events[i] == "main_interstitial_close") {
      ++rewards;
    }
  }
  return rewards;
}

TEST(Simulation, CountsEqualWhatTheSessionsRecorded) {
  TempFolder folder;
  const SimulationRunner::Setup setup = SetupIn(folder, "{}");
  Transcript transcript(true, "");
  // Both sessions write to the one transcript, so the records are summed over the player before
  // they are compared with it.
  const std::vector<SessionRecord> records = SimulationRunner::RunPlayer(setup, 0, &transcript);
  ASSERT_EQ(records.size(), 2u);
  int interstitials = 0;
  int videos = 0;
  int appOpens = 0;
  int rewards = 0;
  for (const SessionRecord& r : records) {
    interstitials += r.Impressions("interstitial");
    videos += r.rewardedViews;
    appOpens += r.Impressions("app_open");
    rewards += r.rewardsPaid;
    // Checked per session, since errors in two sessions could cancel out in the sum: each
    // full-screen impression must be booked under exactly one placement's count.
    int byPlacement = 0;
    for (const auto& [placement, n] : r.impressionsByPlacement) byPlacement += n;
    EXPECT_EQ(byPlacement, r.FullScreenImpressions());
  }
  const std::vector<std::string>& events = transcript.Events();
  // Without these two, a player who saw no ads would pass every equality below as 0 = 0.
  EXPECT_GT(interstitials, 0);
  EXPECT_GT(videos, 0);
  EXPECT_EQ(interstitials, Count(events, "interstitial_showed"));
  // Every video the game played logged its show through the facade: a video,
  // a rewarded interstitial in its place, or an instant video on a press that
  // found nothing ready.
  EXPECT_EQ(videos, Count(events, "main_rewarded_showed") + Count(events, "main_rewarded_interstitial_showed") +
                        Count(events, "instant_rewarded_showed"));
  EXPECT_EQ(appOpens, Count(transcript.LogTexts(), "Admob - App open ad recorded an impression."));
  EXPECT_EQ(rewards, RewardsIn(transcript));
  // Both launches played on one save: the second is the game's session 2.
  EXPECT_EQ(Count(events, "s_1_loading_screen"), 1);
  // Exactly one of each: a save that was lost between launches would log session 1 twice and
  // session 2 never.
  EXPECT_EQ(Count(events, "s_2_loading_screen"), 1);
}

// The simulator's own runs keep no transcript (nobody reads it); a traced run
// follows every frame with one. Neither may change what the sessions do.
TEST(Simulation, SessionsPlayTheSameWithOrWithoutATranscript) {
  TempFolder folder;
  const SimulationRunner::Setup setup = SetupIn(folder, "{}");
  Transcript transcript(true, "");
  const std::vector<SessionRecord> traced = SimulationRunner::RunPlayer(setup, 0, &transcript);
  // Runs the same player again from the same setup and scratch folder, so nothing the first run
  // left there may change the second.
  const std::vector<SessionRecord> untraced = SimulationRunner::RunPlayer(setup, 0);
  ASSERT_EQ(traced.size(), 2u);
  ASSERT_EQ(untraced.size(), traced.size());
  EXPECT_GT(transcript.LineCount(), 0u);
  for (size_t i = 0; i < traced.size(); ++i) {
    // Makes sure that something was played, as two empty sessions would also be equal.
    EXPECT_GT(traced[i].coinsBySource.size(), 0u) << "session " << i;
    // Comparing the written-out line covers every field that goes into it, and a failure prints
    // both in full.
    EXPECT_EQ(untraced[i].ToJsonLine(), traced[i].ToJsonLine()) << "session " << i;
  }
}

TEST(Simulation, InterstitialsAskedForByPlacementsKeepTheInterval) {
  TempFolder folder;
  // Turns the timer on with 25 seconds between interstitials, the figure that the gaps are
  // measured against below.
  SimulationRunner::Setup setup = SetupIn(folder, R"({"Interstitial_timer": true, "Interstitial_time": 25})");
  setup.sessions = 4;
  // Every level ends in a request: the doubling and the revive are declined.
  setup.model.take.doubling = 0.0;
  setup.model.take.revive = 0.0;
  // Equal ends fix the session length, which leaves room for several intervals of 25 seconds in
  // each.
  setup.model.sessionMinutes = {5.0, 5.0};
  int pairs = 0;
  for (int player = 0; player < 2; ++player) {
    // Four sessions at two per player are players 0 and 1.
    for (const SessionRecord& r : SimulationRunner::RunPlayer(setup, player)) {
      EXPECT_EQ(r.intervalBreaches, 0) << "session " << r.index;
      // Starts empty for each session, because times are compared only within a session. The
      // pointer refers into the record's own list, which does not change during the loop.
      const SessionRecord::Impression* last = nullptr;
      for (const SessionRecord::Impression& shown : r.impressions) {
        // Interstitials standing in for a video, and the other formats, are left out; they neither
        // need to keep the gap nor restart the measurement.
        const bool placement = shown.format == "interstitial" && shown.placement.find("_standin") == std::string::npos;
        if (!placement) continue;
        if (last) {
          ++pairs;
          // Allows a tenth of a second: shows at 40.0 and 64.95 pass with a gap of 24.95, while
          // 40.0 and 64.8 fail with 24.8.
          EXPECT_GE(shown.time - last->time, 25.0 - 0.1) << "session " << r.index << " at " << shown.time;
        }
        last = &shown;
      }
    }
  }
  // The gap check runs only where a session had two such interstitials, so this makes sure it ran
  // at all.
  EXPECT_GE(pairs, 3);
}

TEST(Simulation, MasterSwitchOffShowsNoInterstitialAndNoVideo) {
  TempFolder folder;
  const SimulationRunner::Setup setup = SetupIn(folder, R"({"AllAds": false})");
  int offers = 0;
  for (const SessionRecord& r : SimulationRunner::RunPlayer(setup, 0)) {
    offers += r.offersTaken;
    EXPECT_EQ(r.Impressions("interstitial"), 0) << "session " << r.index;
    EXPECT_EQ(r.rewardedViews, 0) << "session " << r.index;
    EXPECT_EQ(r.rewardsPaid, 0) << "session " << r.index;
    EXPECT_EQ(r.adsWhileSwitchedOff, 0);
  }
  // The player did take offers, so the zeros above come from the switch and not from a player who
  // never asked.
  EXPECT_GT(offers, 0);
}

// A file that cannot be opened reads as an empty string, without an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Simulation, ReportDoesNotDependOnTheWorkerCount) {
  TempFolder folder;
  const std::string player = WriteFile(folder, "player.json", kEagerPlayer);
  const std::string remote = WriteFile(folder, "remote.json", R"({"Interstitial_time": 45})");
  const char* files[] = {"report.txt", "sessions.csv", "sessions.jsonl", "report.html"};
  std::string summaries[2];
  std::string outputs[2][4];
  // Ten sessions are five players, which four workers cannot share evenly, so the finishing order
  // can differ from the order of the players.
  const int workers[2] = {1, 4};
  for (int i = 0; i < 2; ++i) {
    const std::string out = folder.File("out" + std::to_string(i));
    const std::string command = std::string(STUNT_GAME_BINARY) + " simulate --sessions 10 --seed 5 --remote " + remote +
                                " --player " + player + " --out " + out + " --workers " + std::to_string(workers[i]) +
                                " > " + out + ".txt";
    // Waits for the program to end and stops the test on a failed run, before any of its files are
    // read.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (int f = 0; f < 4; ++f) outputs[i][f] = ReadAll(out + "/" + files[f]);
    const std::string text = ReadAll(out + ".txt");
    // Keeps only the text before "speed:", since what follows, such as the worker count and idle
    // time, differs between the runs.
    summaries[i] = text.substr(0, text.find("speed:"));
    // Every worker says how long it waited for the last one.
    EXPECT_NE(text.find("workers: " + std::to_string(workers[i]) + ", idle at the end of the run: most "),
              std::string::npos)
        << text;
  }
  // One header and ten sessions, each ending in a newline. It also shows that the file was really
  // written, as two empty ones would compare equal.
  EXPECT_EQ(std::count(outputs[0][1].begin(), outputs[0][1].end(), '\n'), 11);
  for (int f = 0; f < 4; ++f) EXPECT_EQ(outputs[0][f], outputs[1][f]) << files[f];
  EXPECT_EQ(summaries[0], summaries[1]);
}

// The model's other choices, each through the real menu and vehicle screen.
TEST(Simulation, PlayerTakesBothModesAndTheVehicleScreensVideos) {
  struct Case {
    const char* name;
    const char* overrides;
    const char* eventPart;  // an event some session must have logged ("" for none)
    const char* placement;  // a placement some video must have shown for ("" for none)
  };
  const Case cases[] = {
      {"second mode", R"({"impossible_mode": 1})", "mode2_lvl", ""},
      {"first mode", R"({"impossible_mode": 0})", "mode1_lvl", ""},
      {"unlock videos", R"({"browse_vehicles": 1, "take": {"vehicle_buy": 0, "vehicle_unlock": 1}})", "",
       "vehicle_unlock"},
      {"trial video", R"({"browse_vehicles": 1, "take": {"vehicle_buy": 0, "vehicle_unlock": 0, "vehicle_trial": 1}})",
       "", "vehicle_trial"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    SimulationRunner::Setup setup = SetupIn(folder, "{}");
    nlohmann::json model = nlohmann::json::parse(kEagerPlayer);
    // A merge patch goes into nested objects key by key: a row that sets only "vehicle_buy" and
    // "vehicle_unlock" under "take" keeps the eager player's 0.7 for "doubling" and the rest.
    model.merge_patch(nlohmann::json::parse(c.overrides));
    std::string error;
    const auto parsed = PlayerModel::FromJsonText(model.dump(), c.name, &error);
    ASSERT_TRUE(parsed) << error;
    setup.model = *parsed;
    Transcript transcript(true, "");
    int shown = 0;
    int levels = 0;
    for (const SessionRecord& r : SimulationRunner::RunPlayer(setup, 0, &transcript)) {
      levels += r.levelsTried;
      const auto it = r.impressionsByPlacement.find(c.placement);
      // Rows with an empty placement expect no particular video, so nothing is counted for them. A
      // session without the placement adds 0, because only the sum over the sessions has to be
      // above 0.
      if (*c.placement) shown += it == r.impressionsByPlacement.end() ? 0 : it->second;
      EXPECT_EQ(r.impressionsByPlacement.count("none"), 0u) << c.name << ": a video with no offer";
    }
    EXPECT_GT(levels, 0) << c.name;
    if (*c.placement) {
      EXPECT_GT(shown, 0) << c.name;
    }
    if (*c.eventPart) {
      const std::vector<std::string>& events = transcript.Events();
      // The event must begin with the mode's prefix and also contain "_start", so that a level was
      // really begun in that mode.
      const bool logged = std::any_of(events.begin(), events.end(), [&](const std::string& e) {
        return e.rfind(c.eventPart, 0) == 0 && e.find("_start") != std::string::npos;
      });
      EXPECT_TRUE(logged) << c.name;
    }
  }
}

// Each error starts with the name given to FromJsonText, then the JSON pointer of the value. Text
// that does not parse has no pointer, so it gets line and column instead: the stray bracket on the
// third line, after two spaces, is 3:3.
TEST(PlayerModelFile, ABadValueRefusesTheFileNamingItsPointer) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"win_chance": 1.5})", "bad: /win_chance: a number from 0 to 1 expected"},
      {R"({"session_minutes": {"min": 9, "max": 3}})",
       "bad: /session_minutes: a range within 0.1 to 600 with min <= max expected"},
      {R"({"session_minutes": {"min": "soon", "max": 3}})",
       "bad: /session_minutes/min: a number from 0.1 to 600 expected"},
      {R"({"take": {"revive": "often"}})", "bad: /take/revive: a number from 0 to 1 expected"},
      {R"({"take": 3})", "bad: /take: an object expected"},
      {R"({"sessions_per_player": 2.5})", "bad: /sessions_per_player: a whole number expected"},
      {R"({"ad_formats": {"rewarded": {"fill_rate": -0.5}}})",
       "bad: /ad_formats/rewarded/fill_rate: a number from 0 to 1 expected"},
      {"{\n  \"win_chance\": 0.5,\n  ]\n}", "bad:3:3: syntax error"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(PlayerModel::FromJsonText(c.text, "bad", &error)) << c.text;
    // Only the start has to match, so the parser's own wording may follow "syntax error".
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
  }
  std::string error;
  // A file may set a single nested value and leave out everything else.
  const auto model = PlayerModel::FromJsonText(R"({"ad_formats": {"rewarded": {"fill_rate": 0.5}}})", "good", &error);
  ASSERT_TRUE(model) << error;
  EXPECT_EQ(model->rewarded.fillRate, 0.5);
  // Valid JSON whose top level is not an object is refused as well.
  EXPECT_FALSE(PlayerModel::FromJsonText("[1, 2]", "array", &error));
  EXPECT_FALSE(PlayerModel::Load("/nonexistent/player.json", &error));
  // The error string is reused from the array case, so finding the path in it shows that Load
  // wrote its own message.
  EXPECT_NE(error.find("/nonexistent/player.json"), std::string::npos);
}

// Nearest rank picks a value from the sorted data and never averages two. Of the values 1 to 10,
// the median is number 0.5 * 10 = 5 and the 90th percentile number 0.9 * 10 = 9, while a median
// taken between the middle two would be 5.5, like the mean. The input is unsorted on purpose, and
// an empty one must give a count of 0.
TEST(Distribution, MedianAndNinetiethPercentileByNearestRank) {
  const Distribution d = Distribution::Of({7, 1, 3, 9, 5, 2, 8, 4, 6, 10});
  EXPECT_DOUBLE_EQ(d.mean, 5.5);
  EXPECT_DOUBLE_EQ(d.median, 5.0);
  EXPECT_DOUBLE_EQ(d.p90, 9.0);
  EXPECT_EQ(Distribution::Of({}).count, 0);
}

}  // namespace
}  // namespace stunt
