#include "edit/PagePane.h"
#include "model/NoteMarkHit.h"
#include "edit/DragStaff.h"
#include "edit/InsertTools.h"
#include "edit/LineTools.h"
#include "settings/AppearancePrefs.h"
#include "items/Pedal.h"
#include "edit/ItemDragTasks.h"
#include "edit/LayoutDragTasks.h"
#include "items/Note.h"
#include "edit/PageItemDrags.h"

#include "edit/DataCurve.h"
#include "edit/DragNoteTask.h"
#include "edit/BracketTool.h"
#include "edit/DragSelect.h"
#include "edit/ClefTool.h"
#include "edit/GraphicTool.h"
#include "edit/InsertDynamicTask.h"
#include "edit/MeasureCommandTasks.h"
#include "edit/MeasureDragTasks.h"
#include "edit/EditState.h"
#include "edit/Ruler.h"
#include "edit/ScoreView.h"
#include "edit/ScoreViewPort.h"
#include "edit/StaffDragTask.h"
#include "edit/StructureTasks.h"
#include "edit/SymbolTool.h"
#include "items/Bend.h"
#include "items/Expression.h"
#include "items/Text.h"
#include "model/BarHit.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Track.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawHead.h"
#include "items/RawNote.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/StaffPartHit.h"
#include "model/TrkBar.h"
#include "model/HollywoodMeter.h"
#include "render/Artist.h"
#include "render/ShownScore.h"
#include "util/CommandIds.h"
#include "widgets/AppShell.h"
#include "widgets/EditTools.h"
#include "widgets/ToolStateTables.h"
#include "edit/UndoList.h"

#include <cmath>

namespace kantorel
{
namespace
{
bool IsNoteLike (int type)
{
    return type == ItemType::kNote || type == ItemType::kRawNote || type == ItemType::kRest;
}

const juce::StringArray& PanelDropNames()
{
    static const juce::StringArray names { "InstrumentDrop", "FrameDrop", "ExprDrop", "FileTree" };
    return names;
}

void TakeModifiers (const juce::ModifierKeys& m)
{
    auto& s = EditState();
    s.shift = m.isShiftDown();
    s.alt = m.isAltDown();
    s.ctrl = m.isCtrlDown() || m.isCommandDown();
    auto& drag = DragState();
    drag.shift = s.shift;
    drag.alt = s.alt;
    drag.ctrl = s.ctrl;
}

// The texts a part-extraction expression carries.
constexpr const char* kExtractionTexts[] = { "divisi", "unison", "tutti", "solo", "a1", "a2", "a3", "a4", "a5", "a6" };

// The text page's kind for a text item: its own kind for texts, 5 for an expression that
// carries a part-extraction text, 4 for other expressions; -1 for other items.
int TextKindOf (const CBarItem& i)
{
    if (i.type == ItemType::kText || i.type == ItemType::kPageText)
        return std::clamp ((int) static_cast<const CText&> (i).textType, 0, 3);
    if (i.type == ItemType::kExpression)
    {
        const auto name = static_cast<const CExpression&> (i).GetText().trim();
        for (const auto* t : kExtractionTexts)
            if (name == t)
                return 5;
        return 4;
    }
    return -1;
}

// Insert mode with the text page's expression kind and shift held: the press only
// positions, and the release places a new expression above or below the staff.
bool IsShiftExpression()
{
    const auto& tools = ToolState();
    return tools.mode == kModeInsert && tools.panelTab == 1 && EditTools().textKind == 4 && EditState().shift;
}

// Insert mode with a palette tool that puts a mark on a note (articulations, ornaments,
// jazz marks, fingerings and string numbers).
bool IsMarkTool()
{
    const auto& tools = ToolState();
    int code = 0, variant = 0;
    GetInsertSymbol (code, variant);
    return tools.mode == kModeInsert && tools.panelTab == 0 && CSymbolTool::InsertsMark (tools.palette, code);
}

bool IsSpannerTool()
{
    const auto& tools = ToolState();
    return tools.mode == kModeInsert && tools.panelTab == 0 && tools.palette == kPaletteGroups
           && SpannerToolCommand (tools.variant).id != 0;
}

// Insert mode with a tool that acts on the note pressed, or puts a chosen symbol on it.
bool IsNoteClickTool()
{
    const auto& tools = ToolState();
    if (tools.mode != kModeInsert || tools.panelTab != 0)
        return false;
    int code = 0, variant = 0;
    GetInsertSymbol (code, variant);
    return PaletteClickCommand (tools.palette, tools.tool, tools.variant).command != 0
           || IsSymbolTextTool (tools.palette, code);
}

// Whether a drawing-unit point lies within the page's margins.
bool InsideMargins (CScore& s, int page, juce::Point<int> p)
{
    return p.x >= s.GetPageLeftEdge (page) && p.y >= s.GetTopMargin() && p.x < s.GetPageWidthView() - s.GetRightMargin()
           && p.y < s.GetPageHeightView() - s.GetBottomMargin();
}

// The line palette's ottava, pedal and harp tools and the guitar palette's bends and barres: they
// put their item at a note pressed on, too.
bool IsLineTool()
{
    const auto& tools = ToolState();
    if (tools.mode != kModeInsert || tools.panelTab != 0)
        return false;
    if (tools.palette == kPaletteGuitar)
        return CBendTool::BendKindOfTool (tools.tool) >= 0 || tools.tool == 25 || tools.tool == 26;
    return tools.palette == kPaletteGroups && (tools.variant == 8 || tools.variant == 9 || tools.variant == 14);
}

bool IsHeadTool()
{
    const auto& tools = ToolState();
    return tools.mode == kModeInsert && tools.panelTab == 0 && tools.palette == kPaletteHeads;
}

// The groups palette's tie tool.
constexpr int kTieTool = 1;

bool IsTieTool()
{
    const auto& tools = ToolState();
    return tools.mode == kModeInsert && tools.panelTab == 0 && tools.palette == kPaletteGroups && tools.variant == kTieTool;
}

bool IsPageImageTool()
{
    const auto& tools = ToolState();
    return tools.mode == kModeInsert && tools.panelTab == 0 && tools.palette == kPaletteGraphics && tools.variant == 12;
}

// Any item of a cell of the full score is selected.
bool AnySelected (CScore& s)
{
    return s.GetSelection().itemCount > 0;
}

// The part of the pane that its parents leave in view (in a viewport the viewed area),
// in drawing units.
juce::Rectangle<int> ShownDrawingArea (const juce::Component& pane)
{
    auto shown = pane.getLocalBounds();
    for (auto* parent = pane.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        shown = shown.getIntersection (pane.getLocalArea (parent, parent->getLocalBounds()));
    return shown.translated (-1, -1);
}
} // namespace

int RunPopupMenu (const juce::PopupMenu& menu, juce::Point<int> screen)
{
    if (auto& show = EditState().showMenu)
        return show (menu, screen);
#if JUCE_MODAL_LOOPS_PERMITTED
    auto shown = menu;
    return shown.showMenu (juce::PopupMenu::Options().withTargetScreenArea ({ screen.x, screen.y, 1, 1 }));
#else
    return 0;
#endif
}

namespace
{
// A note head is this much wider than it is high.
constexpr float kGhostHeadAspect = 1.3f;

// The ghost of the note being entered: a head as high as the component (a staff space) at
// its middle.
class CCursorComponent final : public juce::Component
{
public:
    CCursorComponent()
    {
        setInterceptsMouseClicks (false, false);
        setAlpha (0.75f);
        setVisible (false);
    }
    void paint (juce::Graphics& g) override
    {
        const auto b = getLocalBounds().toFloat();
        const float h = std::min (b.getHeight(), b.getWidth() / kGhostHeadAspect);
        g.setColour (juce::Colours::black);
        g.fillEllipse (juce::Rectangle<float> (h * kGhostHeadAspect, h).withCentre (b.getCentre()));
    }
};
} // namespace

CPagePane::CPagePane() : noteCursor (std::make_unique<CCursorComponent>())
{
    setOpaque (false);
    addChildComponent (*noteCursor);
}
CPagePane::~CPagePane()
{
    auto& s = EditState();
    if (s.pressedPane == this)
        s.pressedPane = nullptr;
}

CScore* CPagePane::EditedScore()
{
    return Model().shownScore;
}

void CPagePane::SetPage (int index, bool isBlank)
{
    pageIndex = index;
    blank = isBlank;
    hoverPos = TScorePos {};
    hoverPos.page = index;
    repaint();
}

std::function<void (juce::Graphics&, const TShownScore&, int, juce::Rectangle<int>)>& CPagePane::PageDrawer()
{
    return ScoreViews().pageDrawer;
}

void CPagePane::paint (juce::Graphics& g)
{
    // The pane is the page plus a one-pixel frame.
    const auto page = getLocalBounds().reduced (1);
    g.setColour (juce::Colour (0xff202020));
    g.drawRect (getLocalBounds(), 1);
    paintPaper (g, page);
    if (auto* shown = ScoreViews().score)
    {
        auto& artist = Render().screen;
        auto* previous = artist.graphics;
        artist.SetGraphics (&g);
        artist.SetBackground (shown->paperBackground);
        if (auto& drawer = PageDrawer())
            drawer (g, *shown, pageIndex, page);
        artist.SetGraphics (previous);
    }
    const auto& edit = EditState();
    if (! edit.band.isEmpty() && edit.bandPage == pageIndex)
    {
        g.setColour (juce::Colour (0x301e5fd8));
        g.fillRect (edit.band);
        g.setColour (juce::Colour (0xff1e5fd8));
        g.drawRect (edit.band, 1);
    }
}

void CPagePane::paintPaper (juce::Graphics& g, juce::Rectangle<int> page)
{
    g.setColour (juce::Colours::white); // no paper textures are installed
    g.fillRect (page);
}

void CBlankPagePane::paintPaper (juce::Graphics& g, juce::Rectangle<int> page)
{
    g.setColour (juce::Colour (0xffeeeeee));
    g.fillRect (page);
}

void CPagePane::mouseEnter (const juce::MouseEvent&)
{
    static constexpr juce::MouseCursor::StandardCursorType byMode[] = {
        juce::MouseCursor::NormalCursor, juce::MouseCursor::CrosshairCursor, juce::MouseCursor::PointingHandCursor,
        juce::MouseCursor::UpDownLeftRightResizeCursor, juce::MouseCursor::DraggingHandCursor,
        juce::MouseCursor::NormalCursor
    };
    const int mode = ToolState().mode;
    setMouseCursor (mode >= 0 && mode < 6 ? byMode[mode] : juce::MouseCursor::NormalCursor);
}

void CPagePane::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    noteCursor->setVisible (false);
}

void CPagePane::mouseMove (const juce::MouseEvent& e)
{
    if (auto* mainView = ScoreViews().mainView)
        TrackRulerMarkers (e.getEventRelativeTo (mainView).getPosition());
    auto* s = EditedScore();
    if (s == nullptr || s->IsEmpty())
        return;
    TakeModifiers (e.mods);
    if (ScoreViews().playbackFollow)
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
        noteCursor->setVisible (false);
        return;
    }
    if (hitIsItem || EditState().pressInProgress)
        return;
    hoverPos = PositionAt (e.getPosition());
    PlaceNoteCursor (e.getPosition());
}

