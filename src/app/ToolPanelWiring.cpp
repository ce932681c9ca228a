#include "app/ToolPanelWiring.h"
#include "widgets/PanelContainer.h"

#include "app/Commands.h"
#include "app/MainView.h"
#include "commands/Dispatcher.h"
#include "commands/ViewServices.h"
#include "dialogs/FontChooserDlg.h"
#include "dialogs/KeyStrokeDlg.h"
#include "app/MainViewParts.h"
#include "dialogs/MeterDlg.h"
#include "edit/MeterTask.h"
#include "edit/DragSelect.h"
#include "edit/EditState.h"
#include "edit/UndoList.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "panels/InsertItemTask.h"
#include "panels/PaletteCommands.h"
#include "panels/PaletteInsertion.h"
#include "dialogs/SymbolChooserDlg.h"
#include "panels/TextPanel.h"
#include "dialogs/ExpressionDlg.h"
#include "dialogs/TextItemEditor.h"
#include "panels/ToolPanel.h"
#include "settings/AppearancePrefs.h"
#include "settings/Preferences.h"
#include "widgets/ToolState.h"

namespace kantorel
{
namespace
{
// The record a click of the text or chord page inserts: false when the choice names
// nothing (an expression past the library, a text kind without an item of its own yet).
bool EntryRecord (TItemScratch& scratch, CBarItem*& record, juce::String& name)
{
    const auto& tools = ToolState();
    record = nullptr;
    if (tools.palette == kEntryText && (tools.tool == 4 || tools.tool == 5))
    {
        TExprDefinition def;
        if (tools.tool == 4 ? ! LibraryExpressionAt (tools.variant, def) : false)
            return false;
        if (tools.tool == 5)
            def = ExtractionDefinition (tools.variant);
        record = MakeExpressionRecord (def, scratch);
        name = "Insert Expression";
    }
    else if (tools.palette == kEntryChords)
    {
        record = MakeFrameRecord (Panels().currentChord, scratch);
        name = "Insert Chord";
    }
    return record != nullptr;
}
} // namespace

void EnterKeyStrokeSymbol (const TKeyStrokeAction& action)
{
    auto* score = Model().shownScore;
    if (score == nullptr || score->IsEmpty())
        return;
    // The symbol goes in at the current position, which is put back afterwards.
    const TScorePos saved = score->CopyCurrent();
    if (action.command != 0)
        ExecuteCommand (action.command, -1);
    else if (TExprDefinition def; action.expression >= 0 && LibraryExpressionAt (action.expression, def))
    {
        TItemScratch scratch;
        if (auto* record = MakeExpressionRecord (def, scratch))
        {
            TScorePos at = saved;
            at.track = std::clamp (at.track, 0, score->GetTracks().Count() - 1);
            at.bar = std::clamp (at.bar, 0, score->GetBars().Count() - 1);
            InsertRecordAt (*score, "Insert Expression", at, *record);
        }
    }
    score->SetCurrent (saved.track, saved.bar, -1);
    score->GetCurrentPos().clock = saved.clock;
    score->GetCurrentPos().voice = saved.voice;
    if (auto& after = CommandDispatch().afterTask)
        after();
}

void InstallToolPanelPages()
{
    // The main view's tool side panel shows the tool panel's pages.
    PanelContent().toolPanel = []
    {
        auto panel = std::make_unique<CToolPanel>();
        // The text page's Insert and Edit run the expression dialog on the library.
        panel->text.editExpression = EditLibraryExpression;
        return panel;
    };
    // The tool panel hears when its container closes.
    PanelContent().toolPanelHidden = [] (juce::Component& content)
    {
        if (auto* panel = dynamic_cast<CToolPanel*> (&content))
            panel->PanelHidden();
    };
    // Set Time Signature: the meter task asks the "Set Meter" dialog.
    InstallMeterTask (SetTaskMaker);
    MeterTaskHook().runDialog = [] (TMeterChoice& choice) { return RunMeterDialog (choice, GetCurrentMeasureRectOnScreen()); };

    auto& edit = EditState();
    // Drops from the text page and the frame view; other panels' drops go on to the hook
    // that was there.
    edit.panelDrop = [previous = edit.panelDrop] (const juce::String& what, const TScorePos& at)
    {
        auto* score = Model().shownScore;
        TItemScratch scratch;
        if (score != nullptr && what == "ExprDrop")
        {
            if (auto* r = MakeExpressionRecord (DraggedExpression(), scratch))
                InsertRecordAt (*score, "Insert Expression", at, *r);
        }
        else if (score != nullptr && what == "FrameDrop")
        {
            if (auto* r = MakeFrameRecord (Panels().draggedFrame, scratch))
                InsertRecordAt (*score, "Insert Chord", at, *r);
        }
        else if (previous)
            previous (what, at);
        if (auto& after = CommandDispatch().afterTask)
            after();
    };
    edit.showTextKind = [] (int kind)
    {
        if (auto* panel = ToolPanel())
            panel->text.SetTextType (kind);
    };
    // A click with the text page's expressions or the chord page inserts their record.
    edit.laterTask = [previous = edit.laterTask] (const TLaterAsk& what, CScore& score,
                                                   CBarItem* item) -> std::unique_ptr<CDragTask>
    {
        if (what.what == TLaterTask::kInsertTool && (what.panelTab == 1 || what.panelTab == 2))
        {
            // Measure, system, rehearsal and page texts are typed in the text editor first.
            if (const auto& tools = ToolState(); tools.palette == kEntryText && tools.tool >= 0 && tools.tool <= 3)
            {
                const auto& at = EditState().pressPos;
                if (tools.tool == 3 ? NewPageTextAt (score, at) : NewTextAt (score, at, tools.tool))
                    if (auto& after = CommandDispatch().afterTask)
                        after();
                return nullptr;
            }
            TItemScratch scratch;
            CBarItem* record = nullptr;
            juce::String name;
            if (! EntryRecord (scratch, record, name))
                return nullptr;
            auto task = std::make_unique<CInsertItemTask>();
            if (! task->BeginInsert (&score, name, EditState().pressPos, *record))
            {
                task->Rollback();
                return nullptr;
            }
            return task;
        }
        if (what.what == TLaterTask::kInsertTool && what.panelTab == 0)
        {
            const auto& tools = ToolState();
            const auto& at = EditState().pressPos;
            // Symbol Text: the chosen symbol goes on the note pressed.
            if (IsSymbolTextTool (what.palette, what.symbol))
            {
                if (InsertSymbolText (score, at, item, [] (TFontDesc& f, int& c) { return ChooseSymbol (f, c, true); }))
                    if (auto& after = CommandDispatch().afterTask)
                        after();
                return nullptr;
            }
            // The tools that act on a note run their command over the note pressed; a
            // press beside the notes draws a band.
            if (const auto click = PaletteClickCommand (what.palette, tools.tool, tools.variant); click.command != 0)
            {
                if (SelectPressedNote (score, at, item))
                {
                    ExecuteCommand (click.command, click.param);
                    return nullptr;
                }
                auto band = std::make_unique<CDragSelect>();
                if (! band->BeginGesture (&score, "Drag", nullptr, false))
                    return nullptr;
                return band;
            }
        }
        return previous ? previous (what, score, item) : nullptr;
    };

    // "x" and "X": a key stroke enters a dynamic or expression, or an articulation or
    // ornament, at the current position.
    MainKeyRoutes().paletteKeyDialog = [] (bool articulations)
    {
        const int palette = articulations ? kKeysArticulations : kKeysDynamics;
        const auto action = KeyStrokeAction (palette, RunKeyStrokeDialog (palette));
        EnterKeyStrokeSymbol (action);
    };

    auto& services = Panels().services;
    services.chooseFont = [] (TFontDesc& font, juce::Component* beside) { return RunChooseFontDialog (beside, font); };
    services.beginUndoStep = [] (const juce::String& name) { return NewUndoStep (name); };
    services.dropUndoStep = [] { RemoveLastTask(); };
    services.relayoutBars = [] (const std::vector<int>& bars)
    {
        if (auto* score = Model().shownScore)
            for (int bar : bars)
                score->RelayoutBarSystem (bar);
        if (auto& after = CommandDispatch().afterTask)
            after();
        if (auto& repaint = Panels().services.repaintMainView)
            repaint();
    };
    services.storeStateInScore = [] (const XmlNode& state)
    {
        auto* score = Model().shownScore;
        if (score == nullptr || ! Prefs().PalettesWithScore)
            return;
        score->SetToolPanelState (XmlTree::Make (state));
    };
    services.quickSymbols = [] { DispatchCommand (cmd::FocusAction, 0); };
    services.toolButtonGesture = []
    {
        if (auto* view = MainViews().mainView)
            view->ShowToolPanel (false);
    };
    // "Save Tool Palettes State": the current order and open flags become the saved state.
    SetHandler ("save tool panel state",
                [] (int, int)
                {
                    if (auto* panel = ToolPanel())
                        panel->SaveState();
                });
    // "P": the quick symbols at the mouse.
    SetHandler ("focus action",
                [] (int, int) { ShowQuickSymbols (juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().toInt()); });
}
} // namespace kantorel
