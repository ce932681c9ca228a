// A VST 3 instrument for the audio suite, on the interface headers alone: one stereo
// output, two event input buses ("Keys", "Pads"), two parameters ("Volume", "Bend") that
// its MIDI mapping gives controller 7 and pitch bend of bus 0, and a log of what reaches
// its process call: each event with its bus, sample offset and kind, and each parameter
// change with its last value. The tests read the log through KantorelFixtureLog.

#define INIT_CLASS_IID
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

using namespace Steinberg;

namespace
{
// Implements a plug-in whose one class is component, processor, controller and MIDI mapping at
// once. GetPluginFactory hands out a static factory, and its createInstance builds a CFixture and
// gives the caller the interface asked for, with one reference. Each process call turns the
// events, then the last point of each parameter queue, into text lines in a log shared by the
// module's instances, and fills the output with silence. KantorelFixtureLog returns that text and
// empties the log, so a test sees what arrived since its previous read.
const FUID kClassId (0x4B414E54, 0x4F52454C, 0x56535433, 0x46495854);
constexpr int kParameters = 2;
const char* const kParameterNames[kParameters] = {"Volume", "Bend"};
const char* const kEventBusNames[2] = {"Keys", "Pads"};

// One lock guards both strings, because process may log on an audio thread while a test reads on
// another.
std::mutex logLock;
std::string logText, logCopy;

void Log (const std::string& line)
{
    const std::lock_guard<std::mutex> hold (logLock);
    logText += line + "\n";
}

void Copy (const char* from, Vst::String128 to)
{
    // Stopping at 127 characters leaves the last of the 128 places in a String128 for the
    // terminator. Characters are widened one by one, which is right for the ASCII names and
    // numbers used here.
    int i = 0;
    for (; from[i] != 0 && i < 127; ++i)
        to[i] = (Vst::TChar) from[i];
    to[i] = 0;
}

class CFixture : public Vst::IComponent, public Vst::IAudioProcessor, public Vst::IEditController, public Vst::IMidiMapping
{
public:
    virtual ~CFixture() = default;

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        const auto is = [&iid] (const FUID& id) { return FUnknownPrivate::iidEqual (iid, id.toTUID()); };
        // FUnknown is reached through all four bases and IPluginBase through both IComponent and
        // IEditController, so a direct cast would be ambiguous. Going through IComponent settles
        // it and gives the same FUnknown pointer each time, which hosts may compare to tell
        // objects apart.
        if (is (FUnknown::iid) || is (IPluginBase::iid) || is (Vst::IComponent::iid))
            *obj = static_cast<Vst::IComponent*> (this);
        else if (is (Vst::IAudioProcessor::iid))
            *obj = static_cast<Vst::IAudioProcessor*> (this);
        else if (is (Vst::IEditController::iid))
            *obj = static_cast<Vst::IEditController*> (this);
        else if (is (Vst::IMidiMapping::iid))
            *obj = static_cast<Vst::IMidiMapping*> (this);
        else
        {
            *obj = nullptr;
            return kNoInterface;
        }
        // Each successful query gives the caller a reference of its own, to be ended with release;
        // the failing branch has returned before this.
        addRef();
        return kResultOk;
    }
    uint32 PLUGIN_API addRef() override { return ++refs; }
    uint32 PLUGIN_API release() override
    {
        // The new count is kept in a local because the member is gone after the delete. The atomic
        // decrement lets just one thread see 0.
        const uint32 left = --refs;
        if (left == 0)
            delete this;
        return left;
    }

    // IPluginBase
    tresult PLUGIN_API initialize (FUnknown*) override { return kResultOk; }
    tresult PLUGIN_API terminate() override { return kResultOk; }

