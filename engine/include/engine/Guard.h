#pragma once
// Exception containment: every call from the engine into game code goes
// through Guard, which logs a failure with its type and message and returns.
#include <exception>
#include <string>
#include <string_view>

#include "engine/Log.h"

namespace engine {

// "<type>: <message>" of an exception ("unknown exception" for non-standard ones).
std::string DescribeException(std::exception_ptr error);

// Runs f; on failure logs "<where>: <type>: <message>" at `level` and returns false.
template <class F>
bool Guard(std::string_view where, F&& f, LogLevel level = LogLevel::Error) noexcept {
    try {
        f();
        return true;
    } catch (...) {
        try {
            std::string line(where);
            line += ": ";
            line += DescribeException(std::current_exception());
            Log::Write(level, line);
        } catch (...) {
        }
        return false;
    }
}

} // namespace engine
