/*
 * Parses JSON text into a tree of JsonValue nodes and reads typed members back out of objects.
 * parseJson runs a one-use recursive-descent JsonParser, a friend of JsonValue, that moves one
 * cursor through the text and fills each node in place. Numbers keep their source text beside the
 * double, and integer() rereads that text. The first fault fails the whole parse, and no partial
 * tree is returned.
 */
#include "core/google/json_reader.h"

#include <charconv>
#include <limits>

namespace orlavo::google {

// Searches in input order, so with duplicate keys the first wins. A node that is not an object has
// no members, so it gives nullptr.
const JsonValue* JsonValue::member(std::string_view name) const
{
    for (const auto& [key, value] : m_members)
        if (key == name)
            return &value;
    return nullptr;
}

// Only a String node yields text; a number's stored text is not returned, so {"n":5} reads as
// empty.
std::string JsonValue::text(std::string_view name) const
{
    const JsonValue* v = member(name);
    return v && v->m_kind == Kind::String ? v->m_text : std::string();
}

// Converts the stored text, not the double, so counts above 2^53 stay exact. The whole text must
// be an integer within long long, so "1.5", "1e3" and "" give nullopt.
std::optional<long long> JsonValue::integer(std::string_view name) const
{
    const JsonValue* v = member(name);
    if (!v || (v->m_kind != Kind::Number && v->m_kind != Kind::String))
        return std::nullopt;
    long long value = 0;
    const std::string& s = v->m_text;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        return std::nullopt;
    return value;
}

std::optional<bool> JsonValue::flag(std::string_view name) const
{
    const JsonValue* v = member(name);
    if (!v || v->m_kind != Kind::Bool)
        return std::nullopt;
    return v->m_bool;
}

// Keeps a view of the input and a cursor; each routine starts at m_pos and leaves it just past
// what it read.
class JsonParser
{
public:
    explicit JsonParser(std::string_view text) : m_text(text) {}

