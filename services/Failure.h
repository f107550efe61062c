#pragma once
// The message of the exception being handled, for the services' warnings.
#include <exception>
#include <string>

namespace services {

// Inside a catch block: the what() text, or "unknown error" for an exception
// that is not a std::exception.
inline std::string CurrentFailureMessage() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace services
