#pragma once

namespace orlavo::cli {

// orlavo-cli history [--project FILE] [--run ID] [--csv]: the runs kept in
// the database, or one run's engines.
int historyMain(int argc, char** argv);

} // namespace orlavo::cli
