// command-report: runs the program's start-up wiring without a window and prints, for
// every row of the command table (one id, or a block of ids that share everything), its
// category, menu text, default keys, what runs it and whether start-up fills that task or
// handler slot, as JSON lines; then one line of totals.

#include "app/ResetAll.h"
#include "app/StartupWiring.h"
#include "commands/CommandTable.h"
#include "commands/Dispatcher.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

namespace
{
using namespace kantorel;

juce::String Hex (int id)
{
    return "0x" + juce::String::toHexString (id).paddedLeft ('0', 4).toUpperCase();
}

juce::String Quoted (const juce::String& text)
{
    return juce::JSON::toString (juce::var (text));
}

// What runs a row: its task, its handler slot, the program's own action, or nothing.
juce::String RunsOf (const TCommandRow& row)
{
    if (row.task != TTask::None)
        return "task";
    if (row.slot != TSlot::None)
        return "handler";
    // The content component's own actions, and the dispatcher's: New, the recent scores and
    // Repeat Last Command.
    if (row.perform == TPerform::kOwn || row.dispatch == TDispatch::kNew || row.dispatch == TDispatch::kRecent ||
        row.first == cmd::RepeatLast)
        return "own";
    return "none";
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;
    WireStartup();
    TCommandState state;
    state.applicationName = "Kantorel 5";
    int rows = 0, ids = 0, tasks = 0, handlers = 0, own = 0, none = 0, filled = 0, waiting = 0;
    for (const auto& row : CommandRows())
    {
        juce::ApplicationCommandInfo info (row.first);
        FillCommandInfo (row.first, info, state);
        juce::StringArray keys;
        for (const auto& key : DefaultKeys (row.first))
            keys.add (Quoted (key.getTextDescription()));
        const auto runs = RunsOf (row);
        juce::String slot;
        bool isFilled = runs == "own";
        if (runs == "task")
        {
            slot = TaskName (row.task);
            isFilled = IsFilled (row.task);
            ++tasks;
        }
        else if (runs == "handler")
        {
            slot = SlotName (row.slot);
            isFilled = IsFilled (row.slot);
            ++handlers;
        }
        else if (runs == "own")
            ++own;
        else
            ++none;
        if (runs == "task" || runs == "handler")
            ++(isFilled ? filled : waiting);
        ++rows;
        ids += row.last - row.first + 1;
        juce::String line;
        line << "{\"first\":" << Quoted (Hex (row.first)) << ",\"last\":" << Quoted (Hex (row.last))
             << ",\"category\":" << Quoted (CategoryOf (row.first))
             << ",\"name\":" << Quoted (row.name != nullptr ? juce::String (row.name) : info.shortName) << ",\"keys\":["
             << keys.joinIntoString (",") << "],\"runs\":" << Quoted (runs) << ",\"slot\":" << Quoted (slot)
             << ",\"filled\":" << (isFilled ? "true" : "false") << "}";
        std::printf ("%s\n", line.toRawUTF8());
    }
    const auto empty = EmptySlots();
    juce::String total;
    total << "{\"total\":{\"rows\":" << rows << ",\"ids\":" << ids << ",\"task rows\":" << tasks
          << ",\"handler rows\":" << handlers << ",\"own rows\":" << own << ",\"rows run by nothing\":" << none
          << ",\"filled rows\":" << filled << ",\"waiting rows\":" << waiting << ",\"empty slots\":" << empty.size()
          << "}}";
    std::printf ("%s\n", total.toRawUTF8());
    std::fflush (stdout);
    ResetAll();
    return 0;
}
