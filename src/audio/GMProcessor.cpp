/*
 * Plays MIDI through a synthesizer module and renders its sound, using one sound file that is
 * loaded once and shared. The processor passes the block's events and those of its inbox through
 * Dispatch, which turns each into a channel message for the core, and then lets the core render
 * the whole block. SharedSounds supplies the file's bytes both to the cores and to
 * CheckBuiltInSounds, which tries to open them and reports the result as text.
 */
#include "audio/GMProcessor.h"

#include "audio/GMProcessorEditor.h"
#include "platform/AppFolders.h"
#include "synth/WtblReader.h"

namespace kantorel
{
GmSoundsState& GmSounds()
{
    static GmSoundsState state;
    return state;
}

namespace
{
std::shared_ptr<const juce::MemoryBlock> SharedSounds()
{
    auto& s = GmSounds();
    if (! s.tried)
    {
        // Set before the read, so a missing, empty or unreadable file is tried only once; null is
        // then returned until Reset clears the flag.
        s.tried = true;
        const juce::File file = BuiltInSoundsFile();
        auto block = std::make_shared<juce::MemoryBlock>();
        if (file.existsAsFile() && file.loadFileAsData (*block) && block->getSize() > 0)
            s.data = std::move (block);
    }
    return s.data;
}

// The player's parameters: numbered slots with no name that always read 0 and take no
// value, shown by hosts and generic editors as "0.00".
class CFixedParameter : public juce::AudioPluginInstance::HostedParameter
{
public:
    explicit CFixedParameter (int index) : id ("p" + juce::String (index)) {}
    juce::String getParameterID() const override { return id; }
    float getValue() const override { return 0.0f; }
    void setValue (float) override {}
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int) const override { return {}; }
    juce::String getLabel() const override { return {}; }
    juce::String getText (float value, int) const override { return juce::String (value, 2); }
    float getValueForText (const juce::String&) const override { return 0.0f; }

private:
    const juce::String id;
};
} // namespace

juce::File BuiltInSoundsFile() { return GetDataFolder ("Resources").getChildFile ("GM Sounds"); }

juce::String CheckBuiltInSounds()
{
    if (! BuiltInSoundsFile().existsAsFile())
        return {};
    const auto sounds = SharedSounds();
    if (sounds == nullptr)
        return "the file cannot be read";
    // A temporary reader opens the same bytes the players use, so its result code speaks for them;
    // success becomes an empty string.
    MWtblReader reader;
    const int r = reader.OpenMemory (static_cast<const uint8_t*> (sounds->getData()), (uint32_t) sounds->getSize());
    reader.Close();
    return r == kSynOk ? juce::String() : juce::String (SynResultText (r));
}

CGMCore::CGMCore()
{
    Init();
    // The core keeps its own share of the block, so GmSoundsState::Reset does not free the bytes
    // handed to the reader below.
    sounds = SharedSounds();
    if (sounds != nullptr && GetReader (0) != nullptr)
        LoadWavetableMemory (0, static_cast<const uint8_t*> (sounds->getData()), (uint32_t) sounds->getSize());
}

CGMProcessor::CGMProcessor (int index, std::unique_ptr<CGMCore> module)
    : CPluginInstance (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      playerIndex (index), core (module != nullptr ? std::move (module) : std::make_unique<CGMCore>())
{
    for (int i = 0; i < kParameters; ++i)
        addHostedParameter (std::make_unique<CFixedParameter> (i));
}

void CGMProcessor::Describe (juce::PluginDescription& d)
{
    DescribeInternal (d, "GM Player", "Internal Processor", true, 0, 2, false);
}

const juce::String CGMProcessor::getOutputChannelName (int i) const
{
    // Both channels of a stereo pair get the same name: 0 and 1 give "Out(1+2)", 2 and 3 give
    // "Out(3+4)".
    return "Out(" + juce::String ((i / 2) * 2 + 1) + "+" + juce::String ((i / 2) * 2 + 2) + ")";
}

void CGMProcessor::prepareToPlay (double rate, int block)
{
    CPluginInstance::prepareToPlay (rate, block);
    core->SetSampleRate ((float) rate);
    core->SetBlockSize (block);
}

void CGMProcessor::Dispatch (const uint8_t* bytes, int length)
{
    // Skips empty events, data without a leading status byte, and system exclusive messages.
    if (length <= 0 || bytes[0] < 0x80 || bytes[0] == 0xF0)
        return;
    // Zero-filled, so a message with one data byte, such as a program change, has a defined second
    // one.
    uint8_t data[3] = {};
    for (int i = 1; i < length && i <= 2; ++i)
        data[i - 1] = bytes[i];
    MMidMsg msg;
    msg.port = 0;
    msg.status = bytes[0];
    msg.data = data;
    // In MIDI a note-on with velocity 0 means note-off, so 0x93 with velocity 0 is sent as 0x83,
    // on the same channel.
    if ((msg.status & 0xF0) == 0x90 && data[1] == 0)
        msg.status = (uint8_t) (0x80 | (msg.status & 0x0F));
    core->ChannelMessage (msg);
}

void CGMProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int n = buffer.getNumSamples();
    // The block's events at its first sample, then the inbox (appended at sample 0,
    // after those), then the rest; every event takes effect before the block renders.
    auto it = midi.begin();
    for (; it != midi.end() && (*it).samplePosition <= 0; ++it)
        Dispatch ((*it).data, (*it).numBytes);
    inbox.Drain ([this] (const TInboxEvent& e) { Dispatch (e.bytes, e.length); });
    for (; it != midi.end(); ++it)
        Dispatch ((*it).data, (*it).numBytes);
    // Rendering needs two channels. With fewer the output is silent, but the events above have
    // already reached the core, so its state still follows them.
    if (buffer.getNumChannels() >= 2)
    {
        core->Render (buffer.getWritePointer (0), buffer.getWritePointer (1), n);
        // Doubles the level of the rendered block, about +6 dB.
        buffer.applyGain (0, n, 2.0f);
    }
    else
        buffer.clear();
    midi.clear();
}
juce::AudioProcessorEditor* CGMProcessor::createEditor() { return new CGMProcessorEditor (*this); }
} // namespace kantorel
