/* libfathom's way to its table files on Windows. scripts/windows builds the
   library's tbprobe.c with this header forced in first (gcc -include): the
   library's CreateFile then becomes OpenSyzygyTableFile, which the engine
   defines (file_view.cpp), so that the library opens only the files of the
   engine's file view, whatever folders they are in. */
#ifndef BELVANE_FATHOM_FILES_H
#define BELVANE_FATHOM_FILES_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* CreateFile's arguments; the file at path is opened only when path is a
   file view's folder and a name shown in it. */
HANDLE OpenSyzygyTableFile(const char* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                           DWORD disposition, DWORD flags, HANDLE templateFile);

#ifdef __cplusplus
}
#else
/* In the library only (a C file): its calls of CreateFile come here. */
#undef CreateFile
#define CreateFile OpenSyzygyTableFile
#endif

#endif
