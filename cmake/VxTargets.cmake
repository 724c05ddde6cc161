# Shared build settings for the product's own targets.

# JUCE's recommended warnings for our code only; JUCE's own sources are
# compiled once, in vx_juce, with JUCE's defaults.
add_library(vx_warnings INTERFACE)
target_link_libraries(vx_warnings INTERFACE juce::juce_recommended_warning_flags)
target_compile_options(vx_warnings INTERFACE -Werror=return-type)

add_library(vx_config INTERFACE)
target_link_libraries(vx_config INTERFACE juce::juce_recommended_config_flags)

# The JUCE modules, compiled once into one static library that every
# executable of the project links.
add_library(vx_juce STATIC)
target_link_libraries(vx_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_processors
        # Debian's JUCE decodes images with the system's libpng and libjpeg.
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
    PUBLIC
        vx_config)
target_compile_definitions(vx_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_STANDALONE_APPLICATION=1)
# Re-export what the module targets give their users (include paths and the
# JUCE_MODULE_AVAILABLE_ definitions) without compiling their sources again.
target_include_directories(vx_juce INTERFACE
    $<TARGET_PROPERTY:vx_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(vx_juce INTERFACE
    $<TARGET_PROPERTY:vx_juce,COMPILE_DEFINITIONS>)
