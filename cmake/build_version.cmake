# Writes OUTPUT, the header that gives a build of the in-process server its own file
# version, when what it would write differs from what is there (run at every build:
# cmake -DSOURCE=<project> -DOUTPUT=<header> -DMAJOR=<n> -DMINOR=<n> -P build_version.cmake).
#
# The version is MAJOR.MINOR.days.halfseconds of the commit the source is checked out at:
# the days since 2000-01-01 (UTC) and the seconds since that day's midnight halved (each
# part must stay below 65536), so that each commit's build carries its own version, a
# later commit's the greater one; a shallow clone knows its commit's time as well. A
# source without git history builds MAJOR.MINOR.0.0.
set(stamp 946684800)
execute_process(COMMAND git -C "${SOURCE}" log -1 --format=%ct HEAD OUTPUT_VARIABLE committed RESULT_VARIABLE failed
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT failed AND committed MATCHES "^[0-9]+$" AND committed GREATER stamp)
  set(stamp ${committed})
endif()
math(EXPR seconds "${stamp} - 946684800")
math(EXPR build "${seconds} / 86400")
math(EXPR revision "(${seconds} % 86400) / 2")
set(text "${MAJOR}.${MINOR}.${build}.${revision}")
set(content "// Made by cmake/build_version.cmake at each build: this build's file version.
#pragma once
#define QUILLARY_FILE_VERSION ${MAJOR}, ${MINOR}, ${build}, ${revision}
#define QUILLARY_FILE_VERSION_BUILD ${build}
#define QUILLARY_FILE_VERSION_REVISION ${revision}
#define QUILLARY_FILE_VERSION_TEXT \"${text}\"
")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
