/*
 * Implements naturalLess by walking both strings at once. Where both sides hold a digit, whole
 * digit runs are compared as numbers; everywhere else, bytes are compared as unsigned values.
 * Leading zeros are skipped for the numeric comparison but recorded in tie, which decides only
 * when all else is equal.
 */
#include "core/text/natural_order.h"

namespace orlavo::text {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool naturalLess(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    int tie = 0; // the first difference in leading zeros, for equal numbers
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const std::size_t startA = i;
            const std::size_t startB = j;
            // startA and startB keep each run's full extent, zeros included, for the tie.
            while (i < a.size() && a[i] == '0')
                ++i;
            while (j < b.size() && b[j] == '0')
                ++j;
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            // Without leading zeros, a longer run is a larger number.
            if (endA - i != endB - j)
                return endA - i < endB - j;
            // At equal lengths a plain character compare is a numeric one: "47" against "52" gives
            // less.
            const int digits = a.substr(i, endA - i).compare(b.substr(j, endB - j));
            if (digits != 0)
                return digits < 0;
            // Only the first differing zero count is kept. "a01b002" against "a1b2" sets tie to 1
            // at the first run, so "a1b2" sorts first.
            if (tie == 0 && endA - startA != endB - startB)
                tie = endA - startA < endB - startB ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // The string with less left over comes first, so "item" comes before "item2".
    if (a.size() - i != b.size() - j)
        return a.size() - i < b.size() - j;
    return tie < 0;
}

} // namespace orlavo::text
