/*
 * Turns the command line into either an exit status or the signal to start the engine. A leading
 * "bench" hands the remaining words to the bench and skips the option loop. Otherwise the options
 * are taken from left to right, and the first help, version or faulty argument ends the run. Usage
 * errors go to standard error, while the help and version go to standard output.
 */
#include "driver/arguments.h"

#include <cstdio>
#include <cstring>

#include "driver/bench.h"
#include "driver/build_config.h"
#include "driver/files.h"
#include "platform/platform.h"

namespace {

constexpr char USAGE[] = "Usage: belvane [--datadir DIR] [--help] [--version]\n";
constexpr char BENCH_USAGE[] = "Usage: belvane bench [DEPTH [THREADS]]\n";
constexpr char DATADIR_OPTION[] = "--datadir";

void PrintHelp() {
    std::printf("%s", USAGE);
    // The four %s take the arguments in order: data folder, user folder, admin folder, manual. The
    // defaults 10 and 1 are plain text here and must be kept in step with ReadBenchLimits.
    std::printf("       belvane bench [DEPTH [THREADS]]\n"
                "A chess engine for xboard and UCI front ends, on standard input and output.\n"
                "\n"
                "  --datadir DIR  the data folder: installed books and settings (default\n"
                "                 %s)\n"
                "  --help         print this help and exit\n"
                "  --version      print the version and exit\n"
                "  bench          search the bench positions to DEPTH (10) on THREADS (1);\n"
                "                 the last line is \"NODES nodes SPEED nps\"\n"
                "\n"
                "Belvane.ini and each book are looked up in the working folder, then in\n"
                "%s, then in\n"
                "%s, then in the data folder. See %s.\n",
                InstalledDataFolder(BELVANE_DATA_FOLDER), USER_FOLDER_TEXT, InstalledAdminFolder(BELVANE_ADMIN_FOLDER),
                MANUAL_TEXT);
}

// argument is printed straight after message, so message brings its own trailing space; pass ""
// when there is nothing to name.
int UsageError(const char* message, const char* argument, const char* usage = USAGE) {
    std::fprintf(stderr, "belvane: %s%s\n%s", message, argument, usage);
    return EXIT_USAGE;
}

// "bench [DEPTH [THREADS]]": the bench's exit status.
int Bench(int count, char** arguments) {
    if (count > 2) return UsageError("bench: too many arguments", "", BENCH_USAGE);
    int depth = 0;
    int threads = 0;
    const char* fault = ReadBenchLimits(count > 0 ? arguments[0] : nullptr, count > 1 ? arguments[1] : nullptr,
                                        &depth, &threads);
    if (fault != nullptr) return UsageError("bench: ", fault, BENCH_USAGE);
    return RunBench(depth, threads);
}

// The folder of "--datadir DIR" (index then moves past DIR) or of
// "--datadir=DIR"; "" when DIR is missing, null for any other argument.
const char* DataFolderArgument(int argc, char** argv, int& index) {
    const char* argument = argv[index];
    const size_t length = std::strlen(DATADIR_OPTION);
    // Compares the first 9 characters only; the character after them then tells "--datadir=DIR"
    // and "--datadir" from a longer word such as "--datadirs", which is refused.
    if (std::strncmp(argument, DATADIR_OPTION, length) != 0) return nullptr;
    if (argument[length] == '=') return argument + length + 1;
    if (argument[length] != 0) return nullptr;
    // Takes the next word whatever it is: "--datadir --help" names a folder "--help".
    return index + 1 < argc ? argv[++index] : "";
}

}  // namespace

int ReadArguments(int argc, char** argv) {
    // Only the first argument can select the bench; after an option, "bench" is an unknown
    // argument.
    if (argc > 1 && std::strcmp(argv[1], "bench") == 0) return Bench(argc - 2, argv + 2);
    for (int index = 1; index < argc; ++index) {
        const char* argument = argv[index];
        if (std::strcmp(argument, "--help") == 0) {
            PrintHelp();
            return 0;
        }
        if (std::strcmp(argument, "--version") == 0) {
            std::printf("%s\n", BELVANE_NAME);
            return 0;
        }
        const char* folder = DataFolderArgument(argc, argv, index);
        if (folder == nullptr) return UsageError("unknown argument ", argument);
        // Catches both a final "--datadir" and an empty "--datadir=".
        if (folder[0] == 0) return UsageError("--datadir needs a folder", "");
        if (!IsDirectory(folder)) return UsageError("--datadir: no such folder: ", folder);
        // With several --datadir options the last one wins.
        dataFolder = folder;
    }
    return START_ENGINE;
}
