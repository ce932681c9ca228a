#pragma once
#include "util/Xml.h"
// The overridable operations of every item record, in table order. Each entry is
// OP(result, name, (further parameters), (arguments)) for operations that may change the
// record and OPC(...) for those that only read it; ItemOps.h turns the list into the
// handler interface and into the template that calls the most derived struct's method.
// The base behaviour of each lives in CScoreItem (ScoreItem.h) and CBarItem (BarItem.h).

#define KANTOREL_ITEM_OPERATIONS(OP, OPC)                                                                              \
    /* record base */                                                                                                  \
    OP (void, Clear, (), ())                                                                                           \
    OP (void, FreeData, (), ())                                                                                        \
    OP (void, Draw, (, CArtist & a, const CItemContext& ctx), (a, ctx))                                                \
    OP (void, DrawAll, (, CArtist & a, const CItemContext& ctx), (a, ctx))                                             \
    OP (void, DrawEnclosure, (, CArtist & a, TPoint tl, TPoint br, const TEnclosure& e, const CItemContext& ctx),      \
        (a, tl, br, e, ctx))                                                                                           \
    OP (void, Select, (, int part), (part))                                                                            \
    OP (void, SelectAll, (), ())                                                                                       \
    OP (void, Deselect, (, int part), (part))                                                                          \
    OP (void, DeselectAll, (), ())                                                                                     \
    OP (void, Edit, (, const CItemContext& ctx), (ctx))                                                                \
    OP (void, SetDrawColour, (, CArtist & a, bool selected, int part), (a, selected, part))                            \
    OP (void, ResetDrawColour, (, CArtist & a), (a))                                                                   \
    OP (void, SetSelected, (, bool on), (on))                                                                          \
    OP (void, SetClock, (, int clock), (clock))                                                                        \
    OPC (bool, IsSelected, (), ())                                                                                     \
    OPC (bool, IsDeleted, (), ())                                                                                      \
    OPC (bool, CopyTo, (, void* destination), (destination))                                                           \
    OPC (CScoreItem*, Clone, (), ())                                                                                   \
    OPC (THit, HitTest, (, TPoint p, const CItemContext& ctx), (p, ctx))                                               \
    OPC (void, GetBounds, (, TRect & out, const CItemContext& ctx), (out, ctx))                                        \
    OPC (void, GetPartBounds, (, TRect & out, int part, const CItemContext& ctx), (out, part, ctx))                    \
    OPC (bool, IntersectsRect, (, const TRect& r, const CItemContext& ctx), (r, ctx))                                  \
    OPC (int, GetOutline, (, TPoint * points, const CItemContext& ctx), (points, ctx))                                 \
    OPC (bool, OverlapsRect, (, const TRect& r, const CItemContext& ctx), (r, ctx))                                    \
    OPC (void, Invalidate, (, const CItemContext& ctx), (ctx))                                                         \
    OP (void, InvalidateLinked, (), ())                                                                                \
    OPC (int, ComputeSize, (), ())                                                                                     \
    OPC (int, GetSubtype, (), ())                                                                                      \
    OP (void, GrowSize, (, int delta), (delta))                                                                        \
    OPC (int64_t, GetDataSize, (), ())                                                                                 \
    OPC (juce::String, GetTypeName, (), ())                                                                            \
    OPC (int, GetClock, (), ())                                                                                        \
    OPC (int, GetPlayClock, (), ())                                                                                    \
    OPC (int, GetSlot, (), ())                                                                                         \
    OPC (int, GetPartCount, (), ())                                                                                    \
    OPC (int, GetColour, (), ())                                                                                       \
    OPC (bool, HasSelection, (), ())                                                                                   \
    OPC (int, GetOffsetX, (), ())                                                                                      \
    OPC (int, GetOffsetY, (), ())                                                                                      \
    OPC (int, GetBarSpan, (, const CItemContext& ctx), (ctx))                                                          \
    OPC (int, GetEndSlot, (), ())                                                                                      \
    OPC (int, GetEndOffsetX, (), ())                                                                                   \
    OP (void, SetOffsetX, (, int v), (v))                                                                              \
    OP (void, SetOffsetY, (, int v), (v))                                                                              \
    OP (void, SetBarSpan, (, int v), (v))                                                                              \
    OP (void, SetEndSlot, (, int v), (v))                                                                              \
    OP (void, SetExtra, (, int v), (v))                                                                                \
    OP (void, SetEndVoice, (, int v), (v))                                                                             \
    OPC (int, GetExtra, (), ())                                                                                        \
    OP (void, SetColour, (, int v), (v))                                                                               \
    OPC (TStaffVoice, GetStaffVoice, (), ())                                                                           \
    OPC (int, GetStaffVoiceIndex, (), ())                                                                              \
    OP (void, SetSubtype, (, int v), (v))                                                                              \
    OP (TDragTaskPtr, NewDragTask, (, const THit& hit), (hit))                                                         \
    OP (void, BeginDrag, (, TDragContext & c), (c))                                                                    \
    OP (void, Drag, (, TDragContext & c, const CItemContext& ctx), (c, ctx))                                           \
    OP (void, DropAt, (, TDragContext & c, const CItemContext& ctx), (c, ctx))                                         \
    OP (void, Nudge, (, int dx, int dy, const CItemContext& ctx), (dx, dy, ctx))                                       \
    OP (void, ApplySettings, (, const TSettingsRecord& s), (s))                                                        \
    OPC (bool, CanAlign, (, const CItemContext& ctx), (ctx))                                                           \
    OP (void, ReadLegacyHead, (, CChunkReader & r), (r))                                                               \
    OP (void, ReadLegacyBody, (, CChunkReader & r), (r))                                                               \
    OP (void, ReadLegacy, (, CChunkReader & r), (r))                                                                   \
    OP (void, UpgradeLegacy, (), ())                                                                                   \
    OP (void, UpgradeLegacyData, (, int fileVersion), (fileVersion))                                                   \
    OPC (void, WriteXml, (, XmlOut & e), (e))                                                                          \
    OP (void, ReadXml, (, const XmlNode& e), (e))                                                                      \
    OP (void, RemapFonts, (, const TFontStorage& f), (f))                                                              \
    OPC (bool, SendsController, (, int n), (n))                                                                        \
    OPC (bool, IsFree, (), ())                                                                                         \
    OPC (bool, CanTranspose, (), ())                                                                                   \
    OPC (bool, IsTextKind1, (), ())                                                                                    \
    OPC (bool, IsTextKind2, (), ())                                                                                    \
    OPC (bool, CanCopy, (), ())                                                                                        \
    OPC (bool, CanDelete, (, const CItemContext& ctx), (ctx))                                                          \
    OPC (bool, IsAlive, (), ())                                                                                        \
    OPC (bool, IsSameKind, (, const CScoreItem& other), (other))                                                       \
    OPC (bool, IsLineItem, (), ())                                                                                     \
    OPC (bool, HasEndPoint, (), ())                                                                                    \
    OPC (bool, UsesReference, (, int n), (n))                                                                          \
    OPC (bool, HasReference, (), ())                                                                                   \
    OPC (int, GetReference, (), ())                                                                                    \
    OP (void, SetReference, (, int v), (v))                                                                            \
    OP (int, DrawGlyphScaled, (, CArtist & a, const TGlyphRecord& g, const CItemContext& ctx), (a, g, ctx))            \
    OPC (float, ScaleSize, (, float v, const CItemContext& ctx), (v, ctx))                                             \
    OPC (float, UnscaleSize, (, float v, const CItemContext& ctx), (v, ctx))                                           \
    OPC (int, ToPixels, (, float v, const CItemContext& ctx), (v, ctx))                                                \
    OPC (int, FromPixels, (, int n, const CItemContext& ctx), (n, ctx))                                                \
    OPC (float, ToPixelsF, (, float v, const CItemContext& ctx), (v, ctx))                                             \
    OPC (bool, IsTextBlock, (), ())                                                                                    \
    OP (void, SetTextFont, (, int v), (v))                                                                             \
    OP (void, SetTextStyle, (, int v), (v))                                                                            \
    OP (void, SetTextSize, (, int v), (v))                                                                             \
    OP (void, SetTextAlign, (, int v), (v))                                                                            \
    OP (void, SetTextFlags, (, int v), (v))                                                                            \
    OPC (int, GetTextFont, (), ())                                                                                     \
    /* bar item */                                                                                                     \
    OP (void, InitDefaults, (), ())                                                                                    \
    OPC (bool, IsMuted, (), ())                                                                                        \
    OP (void, SetMuted, (, bool on), (on))                                                                             \
    OPC (int, GetVoice, (), ())                                                                                        \
    OP (void, SetVoice, (, int v), (v))                                                                                \
    OPC (int, GetStaff, (), ())                                                                                        \
    OP (void, SetStaff, (, int v), (v))                                                                                \
    OP (void, SetSlot, (, int v), (v))                                                                                 \
    OP (void, SetSlotRaw, (, int v), (v))                                                                              \
    OPC (bool, IsInStaffVoice, (, TStaffVoice sv), (sv))                                                               \
    OPC (int, GetStartClock, (), ())                                                                                   \
    OPC (int, GetEndClock, (), ())                                                                                     \
    OPC (int, GetEndBar, (, int& bar, int& end, const CItemContext& ctx), (bar, end, ctx))                             \
    OPC (bool, IsInBar, (), ())                                                                                        \
    OP (void, InitItem, (, int voice, int clock, int slot), (voice, clock, slot))                                      \
    OP (void, InitAtCursor, (, const TScorePos& p), (p))                                                               \
    OPC (void, SelectStaffContext, (), ())                                                                             \
    OP (void, DrawSegment, (, CArtist & a, bool selected, const CItemContext& ctx), (a, selected, ctx))                \
    OP (void, DrawParentheses, (, CArtist & a, int x1, int x2, int y, float size, bool large),                         \
        (a, x1, x2, y, size, large))                                                                                   \
    OP (void, Delete, (, const CItemContext& ctx), (ctx))                                                              \
    OP (void, MarkDeleted, (, const CItemContext& ctx), (ctx))                                                         \
    OPC (THit, HitBounds, (, TPoint p, const CItemContext& ctx), (p, ctx))                                             \
    OP (void, SetPartSelected, (, int part, bool on), (part, on))                                                      \
    OPC (bool, IsPartSelected, (, int part), (part))                                                                   \
    OPC (bool, IsCrossStaff, (), ())                                                                                   \
    OPC (bool, IsVisible, (, const CItemContext& ctx), (ctx))                                                          \
    OP (CBarItem*, MoveToCell, (, TScorePos & p, const CItemContext& ctx), (p, ctx))                                   \
    OP (bool, MoveTo, (, TScorePos & source, TScorePos & target, const CItemContext& ctx), (source, target, ctx))      \
    OP (void, MoveOffsetBy, (, int dx, int dy), (dx, dy))                                                              \
    OP (void, MoveTextBy, (, int dx, int dy), (dx, dy))                                                                \
    OP (void, SetCue, (, bool on), (on))                                                                               \
    OPC (void, GetAnchorPoints, (, TPoint & start, TPoint & end, const CItemContext& ctx), (start, end, ctx))          \
    OPC (void, MarkSpanDirty, (), ())                                                                                  \
    OP (void, DrawAnchorLine, (, CArtist & a, int x, int y), (a, x, y))                                                \
    OP (void, ReadLegacyFlags, (, const uint8_t* old, int oldSize), (old, oldSize))                                    \
    OP (bool, OpenGap, (, int position, int n, int room), (position, n, room))                                         \
    OP (void, FindPartner, (), ())                                                                                     \
    OP (void, SyncPartner, (, CBarItem & partner), (partner))                                                          \
    OP (void, CopyPartOffsets, (, const CBarItem* source), (source))                                                   \
    OP (void, ApplyPartAlteration, (, const CBarItem* alteration), (alteration))                                       \
    OP (void, FixChildFlip, (), ())                                                                                    \
    OP (void, Remove, (, const CItemContext& ctx), (ctx))                                                              \
    OPC (int, GetEndOffsetY, (), ())                                                                                   \
    OP (void, SetEndOffsetX, (, int v), (v))                                                                           \
    OP (void, SetEndOffsetY, (, int v), (v))                                                                           \
    OP (void, SetEndPos, (, int barDelta, int endSlot), (barDelta, endSlot))                                           \
    OPC (int, GetEndStaff, (), ())                                                                                     \
    OP (void, SetEndStaff, (, int v), (v))                                                                             \
    /* used across the system */                                                                                       \
    OPC (bool, IsMeasureBound, (), ())                                                                                 \
    OPC (bool, IsOfKind, (, int paletteKind), (paletteKind))                                                           \
    OPC (bool, IsSelectable, (), ())                                                                                   \
    OPC (bool, IsWholeClick, (), ())                                                                                   \
    OP (void, OnKeyChange, (, int interval, int mode, const CItemContext& ctx), (interval, mode, ctx))                 \
    OP (void, OnClefChange, (, int fromKey, int toKey, int flag), (fromKey, toKey, flag))                              \
    OP (void, OnTranspose, (), ())                                                                                     \
    OP (void, OnMoved, (, int track, const CItemContext& ctx), (track, ctx))                                           \
    OP (void, ResetLayout, (), ())                                                                                     \
    OPC (bool, CanRepel, (), ())                                                                                       \
    OP (void, ResetRepelOffset, (), ())                                                                                \
    OP (void, AddRepelOffset, (, int dy), (dy))                                                                        \
    OP (void, LayOut, (, const CItemContext& ctx), (ctx))                                                              \
    OP (void, DeselectHead, (, int head), (head))                                                                      \
    OPC (int, FindStaff, (), ())                                                                                       \
    OPC (int, GetValue, (), ())                                                                                        \
    OP (void, SetValue, (, int v), (v))                                                                                \
    OPC (int, GetMidiController, (), ())                                                                               \
    OP (void, SetMidiController, (, int v), (v))                                                                       \
    OPC (int, GetMidiControllerValue, (), ())                                                                          \
    OP (void, SetMidiControllerValue, (, int v), (v))                                                                  \
    OPC (int, GetMidiVelocity, (, int k), (k))                                                                         \
    OPC (int, GetAnchorData, (, TPlayback & out), (out))                                                               \
    OP (void, SetAnchorData, (, const TPlayback& in), (in))                                                            \
    OPC (int, GetPlaybackSpan, (, TPlaybackSpan & out, const CItemContext& ctx), (out, ctx))                           \
    OP (float, SetScaledFont, (, CArtist & a, const TFontDesc& f), (a, f))                                             \
    OP (void, SetFont, (, const TFontDesc& f), (f))                                                                    \
    OP (void, SetPenWidth, (, int v), (v))                                                                             \
    OP (uint8_t*, GetFirstMark, (), ())                                                                                \
    OPC (bool, IsRehearsalMark, (), ())                                                                                \
    OPC (bool, IsBarMarkerText, (), ())                                                                                \
    OPC (bool, SortsAfter, (, const CBarItem& other), (other))                                                         \
    OPC (bool, IsTrackItem, (), ())                                                                                    \
    OPC (bool, IsOnPage, (, int page), (page))                                                                         \
    OP (void, Flip, (, const CItemContext& ctx), (ctx))                                                                \
    OPC (bool, HasStartLink, (), ())                                                                                   \
    OPC (bool, HasEndLink, (), ())                                                                                     \
    OP (void, SetStartLink, (, bool on), (on))                                                                         \
    OP (void, SetEndLink, (, bool on), (on))                                                                           \
    OP (void, AddDragShift, (, int dx, int dy), (dx, dy))                                                              \
    OP (void, ClearDragShift, (), ())                                                                                  \
    OPC (bool, MovesOnDrop, (), ())                                                                                    \
    OPC (bool, SkipsDropCorrection, (), ())                                                                            \
    OPC (bool, IsSameVoiceAndAlteration, (, const CBarItem& other), (other))                                           \
    OPC (int, GetSPos, (), ())                                                                                         \
    OP (void, SetSPos, (, int v), (v))                                                                                 \
    OPC (int, GetEndSPos, (), ())                                                                                      \
    OP (void, SetEndSPos, (, int v), (v))                                                                              \
    OPC (int, GetStartStaff, (), ())                                                                                   \
    OP (void, SetStartStaff, (, int v), (v))                                                                           \
    OPC (int, GetEndClockOffset, (), ())                                                                               \
    OP (void, SetEndClockOffset, (, int v), (v))                                                                       \
    OP (TEnclosure*, GetEnclosure, (), ())                                                                             \
    OP (void, SetEnclosure, (, const TEnclosure& e), (e))                                                              \
    OP (void, SetShowEnclosure, (, bool on), (on))                                                                     \
    OPC (TPoint, GetTextOrigin, (, const CItemContext& ctx), (ctx))
