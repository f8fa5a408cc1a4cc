#include "core/indexnow/key.h"

#include <cerrno>
#include <stdexcept>

#include <sys/random.h>

namespace orlavo::indexnow {

namespace {

bool isKeyCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

constexpr std::string_view KeyAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

void fillRandom(unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = ::getrandom(data, size, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("The system's random source failed; no key was made");
        }
        data += got;
        size -= static_cast<std::size_t>(got);
    }
}

} // namespace

bool isValidKey(std::string_view key)
{
    if (key.size() < MinKeyLength || key.size() > MaxKeyLength)
        return false;
    for (char c : key)
        if (!isKeyCharacter(c))
            return false;
    return true;
}

std::string keyProblem(std::string_view key)
{
    if (key.empty())
        return "No key: give one of 8 to 128 characters (a generated key has 32)";
    if (key.size() < MinKeyLength)
        return "The key is shorter than 8 characters: use 8 to 128 (a generated key has 32)";
    if (key.size() > MaxKeyLength)
        return "The key is longer than 128 characters: use 8 to 128 (a generated key has 32)";
    for (char c : key)
        if (!isKeyCharacter(c))
            return "The key may hold only letters a-z and A-Z, digits and '-'";
    return {};
}

std::string generateKey()
{
    // Bytes above the largest multiple of 62 are drawn again, so that every
    // character is equally likely.
    constexpr unsigned limit = 256 - 256 % KeyAlphabet.size();
    std::string key;
    unsigned char pool[64];
    while (key.size() < GeneratedKeyLength) {
        fillRandom(pool, sizeof pool);
        for (unsigned char b : pool) {
            if (b >= limit)
                continue;
            key += KeyAlphabet[b % KeyAlphabet.size()];
            if (key.size() == GeneratedKeyLength)
                break;
        }
    }
    return key;
}

std::string keyFileAddress(std::string_view origin, std::string_view key,
                           std::string_view keyLocation)
{
    if (!keyLocation.empty())
        return std::string(keyLocation);
    std::string address(origin);
    address += '/';
    address += key;
    address += ".txt";
    return address;
}

} // namespace orlavo::indexnow
