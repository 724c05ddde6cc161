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

# JUCE writes a preset (a paragraph ending in a blank line) for each
# program. The tuner's one program has no name and loading it changes
# nothing: the bundle offers no preset.
file(READ "${MANIFEST}" manifest)
string(REGEX REPLACE "<[^>\n]*:preset[0-9]+>\n([^\n]+\n)*\n" "" manifest "${manifest}")
if(manifest MATCHES "pset:Preset")
    message(FATAL_ERROR "${MANIFEST} still offers a preset")
endif()
file(WRITE "${MANIFEST}" "${manifest}")
