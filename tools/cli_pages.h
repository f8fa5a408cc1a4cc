#pragma once

// The pages a command works on, chosen alike by every command that takes
// them: given as arguments, listed in a file or on standard input, or read
// from a sitemap; the project's own site address when none of these.

#include "core/catalogue/engines.h"
#include "core/project/profile.h"
#include "net/indexnow_service.h"

#include <string>
#include <vector>

namespace orlavo::cli {

struct PageChoice
{
    std::vector<std::string> addresses;
    std::string list;    // a file of addresses, "-" for standard input
    std::string sitemap; // an address or a file
};

enum class Taken {
    Yes, // argv[i], and its value, went into the choice
    No,  // not a page argument: the command's own option, or unknown
    Bad, // a page option without its value
};

// Takes argv[i] (and the value after it) when it is --list, --sitemap or an
// address; i ends on the last argument taken.
Taken takePageArgument(int argc, char** argv, int& i, PageChoice& choice);

// One address a line; blanks around, blank lines and lines starting with #
// left out. False when the file cannot be opened.
bool readAddressList(const std::string& path, std::vector<std::string>& into);

// Reads the sitemap and waits for it; every problem it met goes to
// standard error.
net::UrlSource loadSitemapAndWait(net::IndexNowService& service, const std::string& sitemap);

// Reads project FILE as the window's Open does; an empty text, or the
// problem in words.
std::string openProjectFile(const std::string& file, Profile& profile, EngineTable& engines);

// "orlavo-cli: MESSAGE" on standard error.
void complain(const std::string& message);

} // namespace orlavo::cli
