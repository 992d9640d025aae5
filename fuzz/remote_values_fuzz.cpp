// Fetched remote-configuration values on their way into the game: the text
// conversions of a value, the manager's getters on the simulated service, and
// the same bytes as a file of server values (the program's --remote file).

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analytics/firebase_manager.h"
#include "fuzz_support.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/sdk/remote_config_value.h"
#include "platform/sdk/sim_service_sdk.h"

namespace stunt::fuzz {
namespace {

constexpr const char* kKey = "Fuzzed";

// Compares bit patterns because == would call 0.0 and -0.0 equal and a NaN different from itself.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Tells whether a '+' may be put in front without changing the meaning. Empty text, leading white
// space or an existing sign rule that out: "-5" would become "+-5".
bool StartsPlain(std::string_view text) {
  return !text.empty() && std::string_view(" \t\n\r\f\v+-").find(text.front()) == std::string_view::npos;
}

// The three readings of the unchanged text are the reference; every later check compares against
// them, including the case where nothing could be read.
void CheckConversions(std::string_view text) {
  const std::optional<int64_t> number = RemoteConfigValue::ParseLong(text);
  const std::optional<double> real = RemoteConfigValue::ParseDouble(text);
  const std::optional<bool> flag = RemoteConfigValue::ParseBoolean(text);
  if (number) {
    Require(RemoteConfigValue::ParseLong(std::to_string(*number)) == number, "a long reads back from its text");
    // Beyond 2^53 a long may have no exact double: 9007199254740993 becomes 9007199254740992, and
    // both routes must round alike.
    Require(real && *real == static_cast<double>(*number), "a long also reads as the nearest double");
  }
  if (real) {
    Require(std::isfinite(*real), "a double is finite");
    const std::optional<double> again = RemoteConfigValue::ParseDouble(RemoteConfigValue::DoubleText(*real));
    Require(again && SameBits(*again, *real), "a double reads back from its text");
  }
  if (flag) Require(RemoteConfigValue::ParseBoolean(RemoteConfigValue::BooleanText(*flag)) == flag, "bool text");

  // Optionals are compared, so padding must neither spoil a readable text nor make an unreadable
  // one readable.
  const std::string padded = " \t" + std::string(text) + "\r\n";
  Require(RemoteConfigValue::ParseLong(padded) == number, "white space around a long is ignored");
  Require(RemoteConfigValue::ParseDouble(padded) == real, "white space around a double is ignored");
  Require(RemoteConfigValue::ParseBoolean(padded) == flag, "white space around a bool is ignored");
  if (StartsPlain(text)) {
    const std::string plus = "+" + std::string(text);
    Require(RemoteConfigValue::ParseLong(plus) == number, "a leading '+' changes no long");
    Require(RemoteConfigValue::ParseDouble(plus) == real, "a leading '+' changes no double");
  }
}

// One more than the separators: empty text is one empty piece, and "a;;b" is three.
size_t Pieces(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), ';')) + 1; }

// How many of the ';'-separated pieces a conversion reads.
template <class Parse>
size_t Readable(const std::string& text, Parse parse) {
  size_t count = 0;
  size_t begin = 0;
  for (;;) {
    const size_t end = text.find(';', begin);
    const std::string_view piece =
        std::string_view(text).substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    if (parse(piece)) ++count;
    if (end == std::string::npos) return count;
    // After a trailing ';' begin equals the text's size, which substr accepts, so "5;" gives "5"
    // and then an empty piece, in step with Pieces.
    begin = end + 1;
  }
}

