# Shared build settings for the product's own targets.

# JUCE's recommended warnings for our code only; JUCE's own sources are
# compiled once, in vx_juce, with JUCE's defaults.
add_library(vx_warnings INTERFACE)
target_link_libraries(vx_warnings INTERFACE juce::juce_recommended_warning_flags)
target_compile_options(vx_warnings INTERFACE -Werror=return-type)

add_library(vx_config INTERFACE)
if(VX_SANITIZE OR VX_SANITIZE_THREAD)
    # Sanitizer builds are Debug builds (JUCE's assertions and leak detector
    # on), optimised a little so that the tests paced like a device keep up.
    # Their reports need functions and lines, not variables: -g1 keeps the
    # line tables and leaves out the variable locations, which cost JUCE's
    # large files much of their compile time.
    target_compile_options(vx_config INTERFACE -g1 -O1)
else()
    target_link_libraries(vx_config INTERFACE juce::juce_recommended_config_flags)
endif()

# The product: "VX-750 Tuner" by "Norvek" as VST3, LV2 and a standalone
# application. JUCE's modules are compiled once, in the plug-in's shared-code
# target; tests and tools reach them through vx_juce.
set(VX_LV2_URI "urn:norvek:vx-750-tuner")

juce_add_plugin(VX750Tuner
    PRODUCT_NAME "VX-750 Tuner"
    COMPANY_NAME "Norvek"
    # The maker's web address, as the About panel shows it.
    COMPANY_WEBSITE "https://www.norvek.com"
    VERSION ${PROJECT_VERSION}
    BUNDLE_ID "com.norvek.vx750tuner"
    DESCRIPTION "Chromatic instrument tuner"
    PLUGIN_MANUFACTURER_CODE Nrvk
    PLUGIN_CODE Vx75
    FORMATS VST3 LV2 Standalone
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Fx Analyzer
    LV2URI "${VX_LV2_URI}"
    COPY_PLUGIN_AFTER_BUILD FALSE)

# The LV2 description, finished: hosts file the plug-in as an analyser (the
# VST3 says Fx|Analyzer), and it offers no empty preset.
if(TARGET VX750Tuner_LV2)
    add_custom_command(TARGET VX750Tuner_LV2 POST_BUILD
        COMMAND ${CMAKE_COMMAND} "-DTTL=$<TARGET_FILE_DIR:VX750Tuner_LV2>/dsp.ttl"
                "-DMANIFEST=$<TARGET_FILE_DIR:VX750Tuner_LV2>/manifest.ttl" "-DURI=${VX_LV2_URI}"
                -P "${CMAKE_CURRENT_LIST_DIR}/LV2Description.cmake"
        VERBATIM)
endif()

target_link_libraries(VX750Tuner
    PRIVATE
        juce::juce_audio_utils
        # Debian's JUCE decodes images with the system's libpng and libjpeg.
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
    PUBLIC
        vx_config)

target_compile_definitions(VX750Tuner
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_ALSA=1
        # JACK is the standalone application's own driver (standalone/jack/
        # JackDeviceType), registered under JUCE's name "JACK"; JUCE's JACK
        # device is left out, so that no path reaches it and the device
        # manager's first scan does not wait on the JACK server.
        JUCE_JACK=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        # Debian's JUCE ignores LV2URI; without this the manifest's URI would
        # be the product name, which LV2 hosts reject.
        JucePlugin_LV2URI="${VX_LV2_URI}"
        # The project's own test host loads the built bundles.
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1)

# What the module targets give the shared code (include paths and
# definitions), re-exported so that our libraries, tests and tools compile
# against the same configuration without compiling JUCE again. The format
# targets get their own definitions from JUCE.
add_library(vx_juce INTERFACE)
target_include_directories(vx_juce INTERFACE
    $<TARGET_PROPERTY:VX750Tuner,INCLUDE_DIRECTORIES>)
# The format targets (they carry JUCE_TARGET_KIND_STRING) get our code through
# vx_core too, but must keep their own JucePlugin_Build_ definitions.
set(vx_shared_defs "$<TARGET_PROPERTY:VX750Tuner,COMPILE_DEFINITIONS>")
target_compile_definitions(vx_juce INTERFACE
    "$<IF:$<BOOL:$<TARGET_PROPERTY:JUCE_TARGET_KIND_STRING>>,$<FILTER:${vx_shared_defs},EXCLUDE,^JucePlugin_Build_|^JUCE_SHARED_CODE>,${vx_shared_defs}>")
target_link_libraries(vx_juce INTERFACE VX750Tuner)

# The plug-in formats get the product's code through vx_editor_entry: the
# processor (vx_core), its editor and everything they use.
function(vx_link_product_formats)
    foreach(format VST3 LV2 Standalone)
        if(TARGET VX750Tuner_${format})
            target_link_libraries(VX750Tuner_${format} PRIVATE vx_editor_entry)
        endif()
    endforeach()
endfunction()

