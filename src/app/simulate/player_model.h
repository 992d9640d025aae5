#pragma once

#include <optional>
#include <string>
#include <vector>

namespace stunt {

// What the simulated player does and what the ad network answers, read from a
// JSON file (config/player_model.json holds the default). Ranges are drawn
// uniformly per session or per level; chances are per offer seen. A value of
// the wrong type or out of range keeps its default, with an error line.
struct PlayerModel {
  struct Range {
    double min = 0.0;
    double max = 0.0;
  };
  // One ad format on the network: the share of requests it fills, what a
  // thousand impressions earn, and how long a full-screen ad plays.
  struct Format {
    double fillRate = 1.0;
    double ecpm = 0.0;
    double watchSeconds = 5.0;
  };
  // The chance to take each kind of reward offer when it is shown.
  struct Offers {
    double doubling = 0.5;      // doubling video on the level reward panel
    double multiplier = 0.3;    // multiplier needle video
    double vehicleOffer = 0.1;  // a vehicle lent by video for the next level
    double revive = 0.5;        // revive video after a crash
    double skip = 0.03;         // skip-level video, once per level
    double coinVideo = 0.2;     // the level's gift box, the menu's coin video
    double spin = 0.2;          // the menu's wheel, once per menu visit
    // On the vehicle screen, for a locked vehicle the player browsed to: buy it
    // when the coins suffice, else a video toward unlocking it (three unlock
    // it), else a video to borrow it for the level about to start.
    double vehicleBuy = 0.5;
    double vehicleUnlock = 0.15;
    double vehicleTrial = 0.05;
  };

  int sessionsPerPlayer = 4;  // launches on one save, numbered 1, 2, 3…
  Range sessionMinutes{8.0, 12.0};
  Range levelsPerSession{3.0, 8.0};
  Range levelSeconds{35.0, 90.0};  // from the end of the countdown to the finish or the crash
  double winChance = 0.7;
  double retryAfterFail = 0.7;  // else home
  double reactionSeconds = 1.0;
  double pausePerLevel = 0.1;
  double settingsPerMenuVisit = 0.05;
  double impossibleMode = 0.4;  // a level of the second mode, else of the first
  double night = 0.5;           // night, else day
  double browseVehicles = 0.3;  // on the vehicle screen, look at another vehicle
  // On the way to a level: back once from the mode panel to the menu, and
  // back once from the vehicle screen to the levels (the home and shop-back
  // ad places), each with this chance per menu visit.
  double backPerMenuVisit = 0.1;
  Offers take;
  double closeVideoEarly = 0.1;
  double offlineShare = 0.05;
  double appSwitchesPerSession = 1.0;
  Range awaySeconds{5.0, 60.0};
  Format interstitial{0.9, 8.0, 15.0};
  Format rewarded{0.85, 15.0, 30.0};
  Format appOpen{0.8, 6.0, 5.0};
  Format banner{0.95, 0.5, 0.0};

  // The file's values over the defaults; nullopt (with *error) when the file
  // is missing or a folder ("<path>: why"), does not parse
  // ("<path>:<line>:<column>: what"), is not a JSON object or holds a bad
  // value (by its JSON pointer). Each key the model does not read adds one
  // warning to *warnings naming the nearest key it reads there.
  static std::optional<PlayerModel> Load(const std::string& path, std::string* error,
                                         std::vector<std::string>* warnings = nullptr);
  static std::optional<PlayerModel> FromJsonText(const std::string& text, const std::string& origin, std::string* error,
                                                 std::vector<std::string>* warnings = nullptr);
  static std::string DefaultPath();
};

}  // namespace stunt
