#pragma once

namespace orlavo::cli {

// "orlavo-cli robots check ROBOTS-FILE AGENT ADDRESS...": offline, a line
// per address. Returns 0, 1 for a file it cannot read, 2 for usage.
int robotsMain(int argc, char** argv);

} // namespace orlavo::cli
