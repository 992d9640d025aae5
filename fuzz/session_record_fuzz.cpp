// A session record as a slice folder or a worker passes it on: one JSON line.
// Whatever the line, reading it never crashes; a record that reads back is
// written and read again to the same line.

#include <string>

#include "app/simulate/session_record.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stunt::fuzz::SilenceConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(stunt::fuzz::Bytes(data, size));
  const auto record = stunt::SessionRecord::FromJsonLine(line);
  if (!record) return 0;
  const std::string written = record->ToJsonLine();
  const auto again = stunt::SessionRecord::FromJsonLine(written);
  stunt::fuzz::Require(again.has_value(), "a written record reads back");
  stunt::fuzz::Require(again->ToJsonLine() == written, "a record read back writes the same line");
  return 0;
}
