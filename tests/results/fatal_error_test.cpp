/*
 * Checks the fatal error text. A number with a unit and a path yields the number, its description,
 * the unit and the full path; the rows with unit 0 and an empty path yield only the number and
 * description.
 */
#include <gtest/gtest.h>

#include "results/fatal_error.h"

TEST(FatalErrorText, NamesNumberUnitAndFullPath)
{
    struct Case { int number; int unit; const char* path; const char* text; };
    const Case cases[] = {
        {36, 2, "/data/Case1/el.unf", "Error 36: attempt to access non-existent record, unit 2, file /data/Case1/el.unf"},
        {29, 7, "/w/p.unf", "Error 29: file not found, unit 7, file /w/p.unf"},
        {41, 0, "", "Error 41: insufficient virtual memory"},
        {179, 0, "", "Error 179: Cannot allocate array - overflow on array size calculation."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fatal_error_text(c.number, c.unit, c.path), c.text);
}
