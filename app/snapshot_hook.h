// For the end-to-end tests: in non-interactive mode, with MJ_SNAPSHOT_DIR set,
// SIGUSR1 makes the client render its table window into
// $MJ_SNAPSHOT_DIR/snapshot-<n>.png and name the file on standard error.
// Nothing of it can be reached from the lobby's command line.
#pragma once

void InstallSnapshotHook();
