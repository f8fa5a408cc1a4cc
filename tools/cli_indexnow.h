#pragma once

namespace orlavo::cli {

// "orlavo-cli indexnow ...": check the key file, preview, send. Returns the
// exit status: 0 received, 1 refused or bad input, 75 try later, 2 usage.
int indexNowMain(int argc, char** argv);

} // namespace orlavo::cli
