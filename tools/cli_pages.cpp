/*
 * Helpers for the commands that take pages. takePageArgument scans arguments into a PageChoice.
 * readAddressList reads addresses from a file or from standard input. loadSitemapAndWait loads a
 * sitemap and blocks on a Qt event loop until it arrives. openProjectFile turns a failed project
 * read into text, and complain writes the shared error line. A command scans its arguments first,
 * then reads the list and the sitemap they named.
 */
#include "tools/cli_pages.h"

#include "core/files/file_error.h"
#include "core/indexnow/display_text.h"
#include "core/project/project_file.h"

#include <QEventLoop>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

namespace orlavo::cli {

// Only --list and --sitemap take a value. Any other argument starting with -- is left to the
// caller, and anything else counts as an address, so a lone "-" is taken as an address. For
// "--list" as the last argument, value() sees i + 1 == argc and returns Bad without moving i.
Taken takePageArgument(int argc, char** argv, int& i, PageChoice& choice)
{
    const std::string_view a = argv[i];
    const auto value = [&](std::string& into) {
        if (i + 1 >= argc)
            return Taken::Bad;
        // The pre-increment leaves i on the value, so the caller's own ++i moves past it.
        into = argv[++i];
        return Taken::Yes;
    };
    if (a == "--list")
        return value(choice.list);
    if (a == "--sitemap")
        return value(choice.sitemap);
    if (a.starts_with("--"))
        return Taken::No;
    choice.addresses.emplace_back(a);
    return Taken::Yes;
}

// Appends rather than replaces, so addresses already in into stay ahead of the list's.
bool readAddressList(const std::string& path, std::vector<std::string>& into)
{
    std::ifstream file;
    std::istream* in = &std::cin;
    if (path != "-") {
        file.open(path, std::ios::binary);
        if (!file)
            return false;
        in = &file;
    }
    std::string line;
    while (std::getline(*in, line)) {
        // A trailing CR is dropped, so lists saved with CRLF line ends still give clean addresses.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const std::size_t start = line.find_first_not_of(" \t");
        // A line of only blanks gives npos and is skipped. '#' marks a comment only as the first
        // non-blank character, so a '#' later in an address stays.
        if (start != std::string::npos && line[start] != '#')
            into.push_back(line.substr(start));
    }
    return true;
}

// The connection is made before loadSitemap, so a signal emitted during the call is not missed.
// The loop runs only while the service still reports busy, so no loop is entered when the load
// ended inside the call.
net::UrlSource loadSitemapAndWait(net::IndexNowService& service, const std::string& sitemap)
{
    QStringList problems;
    QEventLoop loop;
    const QMetaObject::Connection done = QObject::connect(
        &service, &net::IndexNowService::sitemapLoaded, &loop, [&](const net::UrlSource&, const QStringList& p) {
            problems = p;
            loop.quit();
        });
    service.loadSitemap(QString::fromStdString(sitemap));
    if (service.busy())
        loop.exec();
    QObject::disconnect(done);
    for (const QString& p : problems)
        complain(p.toStdString());
    // The problems come from the signal, but the URLs are taken from the service afterwards.
    return service.takeLoaded();
}

// A missing file is caught before reading, so the message can point at a saved project. A
// FileError from reading becomes its text, and an empty return means the project was read.
std::string openProjectFile(const std::string& file, Profile& profile, EngineTable& engines)
{
    if (!std::filesystem::exists(file))
        return "no project file " + indexnow::shownAddress(file) + ": give the path of a saved project (.orl)";
    try {
        readProjectFile(file, profile, engines);
    } catch (const FileError& e) {
        return e.what();
    }
    return {};
}

void complain(const std::string& message)
{
    std::fprintf(stderr, "orlavo-cli: %s\n", message.c_str());
}

} // namespace orlavo::cli