    // Trailing blanks are allowed but other trailing text is not, so "{} {}" fails.
    std::optional<JsonValue> parseDocument()
    {
        JsonValue value;
        if (!parseValue(value, 0))
            return std::nullopt;
        skipSpace();
        if (m_pos != m_text.size())
            return std::nullopt;
        return value;
    }

private:
    void skipSpace()
    {
        while (m_pos < m_text.size()
               && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
    }

    bool consume(std::string_view word)
    {
        if (m_text.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

    // depth counts the arrays and objects around this value. A new one opens only while depth is
    // below MaxJsonDepth, so the top value sits at 0 and a 65th nested level is refused.
    bool parseValue(JsonValue& out, std::size_t depth)
    {
        skipSpace();
        if (m_pos >= m_text.size())
            return false;
        switch (m_text[m_pos]) {
        case '{': return depth < MaxJsonDepth && parseObject(out, depth + 1);
        case '[': return depth < MaxJsonDepth && parseArray(out, depth + 1);
        case '"': out.m_kind = JsonValue::Kind::String; return parseString(out.m_text);
        case 't': out.m_kind = JsonValue::Kind::Bool; out.m_bool = true; return consume("true");
        case 'f': out.m_kind = JsonValue::Kind::Bool; return consume("false");
        case 'n': return consume("null");
        // Any other first character goes to parseNumber, which fails at once unless that character
        // is '-' or a digit.
        default: return parseNumber(out);
        }
    }

    // Called with the cursor on '{'. Keys must be strings, and {"a":1,} fails because a quote is
    // required after each comma.
    bool parseObject(JsonValue& out, std::size_t depth)
    {
        out.m_kind = JsonValue::Kind::Object;
        ++m_pos;
        skipSpace();
        if (consume("}"))
            return true;
        for (;;) {
            skipSpace();
            std::string key;
            if (m_pos >= m_text.size() || m_text[m_pos] != '"' || !parseString(key))
                return false;
            skipSpace();
            if (!consume(":"))
                return false;
            JsonValue value;
            if (!parseValue(value, depth))
                return false;
            out.m_members.emplace_back(std::move(key), std::move(value));
            skipSpace();
            if (consume("}"))
                return true;
            if (!consume(","))
                return false;
        }
    }

    bool parseArray(JsonValue& out, std::size_t depth)
    {
        out.m_kind = JsonValue::Kind::Array;
        ++m_pos;
        skipSpace();
        if (consume("]"))
            return true;
        for (;;) {
            JsonValue value;
            if (!parseValue(value, depth))
                return false;
            out.m_items.push_back(std::move(value));
            skipSpace();
            if (consume("]"))
                return true;
            if (!consume(","))
                return false;
        }
    }

    // Checks the RFC 8259 grammar by hand: an optional '-', then a lone 0 or a run of digits, then
    // an optional fraction and exponent, each needing digits. "-", "1." and "1e" fail here; "01"
    // stops after the 0 and fails in the caller.
    bool parseNumber(JsonValue& out)
    {
        const std::size_t start = m_pos;
        const auto digitsFrom = [this] {
            const std::size_t s = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
                ++m_pos;
            return m_pos - s;
        };
        consume("-");
        if (consume("0")) {
            // no leading zeros
        } else if (digitsFrom() == 0) {
            return false;
        }
        if (consume(".") && digitsFrom() == 0)
            return false;
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            ++m_pos;
            if (!consume("+"))
                consume("-");
            if (digitsFrom() == 0)
                return false;
        }
        out.m_kind = JsonValue::Kind::Number;
        out.m_text = std::string(m_text.substr(start, m_pos - start));
        // from_chars, unlike strtod, reads '.' whatever LC_NUMERIC says.
        const char* first = out.m_text.data();
        const char* last = first + out.m_text.size();
        // On overflow from_chars leaves the value unset, so it is chosen here. Text with a
        // negative exponent becomes 0, other text becomes infinity, and a leading '-' flips the
        // sign, so "-1e999" gives minus infinity.
        if (std::from_chars(first, last, out.m_number).ec == std::errc::result_out_of_range) {
            const bool tiny = out.m_text.find("e-") != std::string::npos || out.m_text.find("E-") != std::string::npos;
            out.m_number = tiny ? 0.0 : std::numeric_limits<double>::infinity();
            if (out.m_text.front() == '-')
                out.m_number = -out.m_number;
        }
        return true;
    }

    // Reads four hex digits of either case, so "00e9" gives 0xE9. The cursor moves even on
    // failure, after which the parse is abandoned.
    std::optional<unsigned> hex4()
    {
        if (m_pos + 4 > m_text.size())
            return std::nullopt;
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_pos++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<unsigned>(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return v;
    }

    // Writes code points up to 0x10FFFF as one to four bytes: 0xE9 becomes 0xC3 0xA9, and 0x1F600
    // takes four bytes led by 0xF0.
    static void appendUtf8(std::string& out, unsigned cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // One UTF-8 sequence copied as it is; false when it is not well formed.
    bool copyUtf8(std::string& out)
    {
        // The lead byte sets the length and its payload bits. C0, C1 and F5 upward could only
        // start overlong or out-of-range sequences, and continuation bytes cannot lead.
        const auto b = static_cast<unsigned char>(m_text[m_pos]);
        std::size_t length = 0;
        unsigned cp = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (m_pos + length > m_text.size())
            return false;
        for (std::size_t i = 1; i < length; ++i) {
            const auto c = static_cast<unsigned char>(m_text[m_pos + i]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Two-byte overlongs are already shut out by the C2 bound; E0 80 80 decodes to 0 and fails
        // here as overlong.
        const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        out.append(m_text.substr(m_pos, length));
        m_pos += length;
        return true;
    }

    // Called with the cursor on the opening quote and leaves it past the closing one. Raw bytes
    // below 0x20 fail, bytes from 0x80 must form valid UTF-8, and input that ends before the
    // closing quote fails.
    bool parseString(std::string& out)
    {
        ++m_pos; // the opening quote
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '"') {
                ++m_pos;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (static_cast<unsigned char>(c) >= 0x80) {
                if (!copyUtf8(out))
                    return false;
                continue;
            }
            ++m_pos;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size())
                return false;
            const char e = m_text[m_pos++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                auto cp = hex4();
                if (!cp)
                    return false;
                if (*cp >= 0xD800 && *cp <= 0xDBFF) {
                    if (!consume("\\u"))
                        return false;
                    const auto low = hex4();
                    if (!low || *low < 0xDC00 || *low > 0xDFFF)
                        return false;
                    cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
                } else if (*cp >= 0xDC00 && *cp <= 0xDFFF) {
                    return false;
                }
                appendUtf8(out, *cp);
                break;
            }
            default: return false;
            }
        }
        return false;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

std::optional<JsonValue> parseJson(std::string_view text)
{
    return JsonParser(text).parseDocument();
}

} // namespace orlavo::google