void CPagePane::PlaceNoteCursor (juce::Point<int> point)
{
    auto* s = EditedScore();
    if (s == nullptr || ToolState().mode != kModeInsert || blank)
    {
        noteCursor->setVisible (false);
        return;
    }
    const bool inside = InsideMargins (*s, pageIndex, PaneToDrawing (point));
    if (! inside || ! IsNoteTool())
    {
        noteCursor->setVisible (false);
        setMouseCursor (inside ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor);
        return;
    }
    // 90 page units high (a staff space), 250 wide on a tablature track and 60 otherwise.
    const auto* track = hoverPos.track >= 0 ? s->GetTrack (hoverPos.track) : nullptr;
    const int h = std::max (1, (int) PageToView (s, 90.0f));
    // Never narrower than the head it shows.
    const int w = std::max ((int) std::ceil ((float) h * kGhostHeadAspect),
                            (int) PageToView (s, track != nullptr && track->IsTablature() ? 250.0f : 60.0f));
    setMouseCursor (juce::MouseCursor::NoCursor);
    noteCursor->setBounds (juce::Rectangle<int> (w, h).withCentre (point));
    cursorX = point.x;
    cursorY = point.y;
    noteCursor->setVisible (true);
}

TScorePos CPagePane::PositionAt (juce::Point<int> point)
{
    TScorePos pos;
    if (auto* s = EditedScore())
    {
        pos = s->GetCurrentPos();
        pos.page = pageIndex;
        pos.item = nullptr;
        if (! s->FindPosition (PaneToDrawing (point), pos))
            pos.trkBarPtr = nullptr;
    }
    return pos;
}

CBarItem* CPagePane::FindCellItemAt (juce::Point<int> point, int& part)
{
    part = 0;
    hitHead = -1;
    hitNotePart = {};
    auto& pos = EditState().pressPos;
    auto* cell = pos.trkBarPtr;
    if (cell == nullptr || ! cell->HasBuffer())
        return nullptr;
    const auto p = PaneToDrawing (point);
    CBarItem* found = nullptr;
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
    {
        const auto h = cell->HitTestItem (*i, p);
        if (! h.met)
            continue;
        found = i;
        part = h.hit.part;
        hitHead = h.part.part == 0 ? h.part.index : -1;
        hitNotePart = h.part;
        // Notes and rests win over what lies around them.
        if (IsNoteLike (i->type))
            break;
    }
    // A mark of a rest is met even when the rest itself is not selected.
    if (found == nullptr)
        if (const auto mark = FindNoteMarkAt (*cell, p))
        {
            found = mark.item;
            hitNotePart = {0, mark.mark, 3};
        }
    return found;
}

CBar* CPagePane::MeasureHolding (CScore& s, const CBarItem& item)
{
    for (auto& bar : s.GetBars())
        if (bar.HasItemBuffer() && bar.Items().Contains (&item))
            return &bar;
    return nullptr;
}

CTrackOrderDrag::~CTrackOrderDrag() = default;

void CTrackOrderDrag::OnPress (TGesture& g)
{
    from = hitTrack;
    // The dragged staff floats over the page at its bounds.
    const auto& at = EditState().pressPos;
    auto* staff = at.staffPtr;
    if (g.pane == nullptr || staff == nullptr)
        return;
    // The staff on its system's own page.
    const auto frame = at.linePtr != nullptr ? TStaffFrame (*at.linePtr) : TStaffFrame (CPagePane::EditedScore(), nullptr, at.page);
    const auto press = ToDrawing (g.start);
    const int top = staff->GetTopY (frame, 0);
    const int bottom = staff->GetBottomY (frame, std::max (staff->GetSubStaffCount() - 1, 0));
    const int left = staff->GetLeftX (frame);
    const juce::Rectangle<int> drawn (left, top, staff->GetRightX (frame) - left, bottom - top);
    auto shown = std::make_unique<CDragStaff>();
    shown->ShowOn (*g.pane, drawn.translated (g.start.x - press.x, g.start.y - press.y).expanded (0, 4));
    floating = std::move (shown);
}

void CTrackOrderDrag::OnDrag (TGesture& g)
{
    if (auto* shown = dynamic_cast<CDragStaff*> (floating.get()))
        shown->MoveBy (g.step.y);
}

void CTrackOrderDrag::OnRelease (TGesture& g)
{
    floating.reset();
    // The pressed track goes to the place of the staff under the pointer.
    const int to = lastHit.track;
    if (score == nullptr || ! g.moved || from < 0 || to < 0 || from == to || to >= score->GetTracks().Count())
        return;
    auto step = std::make_unique<CMoveTrackTask> (from, to);
    if (! step->Begin (score, "Reorder Tracks"))
        return;
    step->SetKeepSelection (true);
    CUndoList (*score).DoTask (std::move (step));
    ForgetItemPointers();
}

bool CPagePane::PressedOnOwnHead() const
{
    const auto& edit = EditState();
    const auto* i = edit.pressBarItem;
    if (i == nullptr || hitKind != kHitItem || (i->type != ItemType::kNote && i->type != ItemType::kRawNote))
        return false;
    const auto& note = static_cast<const CRawNote&> (*i);
    return hitHead >= 0 && hitHead < note.GetHeadCount() && note.Head (hitHead).sPos == edit.pressPos.staffPos;
}

