# Draws the face art again into a scratch folder and compares every file the
# generator writes with the one committed in resources/, byte for byte. Then
# checks that the face geometry is written in one place only: no source of
# editor/ or resources/ but the shared header carries the centre LED's x.
#
# cmake -DARTGEN=<vx-artgen> -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch> -P ArtReproduces.cmake

cmake_minimum_required(VERSION 3.22)

foreach(var ARTGEN SOURCE_DIR WORK_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${ARTGEN}" "${WORK_DIR}" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "vx-artgen failed (${result}):\n${out}${err}")
endif()

file(GLOB written RELATIVE "${WORK_DIR}" "${WORK_DIR}/*")
list(LENGTH written count)

# Every committed picture must be drawn again: a generator that writes
# nothing must not pass for one that reproduces everything.
set(differing)
file(GLOB committedArt RELATIVE "${SOURCE_DIR}/resources" "${SOURCE_DIR}/resources/*.png" "${SOURCE_DIR}/resources/*.svg")
foreach(name IN LISTS committedArt)
    if(NOT name IN_LIST written)
        list(APPEND differing "${name} (not drawn)")
    endif()
endforeach()
foreach(name IN LISTS written)
    set(committed "${SOURCE_DIR}/resources/${name}")
    if(NOT EXISTS "${committed}")
        list(APPEND differing "${name} (not committed)")
        continue()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK_DIR}/${name}" "${committed}"
                    RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
        list(APPEND differing "${name}")
    endif()
endforeach()
if(differing)
    list(JOIN differing "\n  " lines)
    message(FATAL_ERROR "The art drawn again differs from resources/ (left in ${WORK_DIR}):\n  ${lines}")
endif()
message(STATUS "${count} files reproduced byte for byte")
file(REMOVE_RECURSE "${WORK_DIR}")

set(header "${SOURCE_DIR}/resources/face/FaceGeometry.h")
set(centreX "2345.0095")
file(READ "${header}" text)
string(FIND "${text}" "${centreX}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${header} no longer holds the centre LED's x (${centreX}); update this check")
endif()
file(GLOB_RECURSE sources "${SOURCE_DIR}/editor/*.h" "${SOURCE_DIR}/editor/*.cpp"
                          "${SOURCE_DIR}/resources/*.h" "${SOURCE_DIR}/resources/*.cpp")
set(copies)
foreach(source IN LISTS sources)
    if(NOT source STREQUAL header)
        file(READ "${source}" text)
        string(FIND "${text}" "${centreX}" at)
        if(NOT at EQUAL -1)
            list(APPEND copies "${source}")
        endif()
    endif()
endforeach()
if(copies)
    list(JOIN copies "\n  " lines)
    message(FATAL_ERROR "Face geometry written outside ${header}:\n  ${lines}")
endif()
