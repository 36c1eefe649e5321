// The option table both dialects show: which rows each lists, how a name
// finds its row, how a value is read, and the bounds a new value must keep.
#include "driver/option_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "driver/options.h"
#include "search/control.h"
#include "tests/case_names.h"
#include "tests/driver/scoped_working_folder.h"

namespace {

bool Exactly(const char* name, const char* rowName) { return std::strcmp(name, rowName) == 0; }

std::vector<std::string> Names(OptionDialect dialect) {
    std::vector<std::string> names;
    for (const OptionRow* row : OptionRows(dialect)) names.emplace_back(row->names[dialect]);
    return names;
}

OptionDialect Other(OptionDialect dialect) { return dialect == DIALECT_UCI ? DIALECT_XBOARD : DIALECT_UCI; }

// Every row a dialect shows, in its handshake's order: none may go missing.
TEST(OptionTable, EachDialectListsItsRowsInItsOrder) {
    EXPECT_EQ(Names(DIALECT_UCI),
              (std::vector<std::string>{"Hash", "Clear Hash", "Threads", "MultiPV", "Ponder", "OwnBook",
                                        "GaviotaTbPath", "GaviotaTbCompression", "SyzygyPath", "SyzygyProbeDepth",
                                        "Syzygy50MoveRule", "SyzygyProbeLimit", "Log", "UCI_LimitStrength",
                                        "UCI_Elo", "Strength Seed", "UCI_Chess960"}));
    EXPECT_EQ(Names(DIALECT_XBOARD),
              (std::vector<std::string>{"Resign threshold", "Kibitz", "Log file", "Own book", "Tablebase compression",
                                        "Syzygy probe depth", "Syzygy 50-move rule", "Syzygy probe limit",
                                        "Multi-PV", "Limit strength", "Elo"}));
}

TEST(OptionTable, ANameFindsItsRowInItsOwnDialectOnly) {
    for (OptionDialect dialect : {DIALECT_UCI, DIALECT_XBOARD}) {
        for (const OptionRow* row : OptionRows(dialect)) {
            const char* name = row->names[dialect];
            EXPECT_EQ(FindOption(dialect, name, Exactly), row) << name;
            EXPECT_EQ(FindOption(Other(dialect), name, Exactly), nullptr) << name;
        }
    }
    EXPECT_EQ(FindOption(DIALECT_UCI, "multipv", Exactly), nullptr) << "the dialect's rule decides";
    EXPECT_EQ(FindOption(DIALECT_UCI, "", Exactly), nullptr);
}

struct ReadCase {
    const char* name;
    OptionDialect dialect;
    const char* option;
    const char* text;
    int read;   // 1 when the text is a value
    int value;  // the value read
};

class OptionReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(OptionReading, ReadsWholeNumbersOnly) {
    const ReadCase& test = GetParam();
    const OptionRow* row = FindOption(test.dialect, test.option, Exactly);
    ASSERT_NE(row, nullptr);
    int value = -12345;
    EXPECT_EQ(ReadOptionValue(*row, test.text, &value), test.read);
    if (test.read) {
        EXPECT_EQ(value, test.value);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OptionReading,
    ::testing::Values(ReadCase{"CheckOne", DIALECT_XBOARD, "Kibitz", "1", 1, 1},
                      ReadCase{"CheckWord", DIALECT_XBOARD, "Kibitz", "true", 0, 0},
                      ReadCase{"SpinNegative", DIALECT_UCI, "MultiPV", "-3", 1, -3},
                      ReadCase{"SpinWithWords", DIALECT_UCI, "MultiPV", "3 lines", 0, 0},
                      ReadCase{"SpinEmpty", DIALECT_UCI, "MultiPV", "", 0, 0},
                      ReadCase{"SpinBeyondInt", DIALECT_XBOARD, "Elo", "99999999999", 0, 0}),
    NamedBy<&ReadCase::name>());

// Options set while a search runs are taken at once and applied after it;
// so the table's largest hash and every thread the machine allows are
// accepted here without being allocated or started. The log goes to a
// temporary working folder.
class OptionBounds : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SetHashMegabytes(1), 1);
        nEngineMode = ENGINE_THINKING;
    }
    void TearDown() override {
        nEngineMode = ENGINE_IDLE;
        ApplyPendingOptions();
    }

    ScopedWorkingFolder folder_{"options"};
};

// Every bounded row of both dialects takes its two ends and refuses one
// beyond either, leaving the value as it was.
TEST_F(OptionBounds, EveryRowTakesItsEndsAndRefusesOneBeyond) {
    for (OptionDialect dialect : {DIALECT_UCI, DIALECT_XBOARD}) {
        for (const OptionRow* row : OptionRows(dialect)) {
            if (row->type != OPTION_CHECK && row->type != OPTION_SPIN) continue;
            const char* name = row->names[dialect];
            const int before = row->current();
            EXPECT_EQ(SetOption(*row, row->lowest() - 1, ""), 0) << name;
            EXPECT_EQ(row->current(), before) << name;
            if (row->highest() < INT_MAX) {
                EXPECT_EQ(SetOption(*row, row->highest() + 1, ""), 0) << name;
                EXPECT_EQ(row->current(), before) << name;
            }
            EXPECT_EQ(SetOption(*row, row->lowest(), ""), 1) << name;
            EXPECT_EQ(SetOption(*row, row->highest(), ""), 1) << name;
            EXPECT_EQ(SetOption(*row, before, ""), 1) << name;
        }
    }
}

}  // namespace
