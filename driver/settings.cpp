/*
 * Holds start-up settings and the log stream, reads the settings from Belvane.ini and sets up what
 * depends on them. ReadSettings passes each line to ApplySettingLine, which writes the matching
 * global; OpenLog and AllocateTables work from those globals, so the file has to be read before
 * them. The logfile setting asks for a log, while logFile is the open stream; writing depends on
 * the stream alone, so log calls do nothing while it is null.
 */
#include "driver/settings.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <string>

#include "driver/files.h"
#include "platform/platform.h"
#include "tablebase/syzygy.h"

int logfile = 0;
int kibitz = 0;
int resign = 0;
int threads = 1;
FILE* logFile = nullptr;

namespace {

// Room for 255 characters and the terminator; fgets returns a longer line in pieces, and each is
// matched as a line of its own.
constexpr int SETTINGS_LINE_SIZE = 256;

// The folder is the rest of the line up to its line end and its first blank.
void ReadFolder(const char* value) {
    std::snprintf(egtbfolder, sizeof egtbfolder, "%s", value);
    char* lineFeed = std::strrchr(egtbfolder, '\n');
    if (lineFeed != nullptr) *lineFeed = 0;
    // strcspn gives the full length when it finds neither character, so the write then just
    // replaces the terminator with itself.
    egtbfolder[std::strcspn(egtbfolder, " \r")] = 0;
}

void ApplySettingLine(const char* line) {
    struct Key {
        const char* name;
        void (*apply)(const char* value);
    };
    static const Key keys[] = {
        {"logfile=", [](const char* value) { logfile = value[0] == '1'; }},
        {"kibitz=", [](const char* value) { kibitz = value[0] == '1'; }},
        {"resign=", [](const char* value) { resign = std::atoi(value); }},
        // A size that reduces to nothing keeps the default.
        {"hashsize=",
         [](const char* value) {
             int entries = HashEntriesForMegabytes(std::atoi(value));
             hashsize = entries != 0 ? entries : DEFAULT_HASH_ENTRIES;
         }},
        {"egtbcompressiontype=", [](const char* value) { egtbcompressiontype = std::atoi(value); }},
        {"egtbfolder=", ReadFolder},
        {"syzygyfolder=",
         [](const char* value) {
             std::string folders = value;
             syzygyPath = folders.substr(0, folders.find_first_of(" \r\n"));
         }},
        {"threads=", [](const char* value) { threads = std::atoi(value); }},
    };
    for (const Key& key : keys) {
        size_t length = std::strlen(key.name);
        // The key must start the line, in upper or lower case, with its "=" directly after the
        // name: "HashSize=64" matches, "hashsize =64" does not.
        if (strncasecmp(line, key.name, length) == 0) {
            key.apply(line + length);
            return;
        }
    }
}

void WriteLog(const char* format, va_list arguments) {
    if (logFile != nullptr) std::vfprintf(logFile, format, arguments);
}

}  // namespace

// Keeps a positive power of two and brings other sizes to the smallest power of two not below half
// of them, rounded down: 100 gives 50, then 49, filled to 63, then 64; 9 gives 4. Zero and
// negative sizes fill to -1 and end as 0.
int HashEntriesForMegabytes(int megabytes) {
    int n = megabytes;
    if (n <= 0 || (n & (n - 1)) != 0) {
        int m = (n >> 1) - 1;
        m |= m >> 1;
        m |= m >> 2;
        m |= m >> 4;
        m |= m >> 8;
        m |= m >> 16;
        n = m + 1;
    }
    // The mask lets powers up to 2048 through and turns 4096 or more into 0, which callers take as
    // no usable size.
    return (n & 4095) * ENTRIES_PER_MEGABYTE;
}

int ReadSettings() {
    char path[PATH_SIZE];
    FindEngineFile("Belvane.ini", path);
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) return 0;
    char line[SETTINGS_LINE_SIZE];
    while (std::fgets(line, sizeof line, file) != nullptr) ApplySettingLine(line);
    std::fclose(file);
    return 1;
}

void* AllocateTables() {
    if (logfile) {
        // Going through uint32_t keeps a hashsize with its top bit set from being sign-extended
        // into a huge byte count.
        const size_t bytes = sizeof(HashSlot) * static_cast<uint32_t>(hashsize);
        LogPrintf("allocating hash table of %lld (%dMB) size\n", static_cast<long long>(bytes),
                  static_cast<int>(bytes >> 20));
    }
    return AllocateHashTables();
}

void OpenLog() {
    if (!logfile) return;
    char name[64];
    std::snprintf(name, sizeof name, "Belvane-%ld.log", static_cast<long>(static_cast<int32_t>(CalendarSeconds())));
    logFile = CreateLogFile(name);
    if (logFile == nullptr) {
        // The setting goes off with the failure, so the Log option shows 0 instead of a log that
        // does not exist.
        logfile = 0;
        return;
    }
    // Each line goes to the file as it is written: a kill loses nothing.
    MakeLineBuffered(logFile);
    LogPrintf("log=%d, kibitz=%d, resign=%d, hashsize=%d, egtbcomp=%d, egtbfolder=%s\n", logfile, kibitz, resign,
              hashsize, egtbcompressiontype, egtbfolder);
}

void CloseLog() {
    if (logFile == nullptr) return;
    // The last line ends with a line feed, even one that was written without.
    if (std::fseek(logFile, -1, SEEK_END) == 0 && std::fgetc(logFile) != '\n') {
        // C requires a seek between reading and writing the same stream. On an empty log the first
        // seek fails, so no line feed is added.
        std::fseek(logFile, 0, SEEK_END);
        std::fputc('\n', logFile);
    }
    std::fclose(logFile);
    logFile = nullptr;
}

// Passing the text as an argument keeps any percent sign in it from being read as a format.
void LogText(const char* text) { LogPrintf("%s", text); }

void LogPrintf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    WriteLog(format, arguments);
    va_end(arguments);
}

void Announce(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    WriteLog(format, arguments);
    va_end(arguments);
    // WriteLog may have used up the argument list, so it is started again for the copy to standard
    // output.
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
}
