#pragma once

#include "core/catalogue/pickers.h"

#include <optional>
#include <span>

namespace orlavo::ui {

// The ten engines that need a language and/or a category. Ticking one shows its
// pickers in the option box; Select All ticks it only when all of them hold a text.
struct EngineOptions
{
    int engine;
    std::optional<orlavo::Picker> language;  // shown in the left slot, captioned "Language"
    orlavo::Picker category;                 // right slot after a language, else left
    const char* categoryCaption;
};

inline constexpr EngineOptions EngineOptionTable[] = {
    {3, orlavo::Picker::Excite_Lang, orlavo::Picker::Excite_Cat, "Category"},
    {6, orlavo::Picker::Magellan_Lang, orlavo::Picker::Magellan_Cat, "Category"},
    {8, std::nullopt, orlavo::Picker::Jayde_Cat, "Category"},
    {18, orlavo::Picker::WebCraw_Lang, orlavo::Picker::WebCraw_Cat, "Category"},
    {21, std::nullopt, orlavo::Picker::AllDeal_Cat, "Category"},
    {25, std::nullopt, orlavo::Picker::Yellow_Cat, "Business Classification"},
    {26, std::nullopt, orlavo::Picker::Shopping_Cat, "Category"},
    {28, std::nullopt, orlavo::Picker::TotalSeek_Cat, "Category"},
    {29, std::nullopt, orlavo::Picker::MSN_Cat, "Category"},
    {30, std::nullopt, orlavo::Picker::whatUseek_Cat, "Category"},
};

// The options of an engine, or nullptr for an engine that needs none.
inline const EngineOptions* engineOptions(int engine)
{
    for (const auto& options : EngineOptionTable) {
        if (options.engine == engine)
            return &options;
    }
    return nullptr;
}

} // namespace orlavo::ui
