# Finishes the dsp.ttl that JUCE's LV2 helper writes: JUCE 7 gives an effect
# no plug-in class (hosts then file it under none), and writes an empty
# "mailto" when the maker gives no e-mail address, which resolves to the
# bundle's own file. Run as a post-build step: cmake -DTTL=<dsp.ttl> -DURI=<uri> -P
if(NOT EXISTS "${TTL}")
    message(FATAL_ERROR "no ${TTL} to finish")
endif()

file(READ "${TTL}" text)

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

string(REPLACE "\t\tfoaf:mbox <> ;\n" "" text "${text}")
file(WRITE "${TTL}" "${text}")
