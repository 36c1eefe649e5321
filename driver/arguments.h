// The command line: --help, --version and --datadir DIR, or bench [DEPTH
// [THREADS]].
#pragma once

// ReadArguments' result when the engine is to start.
constexpr int START_ENGINE = -1;
constexpr int EXIT_USAGE = 2;

// Sets the data folder from --datadir, which must name an existing folder;
// prints the help or the version and returns 0, or prints a usage error to
// standard error and returns EXIT_USAGE; runs the bench and returns its exit
// status; otherwise returns START_ENGINE.
int ReadArguments(int argc, char** argv);
