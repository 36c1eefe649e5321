// The Syzygy tables the tests probe: the folder that BELVANE_SYZYGY_TABLES
// names, or ../shared/syzygy beside the source tree. Without the folder the
// tests that need it are skipped, and ctest lists them as not run.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The folder as an absolute path, so that an engine started in a folder of
// its own finds it too.
inline const std::string& SyzygyTables() {
    static const std::string folder = [] {
        const char* named = std::getenv("BELVANE_SYZYGY_TABLES");
        const std::string path = named != nullptr && named[0] != 0 ? named : BELVANE_SOURCE_DIR "/../shared/syzygy";
        return std::filesystem::absolute(path).lexically_normal().string();
    }();
    return folder;
}

inline bool SyzygyTablesPresent() { return std::filesystem::is_directory(SyzygyTables()); }

#define SKIP_WITHOUT_SYZYGY_TABLES()                                             \
    if (!SyzygyTablesPresent())                                                  \
    GTEST_SKIP() << "no Syzygy tables at " << SyzygyTables()                     \
                 << " (BELVANE_SYZYGY_TABLES names the folder of the tables)"
