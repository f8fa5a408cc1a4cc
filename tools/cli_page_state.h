#pragma once

namespace orlavo::cli {

// "orlavo-cli pages FILE [--csv|--json]": what the program knows of each page
// of the project's site. Returns 0, 1 when the project or the database
// cannot be read, 2 usage.
int pageStateMain(int argc, char** argv);

} // namespace orlavo::cli
