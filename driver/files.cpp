#include "driver/files.h"

#include <cstdarg>

#include "driver/build_config.h"
#include "driver/settings.h"

const char* dataFolder = InstalledDataFolder(BELVANE_DATA_FOLDER);
const char* adminFolder = InstalledAdminFolder(BELVANE_ADMIN_FOLDER);

namespace {

constexpr char WORKING_FOLDER[] = ".";
constexpr char LOG_FOLDER_NAME[] = "logs";
constexpr int REPORT_SIZE = 4 * PATH_SIZE;

// What the lookups found or missed, kept until the log is open.
char fileReport[REPORT_SIZE];
int reportLength = 0;

// Appends one line; a line that no longer fits is left out.
void NoteLookup(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NoteLookup(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(fileReport + reportLength, REPORT_SIZE - reportLength, format, arguments);
    va_end(arguments);
    if (length >= 0 && length < REPORT_SIZE - reportLength) reportLength += length;
    fileReport[reportLength] = 0;
}

// folder/name (folder\name on Windows) into path; 0 when it does not fit.
int JoinPath(char path[PATH_SIZE], const char* folder, const char* name) {
    return std::snprintf(path, PATH_SIZE, "%s%c%s", folder, PATH_SEPARATOR, name) < PATH_SIZE;
}

// The folders searched, in order: the working folder, the user's folder
// (null when there is no home folder), the administrator's folder and the
// data folder.
constexpr int USER_FOLDER = 1;
constexpr int FOLDER_COUNT = 4;
// The log's folder is one of the first two.
constexpr int LOG_FOLDER_CHOICES = 2;

struct SearchFolders {
    char user[PATH_SIZE];
    const char* order[FOLDER_COUNT];
};

void ListSearchFolders(SearchFolders& folders) {
    char base[PATH_SIZE];
    int hasUser = UserConfigFolder(base) && JoinPath(folders.user, base, USER_FOLDER_NAME);
    folders.order[0] = WORKING_FOLDER;
    folders.order[USER_FOLDER] = hasUser ? folders.user : nullptr;
    folders.order[2] = adminFolder;
    folders.order[3] = dataFolder;
}

}  // namespace

int FindEngineFile(const char* name, char path[PATH_SIZE]) {
    SearchFolders folders;
    ListSearchFolders(folders);
    for (const char* folder : folders.order) {
        if (folder != nullptr && JoinPath(path, folder, name) && FileReadable(path)) {
            NoteLookup("found %s at %s\n", name, path);
            return 1;
        }
    }
    JoinPath(path, WORKING_FOLDER, name);
    const char* user = folders.order[USER_FOLDER] != nullptr ? folders.user : "(no home folder)";
    NoteLookup("missed %s in %s, %s, %s, %s\n", name, WORKING_FOLDER, user, adminFolder, dataFolder);
    return 0;
}

FILE* CreateLogFile(const char* name) {
    SearchFolders folders;
    ListSearchFolders(folders);
    for (int index = 0; index < LOG_FOLDER_CHOICES; ++index) {
        const char* folder = folders.order[index];
        char logFolder[PATH_SIZE];
        char path[PATH_SIZE];
        if (folder == nullptr || !JoinPath(logFolder, folder, LOG_FOLDER_NAME) || !JoinPath(path, logFolder, name)) {
            continue;
        }
        MakeDirectories(logFolder);
        FILE* file = std::fopen(path, "w+");
        if (file != nullptr) {
            NoteLookup("log at %s\n", path);
            return file;
        }
    }
    return nullptr;
}

void LogFileReport() {
    LogPrintf("%s", fileReport);
    reportLength = 0;
    fileReport[0] = 0;
}
