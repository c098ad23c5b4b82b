# Writes OUTPUT, a header defining TESSARINE_BUILD_ID: the commit the tree was built from, and
# for a tree with changes a "+" and a hash of them (two trees with the same changes agree);
# "unknown" outside a git checkout. The file is rewritten only when the id changes, so a build
# recompiles what includes it only then.
# Usage: cmake -DSOURCE_DIR=... -DOUTPUT=... -P BuildId.cmake
find_package(Git QUIET)
set(id unknown)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND commit)
    set(id ${commit})
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} diff HEAD --no-ext-diff
      OUTPUT_VARIABLE changes RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND changes)
      string(SHA256 hash "${changes}")
      string(SUBSTRING ${hash} 0 8 hash)
      set(id "${commit}+${hash}")
    endif()
  endif()
endif()
set(text "#pragma once\n#define TESSARINE_BUILD_ID \"${id}\"\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
