#pragma once

namespace stunt::build_info {

// The project's version as CMake's project() gives it ("1.0.0").
const char* Version();
// The short git revision the build was configured from, "" when it was not
// configured from a checkout (a source archive, a copy without .git).
const char* Revision();

}  // namespace stunt::build_info
