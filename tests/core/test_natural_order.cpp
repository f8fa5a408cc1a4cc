// Addresses in the order a person reads them.
#include "core/text/natural_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using orlavo::text::naturalLess;

TEST(NaturalOrder, NumbersInsideTextCompareAsNumbers)
{
    std::vector<std::string> addresses = {
        "https://example.com/item-10",  "https://example.com/item-2",  "https://example.com/item-1/b",
        "https://example.com/item-02",  "https://example.com/item",     "https://example.com/item-1",
        "https://example.com/item-1/a", "https://example.com/Item-3",   "https://example.com/item-99999999999999999999",
        "https://example.com/item-100", "https://example.com/item-9x",  "https://example.com/item-0",
    };
    // naturalLess compares runs of digits by numeric value and other text by character code. So
    // the uppercase Item-3 sorts first, a shorter prefix such as item comes before its extensions,
    // and the 20-digit run sorts after 100 even though it exceeds any 64-bit integer.
    std::sort(addresses.begin(), addresses.end(), naturalLess);
    const std::vector<std::string> expected = {
        "https://example.com/Item-3",   "https://example.com/item",     "https://example.com/item-0",
        "https://example.com/item-1",   "https://example.com/item-1/a", "https://example.com/item-1/b",
        "https://example.com/item-2",   "https://example.com/item-02",  "https://example.com/item-9x",
        "https://example.com/item-10",  "https://example.com/item-100", "https://example.com/item-99999999999999999999",
    };
    EXPECT_EQ(addresses, expected);
    // A strict order: nothing is less than itself, and equal texts tie.
    for (const std::string& a : addresses)
        EXPECT_FALSE(naturalLess(a, a));
    EXPECT_FALSE(naturalLess("", ""));
    // An empty text is less than any non-empty one.
    EXPECT_TRUE(naturalLess("", "0"));
    // Equal numbers are ordered by the length of their digit run, so a7 precedes a007, as item-2
    // precedes item-02.
    EXPECT_TRUE(naturalLess("a7", "a007"));
    EXPECT_FALSE(naturalLess("a007", "a7"));
}
