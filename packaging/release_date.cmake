# The release's date for the changelog, in Debian's format ("Tue, 15 Dec
# 2026 21:05:27 +0000"): SOURCE_DATE_EPOCH when the build sets it (the
# reproducible-builds convention, which Debian's tools follow), otherwise
# the time of the commit being built, so that the same commit always gives
# the same package. A new commit configures again. Outside a git checkout
# (a source tarball) it is the time of configuration.
function(belvane_release_date result)
  set(given $ENV{SOURCE_DATE_EPOCH})
  if(NOT given)
    # string(TIMESTAMP) formats the time SOURCE_DATE_EPOCH holds, when set.
    belvane_commit_time(commit_time)
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
  endif()
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(ENV{SOURCE_DATE_EPOCH} ${given})
  set(${result} ${date} PARENT_SCOPE)
endfunction()

# The HEAD commit's time in seconds since 1970, or nothing.
function(belvane_commit_time result)
  find_package(Git QUIET)
  if(NOT GIT_FOUND)
    return()
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute --git-path logs/HEAD
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(head_log AND EXISTS ${head_log})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${head_log})
  endif()
  set(${result} ${time} PARENT_SCOPE)
endfunction()
