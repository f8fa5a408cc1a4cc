#pragma once

#include <stdexcept>

namespace orlavo {

// A project file that could not be written ("Unable to write to PATH") or an
// existing one that could not be read ("Unable to read PATH").
class FileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace orlavo