bool CPagePane::FindMeasureHit (juce::Point<int> p)
{
    auto* s = EditedScore();
    auto& edit = EditState();
    const int pressed = edit.pressPos.bar;
    if (s == nullptr || pressed < 0 || pressed >= s->GetBars().Count())
        return false;
    const auto onPage = [&] (int b)
    {
        const auto* line = s->GetBars()[b].GetLine();
        return line != nullptr && (s->IsScrollView() || line->GetPageIndex() == pageIndex);
    };
    // The pressed measure, then the earlier measures of the page and those whose items
    // reach into the pressed one, walking back, then the later measures of the page.
    std::vector<int> order { pressed };
    for (int b = pressed - 1; b >= 0; --b)
        if (onPage (b) || b + s->GetBars()[b].maxCrossBar >= pressed)
            order.push_back (b);
    for (int b = pressed + 1; b < s->GetBars().Count() && onPage (b); ++b)
        order.push_back (b);
    // An item found in a measure is what the press took.
    const auto pressItem = [&] (CBar& bar, CBarItem* item)
    {
        hitKind = kHitItem;
        hitPart = 0;
        hitHead = -1;
        edit.pressBarItem = item;
        if (auto* cell = BarHit().cell; cell != nullptr && IsNoteLike (item->type))
            if (const int mark = HitNoteMark (*cell, *item, p); mark >= 0)
                hitNotePart = {0, mark, 3}; // a mark reaching over another staff's area
        TakeMeasureHit (bar, BarHit().cell);
        edit.pressPos.item = item;
        return true;
    };
    auto* pressedLine = s->GetBars()[pressed].GetLine();
    for (const int b : order)
    {
        auto& bar = s->GetBars()[b];
        if (b < pressed && pressedLine != nullptr && bar.GetLine() != pressedLine && ! s->IsScrollView())
        {
            // An item of an earlier system (or page) carrying on into the pressed one, a
            // slur or a hairpin, answers where it is drawn here.
            TScorePos probe = edit.pressPos;
            if (auto* item = bar.FindCarriedItemAt (p, pressedLine->GetIndex(), probe))
                return pressItem (bar, item);
        }
        if (onPage (b)) // else its items are laid out on another page
        {
            if (bar.HitTest (p))
            {
                const auto& h = BarHit();
                hitKind = kHitMeasure;
                hitPart = h.index;
                // A text, a jump or the measure number is the item pressed; a staff top, a
                // loop handle or a repeat barline leaves the measure itself.
                edit.pressBarItem = h.item != nullptr && h.kind != BarHitKind::kStaffTop ? h.item : nullptr;
                TakeMeasureHit (h.bar != nullptr ? *h.bar : bar, h.cell);
                return true;
            }
            TScorePos probe = edit.pressPos;
            probe.bar = pressed;
            if (auto* item = bar.FindTrackItemAt (p, probe))
                return pressItem (bar, item);
        }
        if (b == pressed)
        {
            // The tempo marks, expressions and endings of the pressed measure and of the
            // measures of the systems around it that lie in view.
            TScorePos probe = edit.pressPos;
            if (s->FindScrollItemAt (p, ShownDrawingArea (*this), probe) != 0 && probe.barPtr != nullptr)
                return pressItem (*probe.barPtr, probe.item);
        }
    }
    BarHit().Reset();
    return false;
}

void CPagePane::TakeMeasureHit (CBar& bar, CTrkBar* cell)
{
    auto* s = EditedScore();
    auto& at = EditState().pressPos;
    // A hit in another measure makes that measure, its cell and its system the pressed ones.
    at.bar = bar.GetIndex();
    at.barPtr = &bar;
    at.linePtr = bar.GetLine();
    at.line = s->IsScrollView() || at.linePtr == nullptr ? 0 : at.linePtr->GetIndex();
    if (cell != nullptr)
    {
        at.track = cell->track;
        at.trackPtr = s->GetTrack (cell->track);
        at.staffPtr = at.linePtr != nullptr ? at.linePtr->GetStaff (cell->track) : nullptr;
    }
    at.trkBarPtr = s->GetTrkBar (std::max (at.track, 0), at.bar);
}

