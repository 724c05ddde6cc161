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
    target_compile_options(vx_config INTERFACE -g -O1)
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

# Hosts file the LV2 plug-in as an analyser (the VST3 says Fx|Analyzer).
if(TARGET VX750Tuner_LV2)
    add_custom_command(TARGET VX750Tuner_LV2 POST_BUILD
        COMMAND ${CMAKE_COMMAND} "-DTTL=$<TARGET_FILE_DIR:VX750Tuner_LV2>/dsp.ttl" "-DURI=${VX_LV2_URI}"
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
        JUCE_JACK=1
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
