# Stamps the build with the source tree's commit, dirty flag, build number and
# build time. Run with cmake -P on every build:
#   -DSOURCE_DIR=<source tree> -DOUTPUT=<generated .cpp> -DSTATE=<state file>
# The output is rewritten only when a stamped value changes, so building an
# unchanged tree compiles nothing. The build time is the (UTC) time at which
# the tree was first built in its present form: the commit, the dirty flag and
# a fingerprint of the uncommitted changes. Without git, or outside a
# repository (a source tarball), the commit is "unknown" and the build number
# empty.

cmake_minimum_required(VERSION 3.22)

foreach(var SOURCE_DIR OUTPUT STATE)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "BuildStamp.cmake needs -D${var}=...")
    endif()
endforeach()

# Never take git's optional locks: a build must not get in the way of a git
# command the developer runs meanwhile.
set(ENV{GIT_OPTIONAL_LOCKS} 0)

set(git_hash "unknown")
set(git_dirty false)
set(build_number "")
set(fingerprint "")

find_program(GIT_EXECUTABLE git)

function(vx_git out_var ok_var)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" ${ARGN}
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_QUIET
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(${out_var} "${output}" PARENT_SCOPE)
    if(result EQUAL 0)
        set(${ok_var} TRUE PARENT_SCOPE)
    else()
        set(${ok_var} FALSE PARENT_SCOPE)
    endif()
endfunction()

# Only a tree that is itself the top of a repository counts: a tarball
# unpacked inside some other repository must not take that one's commit.
set(have_git FALSE)
if(GIT_EXECUTABLE AND EXISTS "${SOURCE_DIR}/.git")
    vx_git(hash hash_ok rev-parse --short HEAD)
    if(hash_ok AND NOT hash STREQUAL "")
        set(have_git TRUE)
    endif()
endif()

if(have_git)
    set(git_hash "${hash}")

    vx_git(count count_ok rev-list --count HEAD)
    if(count_ok)
        set(build_number "${count}")
    endif()

    # Dirty: changes to tracked files, staged or not, or files git does not
    # ignore yet that are not committed.
    vx_git(status status_ok status --porcelain)
    if(status_ok AND NOT status STREQUAL "")
        set(git_dirty true)

        # What the changes are, so that editing a dirty tree again gives a
        # new build time.
        vx_git(diff diff_ok diff HEAD)
        set(fingerprint "${status}\n${diff}")
        vx_git(untracked untracked_ok -c core.quotePath=false ls-files --others --exclude-standard)
        string(REPLACE ";" "\\;" untracked "${untracked}")
        string(REPLACE "\n" ";" untracked "${untracked}")
        foreach(path IN LISTS untracked)
            if(NOT path STREQUAL "" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${path}"
               AND EXISTS "${SOURCE_DIR}/${path}")
                file(SHA1 "${SOURCE_DIR}/${path}" sum)
                string(APPEND fingerprint "\n${path} ${sum}")
            endif()
        endforeach()
        string(SHA1 fingerprint "${fingerprint}")
    endif()
endif()

set(key "${git_hash}|${git_dirty}|${build_number}|${fingerprint}")

# Keep the earlier build time when nothing that identifies the tree changed.
set(timestamp "")
if(EXISTS "${STATE}" AND EXISTS "${OUTPUT}")
    file(STRINGS "${STATE}" state_lines LIMIT_COUNT 2)
    list(LENGTH state_lines state_count)
    if(state_count EQUAL 2)
        list(GET state_lines 0 old_key)
        list(GET state_lines 1 old_timestamp)
        if(old_key STREQUAL key)
            set(timestamp "${old_timestamp}")
        endif()
    endif()
endif()
if(timestamp STREQUAL "")
    string(TIMESTAMP timestamp "%Y-%m-%d %H:%M:%S" UTC)
endif()

# The values are written as C string literals: escape what git could hand us.
foreach(var git_hash build_number timestamp)
    string(REPLACE "\\" "\\\\" ${var} "${${var}}")
    string(REPLACE "\"" "\\\"" ${var} "${${var}}")
endforeach()

set(content "// Written by cmake/BuildStamp.cmake at build time; do not edit.

#include \"BuildInfo.h\"

namespace norvek::detail
{

const char* buildInfoGitHash() { return \"${git_hash}\"; }
bool buildInfoGitDirty() { return ${git_dirty}; }
const char* buildInfoTimestamp() { return \"${timestamp}\"; }
const char* buildInfoBuildNumber() { return \"${build_number}\"; }

} // namespace norvek::detail
")

file(WRITE "${OUTPUT}.tmp" "${content}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
file(WRITE "${STATE}.tmp" "${key}\n${timestamp}\n")
file(COPY_FILE "${STATE}.tmp" "${STATE}" ONLY_IF_DIFFERENT)
file(REMOVE "${STATE}.tmp")
