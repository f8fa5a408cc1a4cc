#pragma once

namespace orlavo::cli {

// "orlavo-cli bing|yandex|baidu ...": argv[1] names the engine.
int enginesMain(int argc, char** argv);

} // namespace orlavo::cli
