#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orlavo::google {

// A parsed JSON value. Answers from the network are read into this and then
// picked apart; numbers keep their text as well as their value.
class JsonValue
{
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Kind kind() const { return m_kind; }
    bool isObject() const { return m_kind == Kind::Object; }
    bool isArray() const { return m_kind == Kind::Array; }

    // The member's value; nullptr when this is not an object or has no such member.
    const JsonValue* member(std::string_view name) const;
    // The member's text when it is a string, else empty.
    std::string text(std::string_view name) const;
    // The member's number when it is a number or a string of digits (the
    // APIs send 64-bit counts as strings), else nullopt.
    std::optional<long long> integer(std::string_view name) const;
    // The member's value when it is true or false, else nullopt.
    std::optional<bool> flag(std::string_view name) const;

    const std::string& string() const { return m_text; }
    double number() const { return m_number; }
    bool boolean() const { return m_bool; }
    const std::vector<JsonValue>& items() const { return m_items; }
    const std::vector<std::pair<std::string, JsonValue>>& members() const { return m_members; }

private:
    friend class JsonParser;
    Kind m_kind = Kind::Null;
    bool m_bool = false;
    double m_number = 0;
    std::string m_text; // a string's value, or a number's text
    std::vector<JsonValue> m_items;
    std::vector<std::pair<std::string, JsonValue>> m_members;
};

// Deepest nesting accepted; deeper input is refused rather than recursed into.
constexpr std::size_t MaxJsonDepth = 64;

// Parses a whole JSON text (RFC 8259). nullopt for anything else: bad syntax,
// trailing text, nesting deeper than MaxJsonDepth, strings that are not UTF-8.
std::optional<JsonValue> parseJson(std::string_view text);

} // namespace orlavo::google
