// The file view on Windows: a table in memory of the names a view shows and
// the files they stand for, which libfathom opens through
// OpenSyzygyTableFile (fathom_files.h). An ordinary Windows user may not
// make symbolic links, and a hard link cannot reach another drive; the
// table needs neither, nor a folder on disk. A view's folder is a name that
// no path can be ("<" and ">" are not allowed in Windows paths), so the
// library finds no other file through it.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/windows/fathom_files.h"

namespace {

struct ViewEntry {
    std::string folder;
    std::string name;
    std::string path;
};

// Changed only while no search runs (the Syzygy tables start and stop
// then); the library's probes in the search threads only read it.
std::vector<ViewEntry> viewEntries;
int viewsMade = 0;

const ViewEntry* FindViewEntry(const std::string& folder, const std::string& name) {
    for (const ViewEntry& entry : viewEntries) {
        if (entry.folder == folder && entry.name == name) return &entry;
    }
    return nullptr;
}

}  // namespace

int MakeFileView(const char* name, std::string* folder) {
    *folder = "<" + std::string(name) + "-" + std::to_string(++viewsMade) + ">";
    return 1;
}

int FileViewHas(const std::string& folder, const std::string& name) {
    return FindViewEntry(folder, name) != nullptr ? 1 : 0;
}

int AddToFileView(const std::string& folder, const std::string& name, const std::string& path) {
    viewEntries.push_back({folder, name, path});
    return 1;
}

void EmptyFileView(const std::string& folder) {
    std::erase_if(viewEntries, [&folder](const ViewEntry& entry) { return entry.folder == folder; });
}

// The view left nothing on disk.
void RemoveFileView(const std::string&) {}

extern "C" HANDLE OpenSyzygyTableFile(const char* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                                      DWORD disposition, DWORD flags, HANDLE templateFile) {
    const char* separator = std::strrchr(path, '\\');
    const ViewEntry* entry =
        separator == nullptr ? nullptr : FindViewEntry(std::string(path, separator), std::string(separator + 1));
    if (entry == nullptr) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileA(entry->path.c_str(), access, share, security, disposition, flags, templateFile);
}
