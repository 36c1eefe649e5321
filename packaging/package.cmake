# Installed as Debian installs its chess engines: the engine and its tools
# in games/, the books and the default settings in share/games/belvane, the
# administrator's settings in /etc/belvane, xboard's plug-in file and logo
# in share/games/plugins, section-6 manual pages. CPack's DEB generator
# packs the same tree (tests/package/check-deb adds Debian's build flags):
#   cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
#   cmake --build build-deb -j2 && (cd build-deb && cpack -G DEB)

# The administrator's settings folder, searched after the user's folder and
# before the data folder (with prefix /usr: /etc/belvane).

if(NOT TARGET belvane)
  return()
endif()

set(BELVANE_MAINTAINER "Belvane developers <maintainers@users.noreply.c-seed-5f50994b.example>"
    CACHE STRING "Maintainer field of the package and its changelog")

set(games_dir games)
set(data_dir ${CMAKE_INSTALL_DATADIR}/games/belvane)
set(plugin_dir ${CMAKE_INSTALL_DATADIR}/games/plugins)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/belvane)
set(man_dir ${CMAKE_INSTALL_MANDIR}/man6)
# Files made for the package: the manual pages, the changelog, the list of conffiles.
set(packed ${CMAKE_BINARY_DIR}/packaging)

# Symbols bound at load time, so the relocation tables can be read-only.
foreach(program IN ITEMS belvane ${BELVANE_TOOLS})
  target_link_options(${program} PRIVATE LINKER:-z,relro,-z,now)
endforeach()
install(TARGETS belvane ${BELVANE_TOOLS} RUNTIME DESTINATION ${games_dir})
# The installed programs lose the compilers' .comment notes as Debian's own
# stripping (dh_strip) removes them; CPack's strip keeps them.
foreach(program IN ITEMS belvane ${BELVANE_TOOLS})
  install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${games_dir}/${program}\"
                                COMMAND_ERROR_IS_FATAL ANY)")
endforeach()
install(FILES data/Belvane.ini data/random1.bin data/random2.bin data/tourbook.bin data/mainbook.bin
        DESTINATION ${data_dir})
# The same settings as the administrator's copy, which dpkg keeps as a
# conffile: an upgrade never overwrites the administrator's changes.
install(FILES data/Belvane.ini DESTINATION ${BELVANE_ADMIN_FOLDER})
file(CONFIGURE OUTPUT ${packed}/conffiles CONTENT "${BELVANE_ADMIN_FOLDER}/Belvane.ini\n")
install(FILES packaging/belvane.eng DESTINATION ${plugin_dir}/xboard)
install(FILES packaging/belvane.png DESTINATION ${plugin_dir}/logos)
install(FILES packaging/copyright DESTINATION ${doc_dir})

# The manual page and the changelog, dated by the release, go in compressed
# the Debian way (gzip -9n: no name or time stamp in the header); the tools'
# names are links to the engine's page, which describes them.
include(packaging/release_date.cmake)
belvane_release_date(BELVANE_RELEASE_DATE)
configure_file(packaging/changelog.in ${packed}/changelog @ONLY)
add_custom_command(OUTPUT ${packed}/belvane.6.gz ${packed}/changelog.gz
                   COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/belvane.6 ${packed}/belvane.6
                   COMMAND gzip -9nf ${packed}/belvane.6
                   COMMAND gzip -9nkf ${packed}/changelog
                   DEPENDS packaging/belvane.6 ${packed}/changelog
                   VERBATIM)
add_custom_target(belvane_manual ALL DEPENDS ${packed}/belvane.6.gz ${packed}/changelog.gz)
set(man_pages ${packed}/belvane.6.gz)
foreach(tool IN LISTS BELVANE_TOOLS)
  file(CREATE_LINK belvane.6.gz ${packed}/${tool}.6.gz SYMBOLIC)
  list(APPEND man_pages ${packed}/${tool}.6.gz)
endforeach()
install(FILES ${man_pages} DESTINATION ${man_dir})
install(FILES ${packed}/changelog.gz DESTINATION ${doc_dir})

if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(STATUS "A Debian package installs below /usr: configure with -DCMAKE_INSTALL_PREFIX=/usr to build one")
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME belvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${BELVANE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for xboard and UCI front ends")
# Lines of at most 80 characters, for the terminals that show it.
set(CPACK_PACKAGE_DESCRIPTION
    "Belvane is a chess engine without a window of its own: it plays for any
front end that speaks the xboard/WinBoard engine protocol or UCI, such as
xboard, Cute Chess, PyChess or En Croissant. It plays on the controller's
clock, ponders, analyses (several lines if asked), opens from its own books,
scores endings of up to five pieces from Gaviota tablebase files, searches
with several threads, and can play at a chosen strength.

The package installs xboard's plug-in file, so the engine appears in
xboard's engine menu, and the book builder belvane-book and the benchmarks
belvane-bench.")
# The compiled-in data folder comes from CMAKE_INSTALL_PREFIX, so the package uses the same prefix.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the libraries and their least versions (zlib1g, liblzf1, liblzma5, libfathom1, libc6, libstdc++6,
# libgcc-s1).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS gaviotatb)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xboard)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${packed}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