void CPagePane::ClassifyHit (juce::Point<int> point)
{
    auto& edit = EditState();
    if (edit.pressInProgress || edit.commandFromRelease)
        return;
    auto* s = EditedScore();
    if (s == nullptr || s->IsEmpty())
        return;
    edit.pressPos = PositionAt (point);
    edit.pressedPage = pageIndex;
    edit.pressedPane = this;
    edit.pressBarItem = nullptr;
    hitIsItem = false;
    hitKind = kHitNothing;
    const auto p = PaneToDrawing (point);
    TScorePos probe = edit.pressPos;
    if (blank)
    {
        const int k = s->FindPageItemAt (p, probe);
        hitKind = k == CScore::kHitTitleBlock ? kHitTitle
                  : k == CScore::kHitHeader   ? kHitHeader
                  : k == CScore::kHitPartTitle ? kHitInstrumentName
                  : k == CScore::kHitPageItem  ? kHitItem
                                               : kHitNothing;
        if (k == CScore::kHitPageItem)
            edit.pressBarItem = probe.item;
        edit.pressPos.hitIndex = probe.hitIndex;
    }
    else if (s->FindBaselineAt (p, probe) == CScore::kHitBaseline)
    {
        hitKind = kHitIndicator;
        edit.pressPos = probe;
    }
    else if (int groupLine = -1; (probe.hitIndex = FindGroupNameAt (*s, pageIndex, p, groupLine)) >= 0)
    {
        hitKind = kHitGroupName;
        edit.pressPos.hitIndex = probe.hitIndex;
        edit.pressPos.line = groupLine;
        edit.pressPos.track = std::clamp (s->GetGroupNames()[(size_t) probe.hitIndex].topTrack, 0, s->GetTracks().Count() - 1);
    }
    // A large meter lies over the staff's measure parts; notes and other items under it
    // stay theirs.
    else if (THollywoodHit large; FindHollywoodAt (*s, pageIndex, p, large)
                                        && [&] { int part = 0; return FindCellItemAt (point, part) == nullptr; }())
    {
        hitKind = kHitHollywood;
        edit.pressPos.bar = large.bar;
        edit.pressPos.line = large.line;
        edit.pressPos.track = large.track;
        edit.pressPos.hitIndex = large.part;
    }
    else if (const int part = s->FindStaffPartAt (p, probe); part != 0)
    {
        hitKind = part == CScore::kHitTrackName ? kHitTrackName
                  : part == CScore::kHitBracket ? kHitBracket
                  : part == CScore::kHitOssia   ? kHitOssia
                  : part == CScore::kHitStaffArea ? kHitStaffArea
                  : part == kHitStaffName          ? kHitStaff
                                                 : kHitMeasure;
        edit.pressPos = probe;
    }
    else if (int itemPart = 0; auto* found = FindCellItemAt (point, itemPart))
    {
        hitKind = kHitItem;
        hitPart = itemPart;
        edit.pressBarItem = found;
        edit.pressPos.item = found;
    }
    else if (FindMeasureHit (p))
    {
    }
    else if (const int k = s->FindPageItemAt (p, probe); k != 0)
    {
        hitKind = k == CScore::kHitTitleBlock  ? kHitTitle
                  : k == CScore::kHitHeader    ? kHitHeader
                  : k == CScore::kHitPartTitle ? kHitInstrumentName
                                               : kHitItem;
        if (k == CScore::kHitPageItem)
            edit.pressBarItem = probe.item;
        edit.pressPos.hitIndex = probe.hitIndex;
    }
    if (hitKind == kHitTrackName || hitKind == kHitGroupName || hitKind == kHitTitle || hitKind == kHitHeader
        || hitKind == kHitInstrumentName)
        hitIsItem = true;
    if (edit.pressBarItem != nullptr)
    {
        const auto& tools = ToolState();
        // In insert mode an item the tool cannot place is dragged instead (the note tool
        // places notes and rests only); so is a note pressed on one of its heads, where the
        // note tool would only double that head.
        // A mark tool marks the note or rest it is pressed on.
        // A head tool sets the head of the note it is pressed on, the tie tool ties it.
        const bool marks = (IsMarkTool() && (edit.pressBarItem->type == ItemType::kNote
                                             || edit.pressBarItem->type == ItemType::kRest))
                           || ((IsHeadTool() || IsTieTool() || IsSpannerTool() || IsLineTool() || IsNoteClickTool())
                               && edit.pressBarItem->type == ItemType::kNote);
        hitIsItem = tools.mode == kModeSelect || tools.mode == kModeZoom
                    || (tools.mode == kModeInsert && ! marks
                        && (! IsNoteTool() || PressedOnOwnHead() || ! IsNoteLike (edit.pressBarItem->type)));
    }
    setMouseCursor (hitIsItem ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}

void CPagePane::mouseDown (const juce::MouseEvent& e)
{
    // Taking the keys ends a side panel's field edit, whose change can lay the pages out
    // anew and take this pane away.
    const juce::Component::SafePointer<CPagePane> self (this);
    FocusMainView();
    if (self == nullptr)
        return;
    auto* s = EditedScore();
    if (s == nullptr || ! enabled || s->IsEmpty())
        return;
    auto& edit = EditState();
    mouseIsDown = true;
    pressedItem = nullptr;
    EndGestureInProgress();
    TakeModifiers (e.mods);
    if (auto& touch = edit.touchGesture; touch && touch (e, 0))
        return;
    const auto point = e.getPosition();
    rightButton = middleButton = false;
    if (ScoreViews().playbackFollow)
    {
        PickPosition (point);
        return;
    }
    rightButton = e.mods.isPopupMenu() && ! e.mods.isCtrlDown();
    middleButton = e.mods.isMiddleButtonDown();
    edit.clicks = std::clamp (e.getNumberOfClicks(), 1, 3);
    if (ToolState().mode != kModeErase && EditTools().dataLane >= 0)
    {
        BeginDataCurve (point);
        return;
    }
    ClassifyHit (point);
    edit.pressedPage = pageIndex;
    edit.pressedPane = this;
    const auto& tools = ToolState();
    if (edit.pressBarItem == nullptr)
    {
        edit.pressPos.page = pageIndex;
        if (tools.mode == kModeSelect && edit.alt && AnySelected (*s))
        {
            RunEditCommand (EditCommand::kQuickCopy, -1);
            return;
        }
    }
    if (edit.pressPos.track >= 0 && edit.pressPos.bar >= 0)
        s->SetCurrent (edit.pressPos.track, edit.pressPos.bar, -1);
    s->GetCurrentPos().page = pageIndex;
    // The pressed item becomes the current one, which the item commands of the menus take
    // after the release has forgotten the press; a press on no item leaves none current.
    s->GetCurrentPos().item = edit.pressBarItem;
    if (rightButton || middleButton || IsShiftExpression())
        return;
    pressedItem = edit.pressBarItem;
    auto* cell = edit.pressPos.trkBarPtr;
    if (tools.mode == kModeSelect && cell != nullptr)
        TakeClickPosition();
    if (pressedItem != nullptr && tools.mode != kModeErase)
    {
        if (edit.clicks == 2)
            return; // the double click acts at the release
        const bool selected = pressedItem->Ops().IsSelected (*pressedItem);
        if (! selected)
        {
            if (! edit.shift && ! edit.ctrl)
                s->GetSelection().DeselectAll();
            s->GetSelection().ExtendBounds (*pressedItem, -1, cell);
            if (cell != nullptr)
                s->RepaintStaffInBar (cell->track, cell->GetIndex());
        }
        else if (edit.ctrl)
        {
            pressedItem->Ops().DeselectAll (*pressedItem);
            if (cell != nullptr)
                s->RepaintStaffInBar (cell->track, cell->GetIndex());
            pressedItem = nullptr;
            return;
        }
    }
    else if (pressedItem == nullptr && ! edit.shift && ! edit.ctrl && tools.mode != kModeErase)
        s->GetSelection().DeselectAll();
    StartGesture (point);
}

void CPagePane::TakeClickPosition()
{
    auto* s = EditedScore();
    auto& edit = EditState();
    const auto& at = edit.pressPos;
    auto& c = s->GetCurrentPos();
    // The range selection runs from the anchor to the pressed clock, slot and staff row.
    c.clock = std::max (at.clock, 0);
    c.slot = std::max (at.slot, 0);
    c.staff = at.row >= 0 && at.row < 3 ? at.row : 0;
    if (auto* item = edit.pressBarItem; item != nullptr && at.trkBarPtr != nullptr && ! edit.shift)
    {
        // A click on an item anchors the next shift click at it.
        c.clock = item->Ops().GetClock (*item);
        c.slot = item->Ops().GetSlot (*item);
        s->GetSelection().SetAnchor (s->GetCurrent());
    }
}

std::unique_ptr<CDragTask> CPagePane::MakeSelectTask (juce::Point<int> point)
{
    auto* s = EditedScore();
    auto& edit = EditState();
    if (edit.clicks == 2 && (pressedItem != nullptr || hitKind == kHitMeasure))
        return nullptr; // handled at the release
    if (edit.clicks >= 2 && hitKind == kHitStaff && ToolState().mode == kModeSelect)
    {
        // A double click beside the staff selects the track's staff across the score.
        s->GetSelection().FinishClick (ClickInputOf (point, {}));
        repaint();
        return nullptr;
    }
    if (edit.clicks >= 3)
    {
        // The whole measure of the pressed track.
        if (! edit.shift)
            s->GetSelection().DeselectAll();
        if (auto* cell = edit.pressPos.trkBarPtr; cell != nullptr && cell->HasBuffer())
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (i->Ops().IsSelectable (*i) && ! i->Ops().IsSelected (*i))
                    s->GetSelection().ExtendBounds (*i, -1, cell);
        repaint();
        return nullptr;
    }
    const bool partView = s->GetFullScorePointer() != nullptr && s->GetFullScorePointer() != s;
    std::unique_ptr<CDragTask> task;
    juce::String name = "Drag";
    if (pressedItem != nullptr)
    {
        if (partView && (IsNoteLike (pressedItem->type) || pressedItem->type == ItemType::kBeam))
            return nullptr;
        if (! edit.shift && pressedItem->Ops().IsSelected (*pressedItem) && s->GetSelection().itemCount >= 2
            && ! IsNoteLike (pressedItem->type) && pressedItem->type != ItemType::kBeam)
        {
            // Every selected item moves with the pressed one.
            auto group = std::make_unique<CDragGroupTask>();
            if (! group->BeginGroup (s))
            {
                group->Rollback();
                return nullptr;
            }
            return group;
        }
        // A measure's own item (jump, ending, tempo, measure text or number) lies in the
        // measure's buffer, not in a cell.
        CBar* holder = MeasureHolding (*s, *pressedItem);
        const auto& barHit = BarHit();
        if (IsNoteLike (pressedItem->type))
        {
            const auto* track = s->GetTrack (edit.pressPos.track);
            if (track != nullptr && track->IsDrums() && pressedItem->type != ItemType::kRest && edit.drumNoteClicked)
                if (const auto& note = static_cast<const CRawNote&> (*pressedItem); note.GetHeadCount() > 0)
                    edit.drumNoteClicked (note.Head (0).pitch);
            // The stem and the marks of a note have drags of their own.
            if (pressedItem->type == ItemType::kNote && hitNotePart.kind == CNote::kAccidentalHit)
            {
                task = std::make_unique<CDragAccTask> (hitNotePart.index);
                name = "Drag Accidental";
            }
            else if (pressedItem->type == ItemType::kNote && hitNotePart.kind == 3)
            {
                task = std::make_unique<CDragMarkTask> (hitNotePart.index);
                name = "Drag Mark";
            }
            else if (pressedItem->type == ItemType::kNote && hitNotePart.part == -2)
            {
                task = std::make_unique<CDragStemTask>();
                name = "Drag Stem";
            }
            else
                task = std::make_unique<CDragNoteTask>();
        }
        else if ((hitKind == kHitMeasure && holder != nullptr && barHit.kind != BarHitKind::kText)
                 || (holder != nullptr && pressedItem->type == ItemType::kEnding && barHit.kind == BarHitKind::kEnding))
        {
            if (auto made = holder->CreateDragTask (barHit.kind))
                task.reset (made.release());
        }
        else if (pressedItem->type == ItemType::kPedal && hitPart == CPedal::kLinePart && edit.alt
                 && edit.pressPos.trkBarPtr != nullptr && edit.pressPos.trkBarPtr->Items().Contains (pressedItem))
        {
            // Alt on the pedal's line adds a change point there.
            auto pedal = std::make_unique<CDragPedalTask> (THit (true, hitPart));
            if (! pedal->BeginAddPoint (s, *edit.pressPos.trkBarPtr, *pressedItem, edit.pressPos.slot))
            {
                pedal->Rollback();
                return nullptr;
            }
            pressedItem = nullptr;
            return pedal;
        }
        else if (auto made = pressedItem->Ops().NewDragTask (*pressedItem, THit (true, hitPart)))
            task.reset (made.release());
        if (task != nullptr && ! task->BeginGesture (s, name, pressedItem, holder == nullptr))
            return nullptr;
        if (task != nullptr && holder != nullptr && ! task->TakeMeasure (*holder))
        {
            task->Rollback();
            return nullptr;
        }
        return task;
    }
    if (hitKind == kHitMeasure && BarHit().bar != nullptr)
    {
        // The measure's own drag for the part hit: a staff top changes the width.
        auto& bar = *BarHit().bar;
        auto made = bar.CreateDragTask (BarHit().kind);
        if (made == nullptr)
            return nullptr;
        std::unique_ptr<CDragTask> own (made.release());
        if (! own->BeginGesture (s, name, nullptr, false) || ! own->TakeMeasure (bar))
        {
            own->Rollback();
            return nullptr;
        }
        return own;
    }
    using L = TLaterTask;
    static constexpr TLaterTask byKind[] = { L::kNone, L::kNone, L::kNone, L::kDragBracket, L::kDragIndicator,
                                             L::kDragTrackName, L::kDragGroupName, L::kDragStaff,
                                             L::kDragOssia, L::kNone, L::kNone,
                                             L::kDragInstrumentName, L::kDragHollywood };
    if (hitKind == kHitNothing || hitKind == kHitItem)
    {
        auto band = std::make_unique<CDragSelect>();
        band->BeginGesture (s, name, nullptr, false);
        band->finishesClick = ToolState().mode == kModeSelect;
        return band;
    }
    if ((hitKind == kHitStaff || hitKind == kHitStaffArea) && ToolState().mode == kModeSelect)
    {
        // The staff's name area (or a tablature staff's tuning label) drags the staff.
        auto task = std::make_unique<CDragStaffTask>();
        if (! task->BeginStaffDrag (s, "Drag Staff", edit.pressPos.track, edit.pressPos.line))
        {
            task->Rollback();
            return nullptr;
        }
        return task;
    }
    if (hitKind == kHitTitle || hitKind == kHitHeader || hitKind == kHitInstrumentName)
    {
        // A title block, a header or footer entry or the part name moves by its offsets.
        std::unique_ptr<CDragTask> block;
        if (hitKind == kHitInstrumentName)
        {
            auto name = std::make_unique<CDragInstrumentNameTask>();
            if (name->BeginBlockDrag (s))
                block = std::move (name);
        }
        else if (const int i = edit.pressPos.hitIndex; i < 0 || i >= 4)
        {
        }
        // An empty block's placeholder opens its editor on a double click but does not move.
        else if (hitKind == kHitTitle)
        {
            auto title = std::make_unique<CDragTitleTask>();
            if (! s->GetTitleBlock (i).text.isEmpty() && title->BeginBlockDrag (s, i))
                block = std::move (title);
        }
        else
        {
            auto header = std::make_unique<CDragHeaderTask>();
            if (! s->GetHeaderItem (i).text.isEmpty() && header->BeginBlockDrag (s, i))
                block = std::move (header);
        }
        return block;
    }
    if (ToolState().mode == kModeSelect)
        if (auto layout = MakeLayoutDrag (*s, hitKind, edit.pressPos))
            return layout;
    const TLaterTask later = hitKind == kHitStaffArea ? L::kDragStaff
                             : hitKind >= 0 && hitKind < (int) std::size (byKind) ? byKind[hitKind]
                                                                                   : L::kNone;
    if (later != L::kNone && edit.laterTask)
        return edit.laterTask ({ later }, *s, nullptr);
    juce::ignoreUnused (point);
    return nullptr;
}

std::unique_ptr<CDragTask> CPagePane::MakeInsertTask (juce::Point<int> point)
{
    auto* s = EditedScore();
    auto& edit = EditState();
    if (s->GetFullScorePointer() != nullptr && s->GetFullScorePointer() != s)
        return nullptr;
    const auto& tools = ToolState();
    if (IsNoteTool())
    {
        auto task = std::make_unique<CInsertNoteTask>();
        const bool entered = task->BeginInsert (s, "Insert Note", edit.pressPos);
        if (! entered)
            task->Rollback();
        // Entering the note (or rolling it back) rebuilt the cell: rests filled in, the
        // buffer compacted. The pressed item's pointer is stale; the task holds its note.
        pressedItem = nullptr;
        ForgetItemPointers();
        return entered ? std::move (task) : nullptr;
    }
    if (tools.panelTab == 0 && tools.palette == 11 && tools.variant <= 3)
    {
        RunEditCommand (EditCommand::kMeasureTool + tools.variant, -1);
        return nullptr;
    }
    if (tools.panelTab == 0 && tools.palette == kPaletteBarLines && tools.variant >= 4 && tools.variant <= 6)
    {
        auto task = std::make_unique<CSymbolTool>();
        if (! task->BeginMeasureSymbol (s, "Insert Symbol", edit.pressPos, tools.variant))
        {
            task->Rollback();
            return nullptr;
        }
        return task;
    }
    if (tools.panelTab == 0 && tools.palette == kPaletteBarLines && CBracketTool::IsBracketTool (tools.variant))
    {
        auto task = std::make_unique<CBracketTool> (tools.variant);
        if (! task->BeginGesture (s, "Insert Bracket", nullptr, false))
            return nullptr;
        return task;
    }
    if (tools.panelTab == 0 && tools.palette == kPaletteBarLines && (tools.variant == 7 || tools.variant == 8))
    {
        // The ending tools put an ending on the pressed measure; the drag sets its end.
        auto task = std::make_unique<CDragEndingTask>();
        if (! task->BeginInsert (s, "Drag Ending", std::max (edit.pressPos.bar, 0), tools.variant == 8))
        {
            task->Rollback();
            return nullptr;
        }
        return task;
    }
    if (IsMarkTool())
    {
        int code = 0, variant = 0;
        GetInsertSymbol (code, variant);
        auto task = std::make_unique<CSymbolTool>();
        if (! task->BeginInsert (s, "Insert Symbol", edit.pressPos, code, variant, pressedItem))
        {
            task->Rollback();
            return nullptr;
        }
        return task;
    }
    if (tools.panelTab == 0 && tools.palette == kPaletteDynamics)
    {
        int tool = 0, variant = 0;
        GetInsertSymbol (tool, variant);
        auto task = std::make_unique<CInsertDynamicTask>();
        if (! task->BeginInsert (s, tool >= CInsertDynamicTask::kFirstHairpin ? "Insert Hairpin" : "Insert Dynamic",
                                 edit.pressPos, tool))
        {
            task->Rollback();
            return nullptr;
        }
        return task;
    }
    if (tools.panelTab == 0 && tools.palette == kPaletteClefs)
    {
        int tool = 0, variant = 0;
        GetInsertSymbol (tool, variant);
        auto task = std::make_unique<CClefTool>();
        if (! task->BeginInsert (s, "Insert Clef", edit.pressPos, tool))
        {
            task->Rollback();
            return nullptr;
        }
        return task;
    }
    if (tools.panelTab == 0 && tools.palette == kPaletteGraphics && CGraphicTool::IsShapeTool (tools.variant))
    {
        auto task = std::make_unique<CGraphicTool>();
        if (! task->BeginInsert (s, "Insert Graphic Item", edit.pressPos, tools.variant))
        {
            task->Rollback();
            return nullptr;
        }
        return task;
    }
    if (tools.panelTab == 0 && tools.palette == kPaletteGroups && tools.variant == kTieTool)
    {
        // The tie tool ties the note pressed on to the next one of its voice.
        if (pressedItem == nullptr || pressedItem->type != ItemType::kNote || edit.pressPos.track < 0)
            return nullptr;
        auto* cell = s->GetTrkBar (edit.pressPos.track, edit.pressPos.bar);
        if (cell == nullptr)
            return nullptr;
        s->GetSelection().DeselectAll();
        s->GetSelection().ExtendBounds (*pressedItem, -1, cell);
        RunEditCommand (cmd::TieForward, -1);
        return nullptr;
    }
    {
        // The line tools put their item at the press; a press outside a cell, or where the
        // item cannot stand, draws a band instead. Pedals over notes are the spanner
        // tool's, slurs too unless they are drawn by hand.
        std::unique_ptr<CLineTool> line;
        const bool onNote = pressedItem != nullptr && pressedItem->type == ItemType::kNote;
        juce::String name;
        if (tools.panelTab == 0 && tools.palette == kPaletteGroups)
        {
            if (Prefs().ManualSlurs && (tools.variant == 2 || tools.variant == 3))
            {
                auto slur = std::make_unique<CManualSlurTool>();
                slur->SetPressedNote (onNote ? pressedItem : nullptr);
                line = std::move (slur), name = "Insert Slur";
            }
            else if (tools.variant == 8 || tools.variant == 9)
                line = std::make_unique<COttavaTool>(), name = "Insert Ottava";
            else if (tools.variant == 14)
                line = std::make_unique<CHarpTool>(), name = "Insert Harp Pedal";
            else if (tools.variant >= 10 && tools.variant <= 12 && ! onNote)
                line = std::make_unique<CPedalTool>(), name = "Insert Pedal";
        }
        else if (tools.panelTab == 0 && tools.palette == kPaletteGuitar && CBendTool::BendKindOfTool (tools.tool) >= 0)
            line = std::make_unique<CBendTool>(), name = "Insert Guitar Bend";
        else if (tools.panelTab == 0 && tools.palette == kPaletteGuitar && (tools.tool == 25 || tools.tool == 26))
            line = std::make_unique<CBarreTool>(), name = "Insert Barre";
        if (line != nullptr)
        {
            const int tool = tools.palette == kPaletteGuitar ? tools.tool : tools.variant;
            if (InsideMargins (*s, pageIndex, PaneToDrawing (point)) && line->BeginInsert (s, name, edit.pressPos, tool))
                return line;
            line->Rollback();
            auto band = std::make_unique<CDragSelect>();
            if (! band->BeginGesture (s, "Drag", nullptr, false))
                return nullptr;
            return band;
        }
    }
    if (tools.panelTab == 0 && tools.palette == kPaletteGroups && SpannerToolCommand (tools.variant).id != 0)
    {
        // The spanner tools draw over the notes of a band or the note clicked.
        auto* note = pressedItem != nullptr && pressedItem->type == ItemType::kNote ? pressedItem : nullptr;
        auto band = std::make_unique<CSpannerTool> (SpannerToolCommand (tools.variant), note);
        if (! band->BeginGesture (s, "Drag", nullptr, false))
            return nullptr;
        return band;
    }
    if (tools.panelTab == 0 && tools.palette == kPaletteHeads)
    {
        // The head tools set the head pressed on (the nearest one of a chord) to the chosen
        // head; a press beside the notes does nothing.
        if (pressedItem == nullptr || pressedItem->type != ItemType::kNote || edit.pressPos.track < 0)
            return nullptr;
        auto* cell = s->GetTrkBar (edit.pressPos.track, edit.pressPos.bar);
        if (cell == nullptr)
            return nullptr;
        auto& note = static_cast<CRawNote&> (*pressedItem);
        int head = hitHead >= 0 && hitHead < note.GetHeadCount() ? hitHead : 0;
        for (int h = 0; h < note.GetHeadCount() && hitHead < 0; ++h)
            if (std::abs (note.Head (h).sPos - edit.pressPos.staffPos) < std::abs (note.Head (head).sPos - edit.pressPos.staffPos))
                head = h;
        s->GetSelection().DeselectAll();
        for (int h = 0; h < note.GetHeadCount(); ++h)
            note.Head (h).SetSelected (false);
        s->GetSelection().ExtendBounds (note, head, cell);
        note.Head (head).SetSelected (true);
        RunEditCommand (cmd::SetNoteHead, tools.variant);
        return nullptr;
    }
    if (tools.panelTab == 0 && tools.palette == 9 && ! IsNoteClickTool())
    {
        auto band = std::make_unique<CDragSelect>();
        band->BeginGesture (s, "Drag", nullptr, false);
        return band;
    }
    // The other insertion tools and the text, chord and lyric entry come with their edits:
    // the task is named by the tool's page and palette and the symbol it inserts.
    int symbol = 0, variant = 0;
    GetInsertSymbol (symbol, variant);
    if (edit.laterTask)
        return edit.laterTask ({ TLaterTask::kInsertTool, tools.panelTab, tools.palette, symbol, variant }, *s,
                               pressedItem);
    return nullptr;
}

void CPagePane::StartErase (juce::Point<int> point)
{
    auto* s = EditedScore();
    auto& edit = EditState();
    auto& hit = edit.hit;
    hit.Clear();
    hit.kind = hitKind;
    hit.track = edit.pressPos.track;
    hit.bar = edit.pressPos.bar;
    if (hitKind == kHitGroupName)
    {
        if (edit.laterTask)
            edit.laterTask ({ TLaterTask::kEraseGroupName }, *s, nullptr);
        return;
    }
    if (hitKind == kHitStaff && RemoveClickedStaff())
        return;
    if (hitKind == kHitBracket)
    {
        hit.index = edit.pressPos.hitIndex;
        hit.valid = true;
        RunEditCommand (EditCommand::kEraseBracket, -1);
        return;
    }
    if (hitKind == kHitMeasure && BarHit().bar != nullptr)
    {
        // What the measure's hit test met: a text goes with the item erase, an ending with
        // its own command, everything else of the measure with the measure-item erase.
        const auto& h = BarHit();
        hit.kind = h.kind;
        hit.item = h.item;
        hit.index = h.index;
        hit.bar = h.bar->GetIndex();
        hit.valid = true;
        s->SetCurrent (std::max (hit.track, 0), hit.bar, -1);
        RunEditCommand (h.kind == BarHitKind::kText       ? EditCommand::kEraseItem
                        : h.kind == BarHitKind::kEnding ? EditCommand::kEraseEnding
                                                          : EditCommand::kEraseBarItem,
                        -1);
        return;
    }
    if (pressedItem != nullptr)
    {
        if (pressedItem->type == ItemType::kMultiRest)
            return;
        hit.item = pressedItem;
        // Of a note or rest only a pressed mark goes, of a chord only the pressed head;
        // otherwise the whole of it.
        const bool mark = IsNoteLike (pressedItem->type) && hitNotePart.kind == 3;
        const bool head = ! mark && pressedItem->type == ItemType::kNote && hitHead >= 0
                          && hitHead < static_cast<CRawNote&> (*pressedItem).GetHeadCount()
                          && static_cast<CRawNote&> (*pressedItem).GetHeadCount() > 1;
        hit.index = mark ? hitNotePart.index : head ? hitHead : IsNoteLike (pressedItem->type) ? -0x7fff : hitPart;
        hit.part = mark ? 3 : 0;
        hit.valid = true;
        const bool measureItem = IsJump (pressedItem->type);
        if (measureItem)
        {
            hit.kind = pressedItem->type == ItemType::kEnding ? 4 : 2;
            RunEditCommand (pressedItem->type == ItemType::kEnding ? EditCommand::kEraseEnding
                                                                   : EditCommand::kEraseBarItem,
                            -1);
        }
        else
            RunEditCommand (EditCommand::kEraseItem, -1);
        return;
    }
    if (hitKind == kHitMeasure)
    {
        hit.valid = true;
        RunEditCommand (EditCommand::kEraseBarItem, -1);
        return;
    }
    // Near a measure edge the barline breaks; elsewhere an erase band clears.
    auto* bar = edit.pressPos.barPtr;
    const auto p = PaneToDrawing (point);
    if (bar != nullptr)
    {
        const int left = GetBarLeftX (*bar), right = GetBarRightX (*bar);
        if (std::abs (p.x - left) <= 3 || std::abs (p.x - right) <= 3)
        {
            hit.valid = true;
            RunEditCommand (EditCommand::kBreakBarline, -1);
            return;
        }
    }
    auto band = std::make_unique<CDragSelect>();
    band->BeginGesture (s, "Erase", nullptr, false);
    band->releaseCommand = EditCommand::kClear;
    band->SetPane (this);
    band->MouseDown (point, nullptr);
    edit.gestureTask = band.release();
    edit.pressInProgress = true;
}

bool CPagePane::RemoveClickedStaff()
{
    auto* s = EditedScore();
    const auto& at = EditState().pressPos;
    if (s == nullptr || (s->GetFullScorePointer() != nullptr && s->GetFullScorePointer() != s) || at.track < 0 || at.track >= s->GetTracks().Count())
        return false;
    auto& track = s->GetTracks()[at.track];
    if (track.GetNumStaves() != 2)
        return false;
    const int removed = std::clamp (at.row, 0, 1);
    auto task = std::make_unique<CScoreTask>();
    if (! task->Begin (s, "Remove Staff"))
        return false;
    try
    {
        if (! task->SaveTracks() || ! task->SaveAll() || ! task->SaveCells (at.track, 0, at.track, s->GetBars().Count() - 1))
            ThrowTaskMemoryError();
        // The staff that stays keeps its clef.
        int keptClef = track.GetClef();
        if (auto* line = at.linePtr != nullptr ? at.linePtr : s->GetLine (std::max (at.line, 0)))
            if (auto* staff = line->GetStaff (at.track))
                keptClef = staff->GetClef (1 - removed);
        for (int b = 0; b < s->GetBars().Count(); ++b)
        {
            auto* cell = s->GetTrkBar (at.track, b);
            if (cell == nullptr || ! cell->HasBuffer())
                continue;
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (i->GetStaff() == removed)
                    i->MarkDeleted();
                else if (i->GetStaff() > removed)
                    i->SetStaff (i->GetStaff() - 1);
            cell->Compact();
        }
        // A transposing clef stays; otherwise it follows the clef kept.
        const int transposed = track.transposeClef == track.GetClef() ? keptClef : track.transposeClef;
        track.SetTrackType (0, keptClef, transposed, true);
        s->Relayout();
        task->SetRepaintAll();
        task->SetChanged();
        task->Refresh();
    }
    catch (...)
    {
        task->Rollback();
        if (auto& report = EditState().reportMemoryError)
            report();
        return true;
    }
    CUndoList (*s).AddTask (std::move (task));
    ForgetItemPointers();
    pressedItem = nullptr;
    return true;
}

bool CPagePane::ChooseBendAmount (juce::Point<int> point)
{
    auto* s = EditedScore();
    auto& edit = EditState();
    auto* bend = edit.pressBarItem != nullptr && edit.pressBarItem->type == ItemType::kBend ? edit.pressBarItem : nullptr;
    if (bend == nullptr && pressedItem != nullptr && pressedItem->type == ItemType::kBend)
        bend = pressedItem;
    const int part = hitPart;
    if (s == nullptr || bend == nullptr || static_cast<CBend*> (bend)->PartAmount (part) == nullptr)
        return false;
    const int t = std::max (edit.pressPos.track, 0), b = std::max (edit.pressPos.bar, 0);
    const int current = static_cast<CBend*> (bend)->GetPartAmount (part);
    const int chosen = RunPopupMenu (CBend::MakeAmountMenu (current), localPointToGlobal (point));
    if (chosen < 1 || chosen > CBend::kAmountCount)
        return true;
    auto task = std::make_unique<CScoreTask>();
    if (! task->Begin (s, "Set Bend Amount") || ! task->SaveCells (t, b, t, b))
    {
        task->Rollback();
        return true;
    }
    // A downward bend stays downward.
    const int value = (current < 0 ? -1 : 1) * (chosen - 1);
    if (s->GetTrkBar (t, b) != nullptr)
        static_cast<CBend*> (bend)->SetPartAmount (part, part, value);
    task->SetChanged();
    task->Refresh();
    CUndoList (*s).AddTask (std::move (task));
    ForgetItemPointers();
    pressedItem = nullptr;
    repaint();
    return true;
}

void CPagePane::ZoomAtRelease (juce::Rectangle<int> band, bool ctrl)
{
    auto* s = EditedScore();
    auto& views = ScoreViews();
    if (s == nullptr)
        return;
    s->GetSelection().DeselectAll();
    if (ctrl)
    {
        if (views.setZoom)
            views.setZoom (100);
        return;
    }
    if (views.zoomToRect)
        views.zoomToRect (views.scoreView != nullptr ? views.scoreView->getLocalArea (this, band) : band);
}

void CPagePane::StartGesture (juce::Point<int> point)
{
    auto* s = EditedScore();
    auto& edit = EditState();
    auto& tools = ToolState();
    const int savedMode = tools.mode;
    if (tools.mode != kModeErase && hitIsItem)
        tools.mode = kModeSelect;
    // A press that takes a text shows its kind on the text page.
    if (hitIsItem && pressedItem != nullptr)
        if (const int kind = TextKindOf (*pressedItem); kind >= 0)
        {
            EditTools().textKind = kind;
            if (auto& show = edit.showTextKind)
                show (kind);
        }
    try
    {
        std::unique_ptr<CDragTask> task;
        switch (tools.mode)
        {
            case kModeSelect:
            case kModeZoom: task = MakeSelectTask (point); break;
            case kModeInsert: task = MakeInsertTask (point); break;
            case kModeErase:
                tools.mode = savedMode;
                StartErase (point);
                return;
            case kModeScale:
                task = std::make_unique<CDragScaleTask>();
                if (! task->BeginGesture (s, "Scale Items", nullptr, false))
                    task.reset();
                break;
            case kModeHand:
                // The staff itself and the band left of it both drag the track to the
                // staff it is dropped on.
                if (const THandTask what = HandTaskAt (point); what != THandTask::kNone)
                {
                    if (s->GetFullScorePointer() == nullptr || s->GetFullScorePointer() == s)
                    {
                        task = std::make_unique<CTrackOrderDrag>();
                        if (! task->BeginGesture (s, "Reorder Tracks", nullptr, false))
                            task.reset();
                    }
                }
                break;
            default: break;
        }
        if (task != nullptr)
        {
            task->SetPane (this);
            s->GetCurrentPos().page = pageIndex;
            task->MouseDown (point, pressedItem);
            edit.gestureTask = task.release();
        }
        edit.pressInProgress = true;
    }
    catch (...)
    {
        // A failed start puts back what the task changed; the press makes nothing.
        if (auto* running = edit.gestureTask)
        {
            edit.gestureTask = nullptr;
            running->Rollback();
            delete running;
        }
        if (std::current_exception() != nullptr)
            if (auto& report = edit.reportMemoryError)
                report();
        ForgetItemPointers();
        pressedItem = nullptr;
    }
    tools.mode = savedMode;
    repaint();
}

void CPagePane::mouseDrag (const juce::MouseEvent& e)
{
    auto* s = EditedScore();
    auto& edit = EditState();
    if (auto& touch = edit.touchGesture; s != nullptr && touch && touch (e, 1))
        return;
    mouseMove (e);
    if (s == nullptr || e.mods.isPopupMenu())
        return;
    if (edit.curve.active)
    {
        AddCurvePoint (e.getPosition());
        beginDragAutoRepeat (100);
        return;
    }
    if (IsShiftExpression() && edit.gestureTask == nullptr)
        return;
    if (auto* task = edit.gestureTask)
    {
        try
        {
            task->MouseDrag (e.getPosition());
            RepaintStep (*task);
        }
        catch (...)
        {
            edit.gestureTask = nullptr;
            task->Rollback();
            delete task;
            ForgetItemPointers();
            if (auto& report = edit.reportMemoryError)
                report();
        }
    }
    beginDragAutoRepeat (100);
}

void CPagePane::RepaintStep (const CDragTask& task)
{
    // What a drag step changed shows while the pointer moves: the task's areas of this
    // page (drawing units inside the pane's frame), or the whole pane.
    if (! task.IsChanged())
        return;
    const auto& areas = task.GetRepaintAreas();
    if (task.RepaintsWholeView() || areas.empty())
    {
        if (auto* view = ScoreViews().scoreView)
            view->repaint();
        repaint();
        return;
    }
    for (const auto& a : areas)
        if (a.page == pageIndex)
            repaint (a.area.translated (1, 1).getIntersection (getLocalBounds()));
}

void CPagePane::FinishGesture (juce::Point<int> point)
{
    auto& edit = EditState();
    auto* s = EditedScore();
    int releaseCommand = 0, releaseParam = -1;
    if (auto* raw = edit.gestureTask)
    {
        edit.gestureTask = nullptr;
        std::unique_ptr<CDragTask> task (raw);
        try
        {
            task->MouseUp (point);
        }
        catch (...)
        {
            task->Rollback();
            task.reset();
            if (auto& report = edit.reportMemoryError)
                report();
        }
        if (task != nullptr)
        {
            if (auto* band = dynamic_cast<CDragSelect*> (task.get()))
            {
                releaseCommand = band->releaseCommand;
                releaseParam = band->releaseParam;
            }
            if (task->IsOk() && task->IsUndoable() && task->IsChanged() && s != nullptr)
                CUndoList (s->GetFullScorePointer() != nullptr ? *s->GetFullScorePointer() : *s).AddTask (std::move (task));
            else
                task.reset();
        }
    }
    ForgetItemPointers();
    pressedItem = nullptr;
    auto* full = s != nullptr && s->GetFullScorePointer() != nullptr ? s->GetFullScorePointer() : s;
    if (releaseCommand == EditCommand::kScaleItem || (releaseCommand != 0 && full != nullptr && AnySelected (*full)))
    {
        edit.commandFromRelease = true;
        RunEditCommand (releaseCommand, releaseParam);
        edit.commandFromRelease = false;
    }
}

void CPagePane::mouseUp (const juce::MouseEvent& e)
{
    auto* s = EditedScore();
    if (s == nullptr || ! enabled || s->IsEmpty())
        return;
    auto& edit = EditState();
    if (auto& touch = edit.touchGesture; touch && touch (e, 2))
    {
        mouseIsDown = false;
        return;
    }
    const auto point = e.getPosition();
    edit.pressInProgress = false;
    if (edit.curve.active)
    {
        mouseIsDown = false;
        FinishDataCurve();
        return;
    }
    if (ScoreViews().playbackFollow)
    {
        mouseIsDown = false;
        return;
    }
    if (IsShiftExpression() && edit.gestureTask == nullptr && mouseIsDown && ! rightButton && ! middleButton)
    {
        mouseIsDown = false;
        PlaceNewExpression (point);
        return;
    }
    if (copyOnRelease)
    {
        copyOnRelease = false;
        RunEditCommand (EditCommand::kCopy, -1);
        EndGestureInProgress();
        s->GetCurrentPos() = PositionAt (point);
        s->GetCurrentPos().slot = s->GetCurrentPos().clock = 0;
        RunEditCommand (EditCommand::kPaste, -1);
        edit.band = {};
        repaint();
        return;
    }
    if (edit.clicks == 2 && (hitKind == kHitTitle || hitKind == kHitHeader) && ! rightButton && ! middleButton
        && edit.editPageText)
    {
        mouseIsDown = false;
        edit.editPageText (*s, hitKind == kHitTitle ? 0 : 1, edit.pressPos.hitIndex,
                           juce::Rectangle<int> (point.x, point.y, 10, 10) + getScreenPosition());
        return;
    }
    if (edit.clicks == 2 && (pressedItem != nullptr || (hitKind == kHitMeasure && BarHit().bar != nullptr))
        && ! rightButton && ! middleButton && ToolState().mode != kModeErase)
    {
        s->GetSelection().DeselectAll();
        // What the measure's hit test met opens through the measure: its item's editor,
        // the jump and repeat editor or the hit point's.
        if (! EditItem (point, pressedItem) && hitKind == kHitMeasure && BarHit().bar != nullptr)
            BarHit().bar->Edit (PaneToDrawing (point));
        mouseIsDown = false;
        pressedItem = nullptr;
        return;
    }
    if (rightButton)
    {
        rightButton = false;
        mouseIsDown = false;
        if (! ChooseBendAmount (point))
            ShowContextMenu (point);
        return;
    }
    if (middleButton)
    {
        middleButton = false;
        mouseIsDown = false;
        RunEditCommand (EditCommand::kCopy, -1);
        s->GetCurrentPos() = PositionAt (point);
        RunEditCommand (EditCommand::kPaste, -1);
        return;
    }
    const auto band = edit.band;
    if (mouseIsDown && IsPageImageTool() && edit.gestureTask != nullptr)
    {
        mouseIsDown = false;
        ExportPageImage (point);
        edit.band = {};
        repaint();
        return;
    }
    if (mouseIsDown)
    {
        mouseIsDown = false;
        noteCursor->setVisible (false);
        edit.releaseAsked = false;
        FinishGesture (point);
        // After a question the pointer is elsewhere: the ghost waits for the next move.
        if (ToolState().mode == kModeZoom)
            ZoomAtRelease (band, e.mods.isCtrlDown() || e.mods.isCommandDown());
        else if (ToolState().mode == kModeInsert && ! edit.releaseAsked)
            PlaceNoteCursor (point);
        edit.releaseAsked = false;
    }
    edit.band = {};
    repaint();
}

CPagePane::THandTask CPagePane::HandTaskAt (juce::Point<int> point)
{
    auto& edit = EditState();
    const auto& at = edit.pressPos;
    auto* staff = at.staffPtr;
    if (staff == nullptr || at.track < 0)
        return THandTask::kNone;
    // The staff on its system's own page.
    const auto frame = at.linePtr != nullptr ? TStaffFrame (*at.linePtr) : TStaffFrame (CPagePane::EditedScore(), nullptr, at.page);
    const auto p = PaneToDrawing (point);
    bool beside = false;
    for (int sub = 0; sub < staff->GetSubStaffCount(); ++sub)
        beside = beside || (p.y >= staff->GetTopY (frame, sub) && p.y <= staff->GetBottomY (frame, sub));
    if (! beside)
        return THandTask::kNone;
    const int left = staff->GetLeftX (frame);
    if (p.x >= left && p.x <= staff->GetRightX (frame))
    {
        // On the staff itself: the staff drag of the select mode.
        hitKind = kHitStaff;
        hitIsItem = true;
        edit.shift = false;
        return THandTask::kStaff;
    }
    // The band of 100 pixels left of the staff reorders the tracks.
    if (p.x < left && p.x >= left - 100)
        return THandTask::kMoveTrack;
    return THandTask::kNone;
}

void CPagePane::PickPosition (juce::Point<int> point)
{
    auto* s = EditedScore();
    auto& edit = EditState();
    edit.pressedPage = pageIndex;
    edit.pressedPane = this;
    edit.pressPos = PositionAt (point);
    const auto& at = edit.pressPos;
    if (s == nullptr || at.trkBarPtr == nullptr || at.track < 0 || at.bar < 0)
        return;
    if (auto& move = edit.moveCursorTo)
        move (*s, at.track, at.bar, at.row);
    else
    {
        s->SetCurrent (at.track, at.bar, -1);
        s->GetCurrentPos().row = at.row;
        s->GetCurrentPos().page = pageIndex;
    }
}

void CPagePane::BeginDataCurve (juce::Point<int> point)
{
    auto& edit = EditState();
    auto& curve = edit.curve;
    curve = TDataCurve {};
    edit.pressedPage = pageIndex;
    edit.pressedPane = this;
    edit.pressPos = PositionAt (point);
    const auto& at = edit.pressPos;
    if (at.trkBarPtr == nullptr || at.staffPtr == nullptr || at.track < 0)
        return;
    const TStaffFrame frame (EditedScore(), at.linePtr, pageIndex);
    const int row = std::clamp (at.row, 0, std::max (at.staffPtr->GetSubStaffCount() - 1, 0));
    curve.top = at.staffPtr->GetTopY (frame, row);
    curve.bottom = std::max (at.staffPtr->GetBottomY (frame, row), curve.top + 1);
    curve.page = pageIndex;
    curve.track = at.track;
    curve.active = true;
    AddCurvePoint (point);
}

void CPagePane::AddCurvePoint (juce::Point<int> point)
{
    auto& curve = EditState().curve;
    auto p = PaneToDrawing (point);
    p.y = std::clamp (p.y, curve.top, curve.bottom);
    curve.points.push_back (p);
}

void CPagePane::FinishDataCurve()
{
    auto& edit = EditState();
    auto curve = std::move (edit.curve);
    edit.curve = TDataCurve {};
    auto* s = EditedScore();
    if (s == nullptr || ! curve.active)
        return;
    // The grid is the current note value.
    const int grid = CRawHead::IndexClocks (ToolState().noteValue % 9);
    if (InsertDataCurve (*s, curve, EditTools().dataLane, grid))
        repaint();
}

void CPagePane::PlaceNewExpression (juce::Point<int> point)
{
    auto* s = EditedScore();
    const auto& at = EditState().pressPos;
    auto& place = EditState().newExpression;
    if (s == nullptr || at.trkBarPtr == nullptr || at.staffPtr == nullptr || ! place)
        return;
    const TStaffFrame frame (s, at.linePtr, pageIndex);
    const bool above = PaneToDrawing (point).y < at.staffPtr->GetTopY (frame, std::clamp (at.row, 0, 2));
    place (*s, at, above);
}

void CPagePane::ExportPageImage (juce::Point<int> point)
{
    auto& edit = EditState();
    std::unique_ptr<CDragTask> task (edit.gestureTask);
    edit.gestureTask = nullptr;
    const auto start = task->Gesture().start;
    task.reset();
    ForgetItemPointers();
    pressedItem = nullptr;
    const auto band = juce::Rectangle<int>::leftTopRightBottom (std::min (start.x, point.x), std::min (start.y, point.y),
                                                                 std::max (start.x, point.x), std::max (start.y, point.y));
    // A band narrower or lower than 4 pixels exports the whole page.
    juce::Rectangle<int> area;
    if (band.getWidth() >= 4 && band.getHeight() >= 4)
        area = band.translated (-1, -1); // the page lies inside a one-pixel frame
    auto* s = EditedScore();
    if (auto& save = edit.savePageImage; save && s != nullptr)
        save (*s, pageIndex, area);
}

bool CPagePane::EditItem (juce::Point<int>, CBarItem* i)
{
    auto* s = EditedScore();
    if (s == nullptr || i == nullptr)
        return false;
    // A mark of a note or rest opens its playback dialog, the rest of the item its own editor.
    if (auto& mark = EditState().editNoteMark; mark && hitNotePart.kind == 3 && IsNoteLike (i->type))
        return mark (*s, *i, hitNotePart.index);
    auto& open = EditState().openItemEditor;
    return open && open (*s, *i);
}

void CPagePane::ShowContextMenu (juce::Point<int> point)
{
    auto* s = EditedScore();
    if (s == nullptr)
        return;
    auto& edit = EditState();
    const auto screen = localPointToGlobal (point);
    if (hitKind == kHitGroupName)
    {
        if (edit.groupNameMenu)
            edit.groupNameMenu (*s, edit.pressPos.track, screen);
        return;
    }
    if (edit.pressBarItem != nullptr && edit.symbolMenu)
    {
        edit.symbolMenu (*s, *edit.pressBarItem, screen);
        return;
    }
    juce::PopupMenu menu;
    if (hitKind == kHitTrackName)
    {
        menu.addItem (cmd::InsertTrack, "Insert Track");
        menu.addItem (cmd::DeleteTrack, "Delete Track");
    }
    else
    {
        menu.addItem (EditCommand::kCut, "Cut");
        menu.addItem (EditCommand::kCopy, "Copy");
        menu.addItem (EditCommand::kPaste, "Paste");
        menu.addItem (EditCommand::kClear, "Clear");
        menu.addSeparator();
        menu.addItem (cmd::InsertMeasure, "Insert Measure");
        menu.addItem (cmd::DeleteMeasure, "Delete Measure");
        // The bar line nearest the press takes the chosen kind.
        if (edit.pressPos.bar >= 0 && edit.pressPos.bar < s->GetBars().Count())
        {
            juce::PopupMenu barlines;
            for (const auto& kind : CBarlineTask::MenuKinds())
                barlines.addItem (kind.command, kind.name);
            menu.addSubMenu ("Bar Line", barlines);
        }
    }
    const int chosen = RunPopupMenu (menu, screen);
    if (chosen == cmd::DeleteTrack)
        RunEditCommand (chosen, std::max (edit.pressPos.track, 0));
    else if (chosen != 0)
        RunEditCommand (chosen, -1);
}

bool CPagePane::isInterestedInFileDrag (const juce::StringArray& files)
{
    return ! files.isEmpty();
}

void CPagePane::filesDropped (const juce::StringArray& files, int x, int y)
{
    auto& open = EditState().openDroppedFile;
    auto& intoTrack = EditState().dropMidiIntoTrack;
    for (const auto& f : files)
    {
        // A dropped path names a file; nothing of it reaches a shell.
        const juce::File file (f);
        if (! file.existsAsFile())
            continue;
        // A MIDI file dropped on a page goes into the track under the drop point, or
        // nowhere when that track cannot take it; it never opens as a score of its own.
        if (file.hasFileExtension ("mid"))
        {
            if (intoTrack)
                intoTrack (file, PositionAt ({ x, y }));
            continue;
        }
        if (open)
            open (file);
    }
}

bool CPagePane::isInterestedInDragSource (const SourceDetails& details)
{
    return PanelDropNames().contains (details.description.toString());
}

void CPagePane::itemDropped (const SourceDetails& details)
{
    auto& drop = EditState().panelDrop;
    const auto name = details.description.toString();
    // A file dragged from the browser's tree drops as a file dragged in from outside.
    if (name == "FileTree")
    {
        if (auto* tree = dynamic_cast<juce::FileTreeComponent*> (details.sourceComponent.get()))
            if (const auto file = tree->getSelectedFile(); file.existsAsFile())
            {
                const auto at = details.localPosition.toInt();
                filesDropped ({ file.getFullPathName() }, at.x, at.y);
            }
        return;
    }
    if (! drop || ! PanelDropNames().contains (name))
        return;
    drop (name, PositionAt (details.localPosition.toInt()));
}
} // namespace kantorel
