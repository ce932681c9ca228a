/*
 * Both ends check the folder before touching the pipe, then exchange messages made of a four-byte
 * little-endian length and that many UTF-8 bytes. The sender turns its command line into an
 * absolute path first, and the receiver strips and checks the text again before using it as a
 * path. A background thread reads the messages and posts each accepted text to the message thread.
 * Constructing a listener deletes existing pipe files, so a starting program has to try sending
 * before it listens.
 */
#include "app/InstanceChannel.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kantorel
{
namespace
{
constexpr const char* kPipeName = "instance";

bool IsPrivateFolder (const juce::File& folder)
{
    struct stat st {};
    // lstat does not follow symbolic links, so a link in place of the folder fails the directory
    // test. The mask 077 refuses any group or other permission: 0750 leaves 050, 0700 leaves 0.
    if (::lstat (folder.getFullPathName().toRawUTF8(), &st) != 0)
        return false;
    return S_ISDIR (st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}
} // namespace

juce::File InstanceChannelFolder (const juce::File& parent)
{
    if (parent == juce::File())
        return {};
    auto folder = parent.getChildFile ("run");
    if (! folder.exists())
    {
        if (! parent.createDirectory().wasOk())
            return {};
        // A failed mkdir is accepted if the folder exists by now, as when two starts create it
        // together; the check below still decides.
        if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) != 0 && ! folder.isDirectory())
            return {};
    }
    return IsPrivateFolder (folder) ? folder : juce::File();
}

bool SendToRunningInstance (const juce::File& folder, const juce::String& text, int timeoutMs)
{
    if (folder == juce::File() || ! IsPrivateFolder (folder))
        return false;
    const auto path = folder.getChildFile (kPipeName).getFullPathName();
    if (! juce::File (path + "_in").exists())
        return false;
    juce::NamedPipe pipe;
    if (! pipe.openExisting (path))
        return false;
    const auto* utf8 = text.toRawUTF8();
    // Longer texts are cut to the listener's limit, since it refuses larger lengths. An empty text
    // still goes out as a bare prefix, so a start without a file can be handed over too.
    const auto length = (juce::uint32) juce::jmin ((size_t) kMaxForwardedBytes, text.getNumBytesAsUTF8());
    juce::MemoryOutputStream message;
    message.writeInt ((int) length);
    message.write (utf8, length);
    // No reader on the other end (a pipe left by an instance that ended) times out here.
    return pipe.write (message.getData(), (int) message.getDataSize(), timeoutMs) == (int) message.getDataSize();
}

CInstanceListener::CInstanceListener (const juce::File& folder, std::function<void (const juce::String&)> callback)
    : juce::Thread ("Instance listener"), onText (std::move (callback))
{
    if (folder == juce::File() || ! IsPrivateFolder (folder))
        return;
    const auto path = folder.getChildFile (kPipeName).getFullPathName();
    // Leftover pipe files must go first, because createNewPipe is told to fail when the pipe
    // already exists.
    juce::File (path + "_in").deleteFile();
    juce::File (path + "_out").deleteFile();
    if (! pipe.createNewPipe (path, true))
        return;
    listening = true;
    startThread();
}

CInstanceListener::~CInstanceListener()
{
    *alive = false;
    // The exit flag is set before the pipe closes, so a read ended by the close finds the loop
    // condition already false.
    signalThreadShouldExit();
    pipe.close();
    stopThread (2000);
}

void CInstanceListener::run()
{
    while (! threadShouldExit())
    {
        juce::uint8 header[4];
        // The 200 ms limit lets the loop notice an exit request while nothing arrives.
        if (pipe.read (header, 4, 200) != 4)
            continue;
        const auto length = (int) juce::ByteOrder::littleEndianInt (header);
        if (length < 0 || length > kMaxForwardedBytes)
        {
            DropPending(); // not a message of ours: nothing of its body is taken as a message
            ++refused;
            continue;
        }
        juce::HeapBlock<char> data ((size_t) length + 1, true);
        if (length > 0 && pipe.read (data.get(), length, 1000) != length)
        {
            DropPending(); // what comes late of a short body belongs to no message
            ++refused;
            continue;
        }
        auto text = juce::String::fromUTF8 (data.get(), length);
        // The posted callback holds copies and a weak guard instead of this, so it does nothing if
        // the listener is gone when it runs.
        std::weak_ptr<bool> guard = alive;
        auto callback = onText;
        juce::MessageManager::callAsync ([guard, callback, text] {
            if (auto a = guard.lock(); a != nullptr && *a && callback)
                callback (text);
        });
    }
}

void CInstanceListener::DropPending()
{
    // Reads until the pipe has been quiet for a while (a read that does not fill the
    // buffer has waited that long).
    char scrap[4096];
    while (! threadShouldExit() && pipe.read (scrap, (int) sizeof scrap, 100) == (int) sizeof scrap)
    {
    }
}

juce::String ForwardedPath (const juce::String& commandLine, const juce::File& workingFolder)
{
    juce::StringArray params;
    params.addTokens (commandLine, true);
    params.removeEmptyStrings();
    if (params.isEmpty())
        return {};
    auto first = params[0].unquoted();
    if (first.isEmpty())
        return {};
    // An absolute parameter replaces the working folder, while a relative one is appended: "my
    // song.knt" in /home/u gives /home/u/my song.knt.
    return workingFolder.getChildFile (first).getFullPathName();
}

juce::String PathFromForwardedText (const juce::String& text)
{
    auto s = text;
    while (s.startsWithChar ('\\'))
        s = s.substring (1);
    while (s.startsWithChar ('"'))
        s = s.substring (1);
    while (s.endsWithChar ('"'))
        s = s.dropLastCharacters (1);
    // The tilde needs its own test because JUCE counts a path starting with it as absolute on
    // POSIX systems.
    if (s.isEmpty() || s.startsWithChar ('~') || ! juce::File::isAbsolutePath (s) || s.containsChar (0))
        return {};
    return s;
}
} // namespace kantorel
