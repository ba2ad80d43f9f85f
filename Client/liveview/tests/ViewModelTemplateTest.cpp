/*
 * Checks which texts ViewModelTemplate accepts as a grid layout and what it reads from them. A
 * table of cases drives one parameterized test that compares acceptance, pane count and number of
 * placements. Two plain tests add the upper bounds, with generated texts, and the helpers that
 * look at the fields without parsing the whole template.
 */
#include "ViewModelTemplate.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    const char* text;
    bool lays;        // Parse gives a template
    int paneCount;    // when it does
    int placements;
};

class TemplateGrammar : public ::testing::TestWithParam<Case> {};

TEST_P(TemplateGrammar, ParsesOrRefuses)
{
    const Case& c = GetParam();
    const auto parsed = ViewModelTemplate::Parse(QString::fromUtf8(c.text));
    // ASSERT leaves the test on a mismatch, so parsed is not dereferenced below when it is empty.
    // For refused texts the two counts in the case are not compared.
    ASSERT_EQ(parsed.has_value(), c.lays);
    if (!c.lays)
        return;
    EXPECT_EQ(parsed->paneCount, c.paneCount);
    EXPECT_EQ(parsed->placements.size(), c.placements);
}

// Builds a 6 by 6 template that asks for 99 panes and has the given number of one-cell places.
// Index 7 gives "1,1,1,1" and index 35 gives "5,5,1,1", the last cell of the grid; index 36 gives
// "6,0,1,1".
QString Grid36(int placements)
{
    QStringList places;
    for (int i = 0; i < placements; ++i)
        places << QString("%1,%2,1,1").arg(i / 6).arg(i % 6);
    return QString("99@6,6@1,1,1,1,1,1@1,1,1,1,1,1@") + places.join("->");
}

// An unreadable count does not refuse a text: "x" still lays, with a pane count of 1. A wrong
// number of fields, too few stretches for the grid or a malformed place does. The last case has
// five fields, but the fifth is empty and so holds no place.
INSTANTIATE_TEST_SUITE_P(
    Texts, TemplateGrammar,
    ::testing::Values(Case{"four", "4@2,2@1,1@1,1@0,0,1,1->0,1,1,1->1,0,1,1->1,1,1,1", true, 4, 4},
                      Case{"spans", "3@2,2@2,1@1,3@0,0,2,1->0,1,1,1->1,1,1,1", true, 3, 3},
                      Case{"count is not a number", "x@1,1@1@1@0,0,1,1", true, 0, 1},
                      Case{"four fields", "4@2,2@1,1@1,1", false, 0, 0},
                      Case{"six fields", "4@2,2@1,1@1,1@0,0,1,1@x", false, 0, 0},
                      Case{"grid of one number", "1@1@1@1@0,0,1,1", false, 0, 0},
                      Case{"row stretches short", "4@2,2@1@1,1@0,0,1,1", false, 0, 0},
                      Case{"column stretches short", "4@2,2@1,1@1@0,0,1,1", false, 0, 0},
                      Case{"placement of three numbers", "1@1,1@1@1@0,0,1", false, 0, 0},
                      Case{"negative place", "1@1,1@1@1@-1,0,1,1", false, 0, 0},
                      Case{"empty span", "1@1,1@1@1@0,0,0,1", false, 0, 0},
                      Case{"no placement", "1@1,1@1@1@", false, 0, 0}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // Test names may not hold spaces, so "four fields" becomes "four_fields". Names must stay
        // distinct after this replacement.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(TemplateGrammar, PaneCountIsClampedAndPlacementsAreBounded)
{
    const auto full = ViewModelTemplate::Parse(Grid36(36));
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->paneCount, ViewModelTemplate::MaxPanes);
    EXPECT_EQ(full->placements.size(), 36);
    // A 37th placement would name a pane that does not exist.
    EXPECT_FALSE(ViewModelTemplate::Parse(Grid36(37)).has_value());
}

TEST(TemplateGrammar, CaptionIsTheFirstField)
{
    // Caption does not need a text that Parse would accept: this one has a single stretch each way
    // for a 4 by 4 grid, too few as in the cases above.
    EXPECT_EQ(ViewModelTemplate::Caption("16@4,4@1@1@0,0,1,1"), QString("16"));
    // Only the number of fields counts here, not what they hold.
    EXPECT_TRUE(ViewModelTemplate::HasFiveFields("a@b@c@d@e"));
    EXPECT_FALSE(ViewModelTemplate::HasFiveFields("a@b@c@d"));
}

} // namespace
