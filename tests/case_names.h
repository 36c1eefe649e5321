// Names for the cases of parameterised tests. ctest lists each case under
// the name its generator gives, so a failure can be found and run again by
// name (ctest -R) and a case keeps its history from build to build.
// googletest takes letters, digits and underscores only: a description
// such as "castling right without its rook" becomes
// castling_right_without_its_rook, and "White's king" Whites_king.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

inline std::string CaseName(std::string_view text) {
    std::string name;
    bool gap = false;
    for (const char c : text) {
        if (c == '\'') continue;
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            gap = !name.empty();
            continue;
        }
        if (gap) name += '_';
        gap = false;
        name += c;
    }
    return name;
}

// The generator of cases named by one of their fields, a text:
// INSTANTIATE_TEST_SUITE_P(Cases, FenRejects, Values(...), NamedBy<&RejectCase::reason>()).
template <auto field>
struct NamedBy {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return CaseName(info.param.*field);
    }
};
