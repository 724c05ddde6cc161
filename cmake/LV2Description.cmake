# Finishes the description that JUCE's LV2 helper writes. Run as a
# post-build step:
#   cmake -DTTL=<dsp.ttl> -DMANIFEST=<manifest.ttl> -DURI=<uri> -P
# Each edit checks its result, so that a JUCE whose text differs stops the
# build here instead of shipping the fault again.
foreach(file TTL MANIFEST)
    if(NOT EXISTS "${${file}}")
        message(FATAL_ERROR "no ${${file}} to finish")
    endif()
endforeach()

# Removes from the text in VAR the first paragraph (a subject and its
# properties, up to the blank line after it) that starts with START; sets
# REMOVED to whether there was one.
function(vx_remove_paragraph var start removed)
    set(text "${${var}}")
    set(${removed} FALSE PARENT_SCOPE)
    string(FIND "${text}" "\n${start}" at)
    if(at EQUAL -1)
        return()
    endif()
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${text}" 0 ${at} before)
    string(SUBSTRING "${text}" ${at} -1 rest)
    string(FIND "${rest}" "\n\n" end)
    if(end EQUAL -1)
        message(FATAL_ERROR "no blank line ends the paragraph '${start}'")
    endif()
    math(EXPR end "${end} + 2")
    string(SUBSTRING "${rest}" ${end} -1 after)
    set(${var} "${before}${after}" PARENT_SCOPE)
    set(${removed} TRUE PARENT_SCOPE)
endfunction()

file(READ "${TTL}" text)

# JUCE 7 gives an effect no plug-in class (hosts then file it under none).
if(NOT text MATCHES "lv2:AnalyserPlugin")
    # The plug-in's own description: its subject line, then its properties.
    string(FIND "${text}" "\n<${URI}>\n" subject)
    if(subject EQUAL -1)
        message(FATAL_ERROR "${TTL} does not describe ${URI}: the analyser class was not added")
    endif()
    string(SUBSTRING "${text}" 0 ${subject} before)
    string(SUBSTRING "${text}" ${subject} -1 description)
    string(FIND "${description}" "\ta lv2:Plugin ;" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${TTL} does not describe ${URI} as JUCE 7 does: the analyser class was not added")
    endif()
    string(REGEX REPLACE "\ta lv2:Plugin ;" "\ta lv2:Plugin , lv2:AnalyserPlugin ;" description "${description}")
    set(text "${before}${description}")
endif()

# An empty "mailto" when the maker gives no e-mail address resolves to the
# bundle's own file.
string(REPLACE "\t\tfoaf:mbox <> ;\n" "" text "${text}")

file(WRITE "${TTL}" "${text}")

# JUCE writes a preset for each program. The tuner's one program has no name
# and loading it changes nothing: the bundle offers no preset.
file(READ "${MANIFEST}" manifest)
set(removed TRUE)
while(removed)
    vx_remove_paragraph(manifest "<${URI}:preset" removed)
endwhile()
if(manifest MATCHES "pset:Preset")
    message(FATAL_ERROR "${MANIFEST} still offers a preset")
endif()
file(WRITE "${MANIFEST}" "${manifest}")
