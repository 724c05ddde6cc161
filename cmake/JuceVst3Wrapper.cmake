# JUCE's VST3 wrapper, compiled from a patched copy of Debian's module source.
# JUCE 7.0.5 subtracts the length named in its private-data block from the
# state's size unchecked, so a forged length hands the plug-in a size beyond
# the host's bytes; juce-vst3-state-size.patch refuses such a state whole.
# The installed JUCE tree is left as it is. Configure stops when the patch no
# longer applies, so that a JUCE upgrade cannot drop it unnoticed.

set(VX_JUCE_VST3_PATCH "${CMAKE_CURRENT_LIST_DIR}/juce-vst3-state-size.patch")

function(vx_patch_juce_vst3_wrapper)
    set(client "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    set(unit "${client}/juce_audio_plugin_client_VST3.cpp")
    set(wrapper "${client}/VST3/juce_VST3_Wrapper.cpp")
    set(copy "${PROJECT_BINARY_DIR}/juce_vst3_wrapper")
    set(staging "${copy}/staging")

    get_target_property(sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    if(NOT unit IN_LIST sources OR NOT EXISTS "${wrapper}")
        message(FATAL_ERROR "JUCE's VST3 wrapper is not where JUCE 7.0.5 keeps it (${wrapper}); "
                            "check cmake/juce-vst3-state-size.patch against the new JUCE.")
    endif()

    find_program(VX_PATCH_PROGRAM patch)
    if(NOT VX_PATCH_PROGRAM)
        message(FATAL_ERROR "The program 'patch' is needed to build the VST3 (Debian package: patch).")
    endif()

    # The wrapper includes ../utility/; Debian ships it with CRLF line ends,
    # the patch has LF ones.
    file(COPY "${client}/utility" DESTINATION "${copy}")
    file(REMOVE_RECURSE "${staging}")
    file(READ "${wrapper}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    file(WRITE "${staging}/VST3/juce_VST3_Wrapper.cpp" "${text}")

    execute_process(
        COMMAND "${VX_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch -p1
                -d "${staging}" -i "${VX_JUCE_VST3_PATCH}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cmake/juce-vst3-state-size.patch no longer applies to ${wrapper}:\n${output}"
                            "The VST3 would read past a forged state; port the patch to this JUCE.")
    endif()

    # Rewritten only when it changes, so that configuring again rebuilds nothing.
    file(MAKE_DIRECTORY "${copy}/VST3")
    file(COPY_FILE "${staging}/VST3/juce_VST3_Wrapper.cpp" "${copy}/VST3/juce_VST3_Wrapper.cpp" ONLY_IF_DIFFERENT)
    file(REMOVE_RECURSE "${staging}")

    list(REMOVE_ITEM sources "${unit}")
    list(APPEND sources "${copy}/VST3/juce_VST3_Wrapper.cpp")
    set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES ${sources})
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 "${VX_JUCE_VST3_PATCH}" "${wrapper}")
endfunction()
