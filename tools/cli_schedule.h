#pragma once

#include "tools/announce_schedule.h"

#include <cstdio>
#include <string>
#include <vector>

namespace orlavo::store {
class Database;
}

namespace orlavo::cli {

// "orlavo-cli schedule FILE [daily HH:MM|hourly|off|show]".
int scheduleMain(int argc, char** argv);

struct ScheduleContext
{
    ScheduleSystem system;
    store::Database* database = nullptr; // null: the user's
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// Runs the command (args after "schedule") inside a running QCoreApplication.
int runSchedule(const std::vector<std::string>& args, const ScheduleContext& context);

} // namespace orlavo::cli
