// The rights text: reading a right and writing one, short texts and positions out of range.
#include <gtest/gtest.h>

#include "JurisdictionFlags.h"

namespace {

struct AppendCase {
    const char* name;
    const char* before;
    int position;
    bool granted;
    // The expected return value; when it is false, before and after hold the same text.
    bool written;
    const char* after;
};

class AppendJurisdiction : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendJurisdiction, WritesTheRightOrNothing) {
    const AppendCase& c = GetParam();
    QString rights = QString::fromLatin1(c.before);
    EXPECT_EQ(AppendJurisdictionFlag(rights, c.position, c.granted), c.written);
    EXPECT_EQ(rights, QString::fromLatin1(c.after));
    // A refused write has no position to read back, so HasJurisdiction() is asked just after a
    // successful one.
    if (c.written) {
        EXPECT_EQ(HasJurisdiction(rights, c.position), c.granted);
    }
}

// PadsAShortText writes position 3 of the one-character text "1": positions 1 and 2 are filled
// with spaces, which gives "1  1". EmptyText shows that a revoked right is also written, as "0",
// when the text has to grow.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendJurisdiction,
    ::testing::Values(AppendCase{"GrantInside", "000", 1, true, true, "010"},
                      AppendCase{"RevokeInside", "111", 2, false, true, "110"},
                      AppendCase{"GrantFirst", "0", 0, true, true, "1"},
                      AppendCase{"PadsAShortText", "1", 3, true, true, "1  1"},
                      AppendCase{"EmptyText", "", 0, false, true, "0"},
                      AppendCase{"NegativeChangesNothing", "101", -1, true, false, "101"},
                      AppendCase{"FarNegativeChangesNothing", "", -19, false, false, ""}),
    [](const ::testing::TestParamInfo<AppendCase>& info) { return std::string(info.param.name); });

// In "10 1" position 1 holds a zero, position 2 a space, and 4 is the first position past the end;
// like the negative one, they all read as not granted.
TEST(HasJurisdiction, OnlyAOneInsideTheTextGrants) {
    const QString rights = QStringLiteral("10 1");
    const struct {
        int position;
        bool granted;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, true}, {4, false}, {-1, false}, {68, false}};
    for (const auto& c : cases)
        EXPECT_EQ(HasJurisdiction(rights, c.position), c.granted) << "position " << c.position;
}

}  // namespace
