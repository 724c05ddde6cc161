#include "AutomationIds.h"

namespace norvek::e2e
{

namespace
{
const juce::Identifier& testIdProperty()
{
    static const juce::Identifier id ("test-id");
    return id;
}
} // namespace

void setTestId (juce::Component& component, juce::StringRef id)
{
    component.getProperties().set (testIdProperty(), juce::String (id));
    if (component.getComponentID().isEmpty())
        component.setComponentID (juce::String (id));
}

juce::String testId (const juce::Component& component)
{
    return component.getProperties() [testIdProperty()].toString();
}

juce::String slug (juce::StringRef text)
{
    // The C library's character classes follow the process locale (so "é"
    // would be a letter under one and not another): ids must not.
    juce::String out;
    bool separatorRun = false;
    for (auto p = text.text; ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool lower = c >= 'a' && c <= 'z';
        const bool upper = c >= 'A' && c <= 'Z';
        const bool digit = c >= '0' && c <= '9';

        if (lower || upper || digit)
        {
            out += (juce::juce_wchar) (upper ? c - 'A' + 'a' : c);
            separatorRun = false;
        }
        else if (! separatorRun)
        {
            if (out.isNotEmpty())
                out += '-';
            separatorRun = true;
        }
    }

    while (out.endsWithChar ('-'))
        out = out.dropLastCharacters (1);

    return out;
}

} // namespace norvek::e2e
