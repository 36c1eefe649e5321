# The Windows release (scripts/windows builds the target belvane-windows-zip):
# belvane-VERSION-windows-x86-64/ in BELVANE_WINDOWS_RELEASE_DIR, and its
# zip beside it. The folder holds belvane.exe, the books, Belvane.ini (with
# Windows line ends and a Windows example), LICENSE, README-windows.txt and,
# in licenses/, the copyright files of the libraries linked into the program
# (BELVANE_WINDOWS_LIBRARIES/licenses, gathered by scripts/windows).

if(NOT TARGET belvane)
  return()
endif()

set(BELVANE_WINDOWS_RELEASE_DIR ${CMAKE_BINARY_DIR} CACHE PATH "Folder of the Windows release folder and zip")
set(release_name belvane-${PROJECT_VERSION}-windows-x86-64)
set(release_folder ${BELVANE_WINDOWS_RELEASE_DIR}/${release_name})
set(release_zip ${BELVANE_WINDOWS_RELEASE_DIR}/${release_name}.zip)
# The zip's files are dated by the release, so that a commit packs the same zip.
include(packaging/release_date.cmake)
belvane_release_date(BELVANE_RELEASE_DATE)

# Belvane.ini as the data folder has it, its Debian example replaced by a
# Windows one, with "\r\n" line ends for Notepad.
set(debian_example "Debian's gaviotatb package installs\n# the 3-piece files in /usr/share/gaviotatb/gtb1 to gtb4 (schemes 1 to 4).")
set(windows_example "For example:\n# egtbfolder=C:\\Tablebases\\gaviota;D:\\more\\gaviota")
file(READ ${CMAKE_SOURCE_DIR}/data/Belvane.ini settings)
string(FIND "${settings}" "${debian_example}" example_at)
if(example_at LESS 0)
  message(FATAL_ERROR "data/Belvane.ini no longer holds the example that packaging/windows.cmake replaces")
endif()
string(REPLACE "${debian_example}" "${windows_example}" settings "${settings}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/windows/Belvane.ini CONTENT "${settings}" @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_SOURCE_DIR}/packaging/README-windows.txt ${CMAKE_BINARY_DIR}/windows/README-windows.txt
               @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/windows/LICENSE.txt COPYONLY)

set(release_files
    ${CMAKE_BINARY_DIR}/windows/Belvane.ini ${CMAKE_BINARY_DIR}/windows/README-windows.txt
    ${CMAKE_BINARY_DIR}/windows/LICENSE.txt ${CMAKE_SOURCE_DIR}/data/random1.bin ${CMAKE_SOURCE_DIR}/data/random2.bin
    ${CMAKE_SOURCE_DIR}/data/tourbook.bin ${CMAKE_SOURCE_DIR}/data/mainbook.bin)
add_custom_target(belvane-windows-zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${release_folder} ${release_zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${release_folder}
  COMMAND ${CMAKE_STRIP} -o ${release_folder}/belvane.exe $<TARGET_FILE:belvane>
  COMMAND ${CMAKE_COMMAND} -E copy ${release_files} ${release_folder}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${BELVANE_WINDOWS_LIBRARIES}/licenses ${release_folder}/licenses
  COMMAND ${CMAKE_COMMAND} -E tar cf ${release_zip} --format=zip --mtime=${BELVANE_RELEASE_DATE} ${release_name}
  WORKING_DIRECTORY ${BELVANE_WINDOWS_RELEASE_DIR}
  DEPENDS belvane
  COMMENT "Packing ${release_zip}"
  VERBATIM)
