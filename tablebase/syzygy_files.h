// The Syzygy files that libfathom may open. libfathom refuses a file whose
// size is not 16 more than a multiple of 64 (printing a line on standard
// output, which is the protocol's) and, at the first probe, one without its
// magic number. It trusts everything else: a file cut short to such a size,
// a file of another table under the name, or a header that lies, and then
// reads past the end of the file, hangs, or stops the engine on an
// assertion. So every file is checked here first, and libfathom only ever
// sees the files that passed, through a private folder of links to them
// (platform.h's file view).
#pragma once

#include <string>
#include <vector>

// Why the file at path, named name (e.g. "KQvKR.rtbw"), cannot be handed
// to libfathom, or nullptr when it can. Checks the name (a table of 3 to 7
// pieces, ".rtbw" or ".rtbz"), the size, the magic number, that the
// header's piece count and pieces are the name's, and that the file does
// not end in zeros where its checksum belongs.
const char* SyzygyFileFault(const std::string& path, const std::string& name);

// The files of the folders, links to the good ones made in the new folder
// linkFolder; the first folder holding a good file of a name wins. Each
// refusal goes to logLine. Returns the number of WDL tables linked, or -1
// when the link folder could not be made.
int LinkGoodSyzygyFiles(const std::vector<std::string>& folders, void (*logLine)(const char* text),
                        std::string* linkFolder);