# Precompiled JUCE headers. Every library and program of ours that reaches
# JUCE parses its module headers, which costs far more than most of our own
# files; they are compiled once per build in two donors (libraries are -fPIC,
# programs -fPIE, and GCC rejects a precompiled header built for the other)
# and reused by every target of that kind. The donors link what every such
# target links (vx_juce, vx_config, vx_warnings), so that the options GCC
# checks match; the test programs' donor has GoogleTest too. -Winvalid-pch
# (CMake adds it) reports any target that cannot use it.
function(_vx_links_to target pattern out)
    set(found FALSE)
    set(seen)
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue t)
        if(t IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${t})
        if(t MATCHES "${pattern}")
            set(found TRUE)
            break()
        endif()
        if(NOT TARGET ${t})
            continue()
        endif()
        get_target_property(aliased ${t} ALIASED_TARGET)
        if(aliased)
            list(APPEND queue ${aliased})
            continue()
        endif()
        get_target_property(type ${t} TYPE)
        set(properties INTERFACE_LINK_LIBRARIES)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            list(APPEND properties LINK_LIBRARIES)
        endif()
        foreach(property IN LISTS properties)
            get_target_property(libs ${t} ${property})
            if(NOT libs)
                continue()
            endif()
            foreach(lib IN LISTS libs)
                if(lib MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
                    list(APPEND queue ${CMAKE_MATCH_1})
                elseif(NOT lib MATCHES "^\\$<")
                    list(APPEND queue ${lib})
                endif()
            endforeach()
        endforeach()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

function(_vx_targets_in dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _vx_targets_in("${sub}" more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The widest module header our code includes; it includes the others.
set(VX_PRECOMPILED_JUCE_HEADERS <juce_audio_utils/juce_audio_utils.h>)

# Called once, at the end of the top-level CMakeLists.txt, over every target
# defined by then.
function(vx_precompile_juce_headers)
    _vx_targets_in("${PROJECT_SOURCE_DIR}" targets)

    set(donor_source "${PROJECT_BINARY_DIR}/vx_pch_donor.cpp")
    file(CONFIGURE OUTPUT "${donor_source}" CONTENT "// Compiles the precompiled headers only.\n")

    add_library(vx_pch_library OBJECT "${donor_source}")
    target_link_libraries(vx_pch_library PRIVATE vx_juce vx_config vx_warnings)
    target_precompile_headers(vx_pch_library PRIVATE ${VX_PRECOMPILED_JUCE_HEADERS})

    set(donors vx_pch_library)
    if(VX_BUILD_TESTS)
        # GoogleTest's imported targets belong to the folder that found it.
        find_package(GTest REQUIRED)
        # An object library compiled as CMake compiles programs (the -fPIE
        # after the library's -fPIC overrides it), so that the programs'
        # objects need not wait for a donor program's link.
        add_library(vx_pch_tests OBJECT "${donor_source}")
        target_compile_options(vx_pch_tests PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
        target_link_libraries(vx_pch_tests PRIVATE vx_juce vx_config vx_warnings GTest::gtest)
        target_precompile_headers(vx_pch_tests PRIVATE ${VX_PRECOMPILED_JUCE_HEADERS} <gtest/gtest.h>)
        list(APPEND donors vx_pch_tests)
    endif()

    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(kind ${target} JUCE_TARGET_KIND_STRING)
        if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR kind
           OR target STREQUAL "VX750Tuner")
            continue()
        endif()
        _vx_links_to(${target} "^vx_juce$" juce)
        if(NOT juce)
            continue()
        endif()
        if(type STREQUAL "EXECUTABLE")
            _vx_links_to(${target} "^GTest::(gtest|GTest)$" gtest)
            if(gtest AND TARGET vx_pch_tests)
                target_precompile_headers(${target} REUSE_FROM vx_pch_tests)
            endif()
        else()
            target_precompile_headers(${target} REUSE_FROM vx_pch_library)
        endif()
        # ccache preprocesses with the precompiled header only so.
        if(CCACHE_PROGRAM)
            target_compile_options(${target} PRIVATE -fpch-preprocess)
        endif()
    endforeach()
    if(CCACHE_PROGRAM)
        foreach(donor IN LISTS donors)
            target_compile_options(${donor} PRIVATE -fpch-preprocess)
        endforeach()
    endif()
endfunction()

# vx_test_programs: what CTest's tests run, and nothing else (no benchmarks):
# every program under tests/ (with what they depend on, such as the measuring
# tools the bench tests run) and the product's formats, which the host tests
# load and install. The sanitizer build builds only this.
function(vx_add_test_programs_target)
    _vx_targets_in("${PROJECT_SOURCE_DIR}/tests" targets)
    set(programs)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            list(APPEND programs ${target})
        endif()
    endforeach()
    foreach(format VST3 LV2 Standalone)
        if(TARGET VX750Tuner_${format})
            list(APPEND programs VX750Tuner_${format})
        endif()
    endforeach()
    add_custom_target(vx_test_programs)
    add_dependencies(vx_test_programs ${programs})
endfunction()
