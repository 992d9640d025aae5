#pragma once

#include <functional>

namespace stunt {

// A condition that a waiting routine waits on (`WaitUntil wait(condition); co_await wait;`):
// satisfied while it answers true. Built once by its owner, read once per frame.
using WaitCondition = std::function<bool()>;

}  // namespace stunt
