// The table window MainForm: the start-up object, alive for the whole process.
#pragma once

namespace mj {

// Loads the table window and runs until the process ends.
int RunTableClient(int argc, char** argv);

}  // namespace mj
