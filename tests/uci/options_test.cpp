// UCI's reading of "setoption": names without case, a check's "true" and
// "false" in any case, whole numbers for a spin.
#include "uci/options.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/engine_state.h"
#include "driver/options.h"
#include "tests/case_names.h"
#include "uci/input.h"

namespace {

struct SetCase {
    const char* name;
    const char* line;
    int* setting;
    int value;    // the setting afterwards
    bool taken;   // false: refused with a note, the setting as it was
};

class SetOption : public ::testing::TestWithParam<SetCase> {
protected:
    void TearDown() override {
        multiPv = 1;
        bPonder = 0;
    }
};

TEST_P(SetOption, ReadsTheDialectsNamesAndWords) {
    const SetCase& c = GetParam();
    const int before = *c.setting;
    ::testing::internal::CaptureStdout();
    TakeUciLine(c.line);
    SetOptionCommand();
    const std::string notes = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(*c.setting, c.taken ? c.value : before) << c.line;
    EXPECT_EQ(notes.empty(), c.taken) << notes;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SetOption,
    ::testing::Values(SetCase{"CheckTrue", "setoption name Ponder value true\n", &bPonder, 1, true},
                      SetCase{"CheckWordInCapitals", "setoption name ponder value TRUE\n", &bPonder, 1, true},
                      SetCase{"CheckFalse", "setoption name Ponder value False\n", &bPonder, 0, true},
                      SetCase{"CheckNumber", "setoption name Ponder value 1\n", &bPonder, 0, false},
                      SetCase{"SpinAnyCase", "setoption name multipv value 3\n", &multiPv, 3, true},
                      SetCase{"SpinWord", "setoption name MultiPV value three\n", &multiPv, 0, false}),
    NamedBy<&SetCase::name>());

}  // namespace
