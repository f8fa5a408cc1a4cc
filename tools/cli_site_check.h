#pragma once

namespace orlavo::cli {

// "orlavo-cli site check FILE ...": checks which of the site's pages can be
// indexed. Returns 0 all ready, 1 some not ready or bad input, 75 some
// could not be checked for now, 2 usage.
int siteCheckMain(int argc, char** argv);

} // namespace orlavo::cli
