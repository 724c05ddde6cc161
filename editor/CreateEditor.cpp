// The processor's editor, defined apart from both: the plug-in core (vx_core)
// reaches no interface library, and the programs that build the whole
// processor link this object, which brings in the editor.
#include "PluginEditor.h"

juce::AudioProcessorEditor* VX750Processor::createEditor()
{
    return new VX750Editor (*this);
}