    // IComponent
    tresult PLUGIN_API getControllerClassId (TUID) override { return kResultFalse; }
    tresult PLUGIN_API setIoMode (Vst::IoMode) override { return kResultOk; }
    int32 PLUGIN_API getBusCount (Vst::MediaType type, Vst::BusDirection dir) override
    {
        // The audio side has one output and no input, the event side two inputs and no output. Any
        // type other than kAudio is answered as events.
        if (type == Vst::kAudio)
            return dir == Vst::kOutput ? 1 : 0;
        return dir == Vst::kInput ? 2 : 0;
    }
    tresult PLUGIN_API getBusInfo (Vst::MediaType type, Vst::BusDirection dir, int32 index, Vst::BusInfo& bus) override
    {
        // The bound comes from getBusCount, so audio input and event output fail for every index,
        // and kEventBusNames below is read only at 0 or 1.
        if (index < 0 || index >= getBusCount (type, dir))
            return kInvalidArgument;
        bus.mediaType = type;
        bus.direction = dir;
        // For an event bus this is the number of MIDI channels, for the audio bus the two
        // speakers.
        bus.channelCount = type == Vst::kAudio ? 2 : 16;
        Copy (type == Vst::kAudio ? "Out" : kEventBusNames[index], bus.name);
        bus.busType = index == 0 ? Vst::kMain : Vst::kAux;
        bus.flags = Vst::BusInfo::kDefaultActive;
        return kResultOk;
    }
    tresult PLUGIN_API getRoutingInfo (Vst::RoutingInfo&, Vst::RoutingInfo&) override { return kResultFalse; }
    tresult PLUGIN_API activateBus (Vst::MediaType, Vst::BusDirection, int32, TBool) override { return kResultOk; }
    tresult PLUGIN_API setActive (TBool) override { return kResultOk; }
    tresult PLUGIN_API setState (IBStream*) override { return kResultOk; }
    tresult PLUGIN_API getState (IBStream*) override { return kResultOk; }

    // IAudioProcessor
    tresult PLUGIN_API setBusArrangements (Vst::SpeakerArrangement*, int32 inputs, Vst::SpeakerArrangement* outputs,
                                           int32 count) override
    {
        // outputs[0] is read only once count is known to be 1, so an empty request never touches
        // the pointer. Anything but a lone stereo output is refused.
        return inputs == 0 && count == 1 && outputs[0] == Vst::SpeakerArr::kStereo ? kResultTrue : kResultFalse;
    }
    tresult PLUGIN_API getBusArrangement (Vst::BusDirection dir, int32 index, Vst::SpeakerArrangement& arrangement) override
    {
        if (dir != Vst::kOutput || index != 0)
            return kInvalidArgument;
        arrangement = Vst::SpeakerArr::kStereo;
        return kResultOk;
    }
    tresult PLUGIN_API canProcessSampleSize (int32 size) override
    {
        return size == Vst::kSample32 ? kResultTrue : kResultFalse;
    }
    uint32 PLUGIN_API getLatencySamples() override { return 0; }
    tresult PLUGIN_API setupProcessing (Vst::ProcessSetup&) override { return kResultOk; }
    tresult PLUGIN_API setProcessing (TBool) override { return kResultOk; }
    tresult PLUGIN_API process (Vst::ProcessData& data) override
    {
        char line[160];
        if (auto* events = data.inputEvents)
            for (int32 i = 0; i < events->getEventCount(); ++i)
            {
                Vst::Event e {};
                // An event that can't be fetched is left out of the log, and the later ones are
                // still read.
                if (events->getEvent (i, e) != kResultOk)
                    continue;
                // A note-on of pitch 60 on bus 1 at sample 32 is logged as "note-on bus 1 offset
                // 32 pitch 60". Tests compare this text, so a change of wording here has to be
                // made there too.
                if (e.type == Vst::Event::kNoteOnEvent)
                    std::snprintf (line, sizeof (line), "note-on bus %d offset %d pitch %d", (int) e.busIndex,
                                   (int) e.sampleOffset, (int) e.noteOn.pitch);
                else if (e.type == Vst::Event::kNoteOffEvent)
                    std::snprintf (line, sizeof (line), "note-off bus %d offset %d pitch %d", (int) e.busIndex,
                                   (int) e.sampleOffset, (int) e.noteOff.pitch);
                else
                    std::snprintf (line, sizeof (line), "event %d bus %d offset %d", (int) e.type, (int) e.busIndex,
                                   (int) e.sampleOffset);
                Log (line);
            }
        if (auto* changes = data.inputParameterChanges)
            for (int32 i = 0; i < changes->getParameterCount(); ++i)
                if (auto* queue = changes->getParameterData (i); queue != nullptr && queue->getPointCount() > 0)
                {
                    int32 offset = 0;
                    Vst::ParamValue value = 0.0;
                    // Only the last point is logged, without its offset: a queue for id 1 holding
                    // 0.2 and then 0.75 gives "parameter 1 0.7500". Queues with no points were
                    // skipped above, so the index can't be -1.
                    queue->getPoint (queue->getPointCount() - 1, offset, value);
                    std::snprintf (line, sizeof (line), "parameter %u %.4f", (unsigned) queue->getParameterId(), value);
                    Log (line);
                }
        // The fixture makes no sound, but the host's buffers may hold old data, so each channel is
        // cleared. A missing channel array or a null channel is passed over. Using the 32-bit
        // buffers agrees with canProcessSampleSize, which accepts no other size.
        for (int32 b = 0; b < data.numOutputs; ++b)
            for (int32 c = 0; c < data.outputs[b].numChannels; ++c)
                if (auto* channel = data.outputs[b].channelBuffers32 != nullptr ? data.outputs[b].channelBuffers32[c] : nullptr)
                    std::memset (channel, 0, sizeof (float) * (size_t) data.numSamples);
        return kResultOk;
    }
    uint32 PLUGIN_API getTailSamples() override { return Vst::kNoTail; }

