#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orlavo::test {

// Stands in for the user at the keyboard: answers each prompt with the next
// of these lines, and with nothing once they are used up.
inline std::function<std::optional<std::string>(const std::string&)> typedLines(std::deque<std::string> lines)
{
    auto left = std::make_shared<std::deque<std::string>>(std::move(lines));
    return [left](const std::string&) -> std::optional<std::string> {
        if (left->empty())
            return std::nullopt;
        std::string line = std::move(left->front());
        left->pop_front();
        return line;
    };
}

} // namespace orlavo::test
