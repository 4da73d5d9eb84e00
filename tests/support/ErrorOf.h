#pragma once

#include "storage/EngineError.h"

#include <functional>

namespace tolvane::test {

// The number of the engine error step fails with; 0 when it succeeds.
inline int errorOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const EngineError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace tolvane::test