// The manager's readings of one key agree with the conversions of its text.
void CheckGetters(const FirebaseManager& manager, const std::string& key, const std::string& text) {
  // Single readings fall back to false, 0 or 0.0 when the whole text doesn't convert; the lists
  // further down drop unreadable pieces instead.
  Require(manager.GetString(key) == text, "the string reading is the fetched text");
  Require(manager.GetBool(key) == RemoteConfigValue::ParseBoolean(text).value_or(false), "bool reading");
  Require(manager.GetLong(key) == RemoteConfigValue::ParseLong(text).value_or(0), "long reading");
  Require(SameBits(manager.GetDouble(key), RemoteConfigValue::ParseDouble(text).value_or(0.0)), "double reading");

  // Opened after the single readings, so only what the list getters log is counted.
  LogCapture log;
  const std::vector<std::string> strings = manager.GetStrings(key);
  Require(strings.size() == Pieces(text), "every ';' splits the string list");
  std::string joined;
  for (size_t i = 0; i < strings.size(); ++i) joined += (i ? ";" : "") + strings[i];
  Require(joined == text, "the string list joins back to the text");
  Require(log.Lines().empty(), "a string list never warns");

  // Only the lengths of these lists are compared, not their values.
  const size_t bools = manager.GetBools(key).size();
  const size_t longs = manager.GetLongs(key).size();
  const size_t doubles = manager.GetDoubles(key).size();
  Require(bools == Readable(text, RemoteConfigValue::ParseBoolean), "bool list keeps readable pieces");
  Require(longs == Readable(text, RemoteConfigValue::ParseLong), "long list keeps readable pieces");
  Require(doubles == Readable(text, RemoteConfigValue::ParseDouble), "double list keeps readable pieces");
  // Each comparison adds 0 or 1. For "7;x" the long list keeps one piece of two, so it must add
  // exactly one warning.
  const int partial = (bools < Pieces(text)) + (longs < Pieces(text)) + (doubles < Pieces(text));
  Require(log.CountLevel(LogLevel::Warning) == partial, "one warning per list with unreadable pieces");
}

struct Rig {
  Engine engine;
  FirebaseManager* manager = nullptr;
};

// Built on the first call and never deleted, so all inputs share one started manager and no
// destructor runs at exit.
Rig& TheRig() {
  static Rig* const rig = [] {
    auto* r = new Rig();
    SilenceConsole();
    r->manager = r->engine.CreateObject("Firebase")->AddComponent<FirebaseManager>();
    // The frame lets the manager begin its start-up and the drain completes the service's pending
    // work; dataLoaded is checked only after both.
    r->engine.Frame();
    SimServiceSdk::Default().Drain();
    Require(r->manager->dataLoaded, "the manager starts up on the sim");
    return r;
  }();
  return *rig;
}

// What a later fetch brings in, as the service would deliver it.
void FetchAndActivate() {
  // Each request is drained before the next step, so activation follows a finished fetch and the
  // getters follow a finished activation.
  SimRemoteConfigSdk& store = SimServiceSdk::Default().remoteConfig();
  store.FetchAsync(0.0, {});
  SimServiceSdk::Default().Drain();
  store.ActivateAsync({});
  SimServiceSdk::Default().Drain();
}

void CheckRemoteFile(std::string_view bytes) {
  const std::string path = (ScratchFolder() / "remote.json").string();
  {
    // The inner scope closes the stream, so the bytes are written out before the store opens the
    // file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  SimRemoteConfigSdk& store = SimServiceSdk::Default().remoteConfig();
  // Clears the value the entry point set under kKey, so it can't mix with those from the file.
  store.SetServerValues({});
  LogCapture log;
  const bool loaded = store.LoadServerValuesFromFile(path);
  if (!loaded) Require(log.CountLevel(LogLevel::Error) == 1, "a refused file is one error line");
  FetchAndActivate();
  for (const auto& [key, text] : store.ServerValues()) CheckGetters(*TheRig().manager, key, text);
}

}  // namespace
}  // namespace stunt::fuzz

// Starting the rig here keeps its cost, and a failed start-up, out of the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stunt::fuzz::TheRig();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace stunt;
  const std::string text(fuzz::Bytes(data, size));
  // Conversions are checked first because CheckGetters uses them as its reference.
  fuzz::CheckConversions(text);
  SimServiceSdk::Default().remoteConfig().SetServerValues({{fuzz::kKey, text}});
  fuzz::FetchAndActivate();
  fuzz::CheckGetters(*fuzz::TheRig().manager, fuzz::kKey, text);
  fuzz::CheckRemoteFile(text);
  return 0;
}
