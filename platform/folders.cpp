// Folders by the system's own rules: lists of folders split as
// FolderListItemLength says, and nested folders made one level at a time.
#include <cstdio>

#include "platform/platform.h"

std::vector<std::string> SyzygyFolderList(const char* list) {
    std::vector<std::string> folders;
    for (const char* item = list; *item != 0; ++item) {
        const size_t length = FolderListItemLength(item);
        if (length > 0) folders.emplace_back(item, length);
        item += length;
        if (*item == 0) break;
    }
    return folders;
}

void MakeDirectories(const char* path) {
    char partial[PATH_SIZE];
    if (std::snprintf(partial, sizeof partial, "%s", path) >= PATH_SIZE) return;
    for (char* at = partial + 1; *at != 0; ++at) {
        if (!IsPathSeparator(*at)) continue;
        const char separator = *at;
        *at = 0;
        MakeDirectory(partial);
        *at = separator;
    }
    MakeDirectory(partial);
}