    // IEditController
    tresult PLUGIN_API setComponentState (IBStream*) override { return kResultOk; }
    int32 PLUGIN_API getParameterCount() override { return kParameters; }
    tresult PLUGIN_API getParameterInfo (int32 index, Vst::ParameterInfo& info) override
    {
        if (index < 0 || index >= kParameters)
            return kInvalidArgument;
        info = {};
        // The id is the index itself, so the names, the values array and the ids given by
        // getMidiControllerAssignment must keep the same order.
        info.id = (Vst::ParamID) index;
        Copy (kParameterNames[index], info.title);
        Copy (kParameterNames[index], info.shortTitle);
        info.defaultNormalizedValue = values[index];
        info.unitId = 0; // the root unit
        info.flags = Vst::ParameterInfo::kCanAutomate;
        return kResultOk;
    }
    tresult PLUGIN_API getParamStringByValue (Vst::ParamID, Vst::ParamValue value, Vst::String128 text) override
    {
        char number[32];
        // The id is not looked at, as both parameters show their plain normalized value: 0.5
        // becomes "0.500".
        std::snprintf (number, sizeof (number), "%.3f", value);
        Copy (number, text);
        return kResultOk;
    }
    tresult PLUGIN_API getParamValueByString (Vst::ParamID, Vst::TChar*, Vst::ParamValue&) override { return kResultFalse; }
    Vst::ParamValue PLUGIN_API normalizedParamToPlain (Vst::ParamID, Vst::ParamValue value) override { return value; }
    Vst::ParamValue PLUGIN_API plainParamToNormalized (Vst::ParamID, Vst::ParamValue value) override { return value; }
    Vst::ParamValue PLUGIN_API getParamNormalized (Vst::ParamID id) override
    {
        return id < (Vst::ParamID) kParameters ? values[id] : 0.0;
    }
    tresult PLUGIN_API setParamNormalized (Vst::ParamID id, Vst::ParamValue value) override
    {
        // ParamID is unsigned, so this one comparison covers every id outside the array. The value
        // is stored as given, without clamping.
        if (id >= (Vst::ParamID) kParameters)
            return kInvalidArgument;
        values[id] = value;
        return kResultOk;
    }
    tresult PLUGIN_API setComponentHandler (Vst::IComponentHandler*) override { return kResultOk; }
    IPlugView* PLUGIN_API createView (FIDString) override { return nullptr; }

