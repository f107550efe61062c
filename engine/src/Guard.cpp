/*
 * Turns a captured exception into one line of text, with its type name made readable by the C++
 * ABI's demangler.
 */
#include "engine/Guard.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/Reflection.h"

namespace engine {

std::string DemangledName(const std::type_info& info) {
    int status = 0;
    // The demangler allocates with malloc, so the buffer must be released with free.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(info.name());
}

std::string DescribeException(std::exception_ptr error) {
    if (!error) {
        return "no exception";
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // typeid on the reference names the derived type that was thrown, not std::exception.
        return DemangledName(typeid(e)) + ": " + e.what();
    } catch (...) {
        // Values outside std::exception have no what(); a thrown int gives "int: unknown
        // exception".
        const std::type_info* t = abi::__cxa_current_exception_type();
        return t != nullptr ? DemangledName(*t) + ": unknown exception" : "unknown exception";
    }
}

} // namespace engine
