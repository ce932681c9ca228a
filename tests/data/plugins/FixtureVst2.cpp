// VST 2 plug-in fixtures of ours, one source built three ways: FIXTURE_GOOD a plain stereo
// effect that also answers the sampler vendor protocol (one bank, two instruments, channel
// 1 free), FIXTURE_CRASH an entry point that brings its process down, FIXTURE_HANG one
// that never returns.

#include <pluginterfaces/fst/fst.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace
{
// Builds a minimal stereo effect: the entry point fills one static effect record and returns its
// address, and the host reaches everything else through the function pointers in it. Process
// copies input to output, while Dispatch answers numbered opcodes and passes opcode 50 with index
// kAria on to Vendor. Vendor reads and writes the caller's request structs in place, and its cases
// agree on bank id 7 and on the paths in kInstruments.
constexpr int32_t kMagic = 0x56737450; // 'VstP'
constexpr int kAria = 0x41726961;

// These structs are laid over the caller's memory by a cast, so field order and sizes must match
// the caller's own declarations.
struct BankList { int32_t version; uint32_t count; void* records; };
struct BankRecord { int32_t version, id, reserved, instrumentCount; char reserved2[512], part1[512], part2[512]; };
struct InstrumentList { int32_t bank; uint32_t count; void* records; };
struct InstrumentRecord { int32_t version; char reserved[64]; char path[512]; };
struct ChannelRequest { int32_t version, channel, state, reserved[2], bank; char reserved2[488]; char path[512]; };

const char* const kInstruments[2] = {"Strings/Violin.ins", "Strings/Cello.ins"};

void Copy (char* to, const char* text, size_t size)
{
    // strncpy adds no terminator when the text fills the room, so the last byte is set by hand;
    // size must be at least 1.
    std::strncpy (to, text, size - 1);
    to[size - 1] = 0;
}

t_fstPtrInt Vendor (t_fstPtrInt sub, void* request)
{
    switch (sub)
    {
        case 0x10008:
        {
            auto* list = static_cast<BankList*> (request);
            // With no records or a count of 0 no bank is written, yet count still becomes 1, so a
            // caller can ask for the number first and then call again with room.
            if (list->records != nullptr && list->count >= 1)
            {
                auto* bank = static_cast<BankRecord*> (list->records);
                bank->id = 7;
                bank->instrumentCount = 2;
                Copy (bank->part1, "Fixture", sizeof (bank->part1));
                Copy (bank->part2, "Bank", sizeof (bank->part2));
            }
            list->count = 1;
            return 1;
        }
        case 0x10009:
        {
            auto* list = static_cast<InstrumentList*> (request);
            if (list->bank != 7)
                return 2;
            auto* records = static_cast<InstrumentRecord*> (list->records);
            // The caller's count is the room in records: a count of 1 gets the violin only, and a
            // larger one gets both paths.
            for (uint32_t i = 0; i < 2 && i < list->count; ++i)
                Copy (records[i].path, kInstruments[i], sizeof (records[i].path));
            return 1;
        }
        case 0x10004:
        {
            auto* ask = static_cast<ChannelRequest*> (request);
            // State 2 marks channel 1 as the free one; any other channel gets 1.
            ask->state = ask->channel == 1 ? 2 : 1;
            return 1;
        }
        case 0x10005:
        {
            auto* load = static_cast<ChannelRequest*> (request);
            // Only the cello of bank 7 gives state 1; the violin gives 0. The return value is 1
            // either way, so the outcome must be read from state.
            load->state = load->bank == 7 && std::strcmp (load->path, kInstruments[1]) == 0 ? 1 : 0;
            return 1;
        }
        default:
            return 2;
    }
}

t_fstPtrInt Dispatch (t_fstEffect*, int opcode, int index, t_fstPtrInt value, void* const ptr, float)
{
    switch (opcode)
    {
        case 45: // the effect's name
            Copy (static_cast<char*> (ptr), "Fixture Effect", 64);
            return 1;
        case 47: // the vendor's name
            Copy (static_cast<char*> (ptr), "Kantorel Tests", 64);
            return 1;
        case 35: // the category: an effect
            return 1;
        case 58: // the interface version
            return 2400;
        case 50:
            return index == kAria ? Vendor (value, ptr) : 0;
        default:
            return 0;
    }
}

void Process (t_fstEffect*, float** in, float** out, int n)
{
    for (int c = 0; c < 2; ++c)
        std::memcpy (out[c], in[c], sizeof (float) * (size_t) n);
}
void SetParameter (t_fstEffect*, int, float) {}
float GetParameter (t_fstEffect*, int) { return 0.0f; }

t_fstEffect effect;
} // namespace

extern "C" __attribute__ ((visibility ("default"))) t_fstEffect* VSTPluginMain (audioMasterCallback)
{
#if defined(FIXTURE_CRASH)
    std::raise (SIGSEGV);
#elif defined(FIXTURE_HANG)
    // pause returns once a signal handler has run, so the loop is what keeps the call from ever
    // ending.
    for (;;)
        pause();
#endif
    std::memset (&effect, 0, sizeof (effect));
    effect.magic = kMagic;
    effect.dispatcher = Dispatch;
    effect.process = Process;
    effect.processReplacing = Process;
    effect.setParameter = SetParameter;
    effect.getParameter = GetParameter;
    effect.numPrograms = 0;
    effect.numParams = 0;
    effect.numInputs = 2;
    effect.numOutputs = 2;
    effect.flags = 1 << 4; // replacing
    effect.uniqueID = 0x4b744678;
    effect.version = 1;
    return &effect;
}
