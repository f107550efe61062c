#pragma once
// Small helpers shared by the benchmarks: a scratch directory that removes
// itself, and a quiet log.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/Log.h"

namespace bench {

// A fresh directory under the system temp dir ($TMPDIR, else /tmp), removed
// with everything in it when the object goes.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "farm-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempDir() {
        if (!path_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// "<prefix><n>" (built by appending: GCC 12 at -O3 reports a bogus overlap in
// `"literal" + std::to_string(n)`).
inline std::string Numbered(std::string_view prefix, int n) {
    std::string s(prefix);
    s += std::to_string(n);
    return s;
}

// The engine echoes its log to stderr by default; that would drown the table.
inline void QuietLog() {
    engine::Log::SetEcho(false);
}

} // namespace bench