    // IMidiMapping: controller 7 and pitch bend of the first event bus.
    tresult PLUGIN_API getMidiControllerAssignment (int32 bus, int16, Vst::CtrlNumber controller, Vst::ParamID& id) override
    {
        // The channel is ignored, so all channels of bus 0 share the two parameters. For bus 1 or
        // another controller, id is left untouched.
        if (bus != 0 || (controller != Vst::kCtrlVolume && controller != Vst::kPitchBend))
            return kResultFalse;
        id = controller == Vst::kCtrlVolume ? 0 : 1;
        return kResultTrue;
    }

private:
    // Counting starts at 1 for the creator, which createInstance gives up again with its release.
    std::atomic<uint32> refs {1};
    // Indexed by parameter id and changed only by setParamNormalized; changes that arrive in
    // process are logged but not stored here.
    Vst::ParamValue values[kParameters] = {0.5, 0.5};
};

// The factory is a static object that lives as long as the module, so addRef and release count
// nothing and must never delete it.
class CFactory : public IPluginFactory2
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, FUnknown::iid.toTUID()) || FUnknownPrivate::iidEqual (iid, IPluginFactory::iid.toTUID())
            || FUnknownPrivate::iidEqual (iid, IPluginFactory2::iid.toTUID()))
        {
            *obj = static_cast<IPluginFactory2*> (this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override
    {
        *info = PFactoryInfo ("Kantorel Tests", "", "", PFactoryInfo::kNoFlags);
        return kResultOk;
    }
    int32 PLUGIN_API countClasses() override { return 1; }
    tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) override
    {
        if (index != 0)
            return kInvalidArgument;
        *info = PClassInfo (kClassId.toTUID(), PClassInfo::kManyInstances, kVstAudioEffectClass, "Fixture Vst3");
        return kResultOk;
    }
    tresult PLUGIN_API getClassInfo2 (int32 index, PClassInfo2* info) override
    {
        if (index != 0)
            return kInvalidArgument;
        *info = PClassInfo2 (kClassId.toTUID(), PClassInfo::kManyInstances, kVstAudioEffectClass, "Fixture Vst3", 0,
                             "Instrument", "Kantorel Tests", "1.0.0", "VST 3.7");
        return kResultOk;
    }
    tresult PLUGIN_API createInstance (FIDString cid, FIDString iid, void** obj) override
    {
        *obj = nullptr;
        if (! FUnknownPrivate::iidEqual (cid, kClassId.toTUID()))
            return kInvalidArgument;
        // The count goes from 1 to 2 when the query succeeds and back to 1 on release, which
        // leaves the caller as sole owner. When the query fails, the release takes it from 1 to 0
        // and deletes the fixture, with obj already null.
        auto* fixture = new CFixture();
        const auto result = fixture->queryInterface (iid, obj);
        fixture->release();
        return result;
    }
};

CFactory factory;
} // namespace

// C linkage keeps these names unmangled, so the host and the tests can look them up by name in the
// loaded module.
extern "C"
{
__attribute__ ((visibility ("default"))) IPluginFactory* PLUGIN_API GetPluginFactory() { return &factory; }
__attribute__ ((visibility ("default"))) bool ModuleEntry (void*) { return true; }
__attribute__ ((visibility ("default"))) bool ModuleExit() { return true; }
// What the fixture's instances have logged since the last call, which empties the log.
__attribute__ ((visibility ("default"))) const char* KantorelFixtureLog()
{
    const std::lock_guard<std::mutex> hold (logLock);
    // The copy keeps the returned pointer valid after logText is cleared, but only until the next
    // call overwrites it. A caller that needs the text for longer must copy it.
    logCopy = logText;
    logText.clear();
    return logCopy.c_str();
}
}
