// The player's save file as found on the device: any bytes, above all damaged
// and truncated saves of the store itself. Opening never fails the game: the
// store reads the values, or keeps the file aside exactly as found, reports it
// in one error line and starts empty; either way it then saves.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "platform/device/pref_store.h"

namespace stunt::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProbeKey = "fuzz.probe";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Check(std::string_view bytes) {
  const fs::path folder = ScratchFolder() / "save";
  EmptyFolder(ScratchFolder());
  fs::create_directories(folder);
  WriteFile(folder / PrefStore::kFileName, bytes);

  {
    LogCapture log;
    std::unique_ptr<PrefStore> store = PrefStore::Open(folder.string());
    Require(store->Persistent(), "a writable folder always ends with a saving store");
    const int errors = log.CountLevel(LogLevel::Error);
    Require(errors <= 1, "opening reports in one error line at most");
    const bool keptAside = fs::exists(folder / "prefs.db.damaged-1");
    if (keptAside) {
      Require(errors == 1, "a save kept aside is reported");
      Require(log.ContainsSubstring("saved " + std::to_string(store->Size()) + " stored value"),
              "a save kept aside leaves the store with just the rows it reports salvaged");
      Require(ReadFile(folder / "prefs.db.damaged-1") == bytes, "a damaged save is kept exactly as found");
    }
    if (errors == 1 && !keptAside) {
      Require(log.ContainsSubstring("stored values of an unknown kind were skipped"), "only skipped rows are read");
    }
    store->WriteInt(kProbeKey, 7);
    store->Flush();
  }

  LogCapture log;
  std::unique_ptr<PrefStore> again = PrefStore::Open(folder.string());
  Require(again->ReadInt(kProbeKey) == 7, "what the store saved after opening reads back");
  Require(log.CountLevel(LogLevel::Error) == 0 || log.ContainsSubstring("of an unknown kind were skipped"),
          "the save written after opening opens cleanly");
}

}  // namespace
}  // namespace stunt::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stunt::fuzz::SilenceConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  stunt::fuzz::Check(stunt::fuzz::Bytes(data, size));
  return 0;
}
