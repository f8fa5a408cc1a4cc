/*
 * Gives a fixed-size array numbered 1 to Count. operator[] converts a number to a zero-based index
 * and throws std::out_of_range outside that range, while begin and end iterate all Count items in
 * number order. ByEngine fixes Count at 32, the numbering the engine tables share.
 */
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace orlavo {

// A table numbered from 1 to Count, as engines are: there is no entry 0.
template <typename T, int Count>
class NumberedTable
{
public:
    static constexpr int first = 1;
    static constexpr int last = Count;

    T& operator[](int number) { return m_items[index(number)]; }
    const T& operator[](int number) const { return m_items[index(number)]; }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    bool operator==(const NumberedTable&) const = default;

private:
    static std::size_t index(int number)
    {
        if (number < first || number > last) {
            throw std::out_of_range("number " + std::to_string(number) + " outside 1.."
                                    + std::to_string(last));
        }
        // Number 1 is item 0.
        return static_cast<std::size_t>(number - 1);
    }

    // Value-initialised, so ints start at zero and bools at false.
    std::array<T, Count> m_items{};
};

constexpr int EngineCount = 32;

template <typename T>
using ByEngine = NumberedTable<T, EngineCount>;

} // namespace orlavo
