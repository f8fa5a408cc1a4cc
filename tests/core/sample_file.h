#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orlavo::fixtures {

// The sample project file, whose profile sampleProfile() gives.
inline const std::filesystem::path SampleFile = std::filesystem::path(ORLAVO_TEST_DATA) / "sample.orl";

// The text with its first `from` replaced; a missing `from` is a broken test.
inline std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    const std::size_t at = text.find(from);
    if (at == std::string::npos)
        throw std::logic_error("fixture lacks " + std::string(from));
    return text.replace(at, from.size(), to);
}

} // namespace orlavo::fixtures
