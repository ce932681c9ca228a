#pragma once
// The attributes of an item element that the shared record levels read: the item header,
// the bar item, the rhythm of notes and rests, and the note's own. One walk over the
// element finds them all, and each level reads its share from it.

#include "util/Xml.h"

namespace kantorel
{
inline constexpr XmlNameList kItemAttributeNames {
    // CScoreItem
    "length", "status", "scalePct",
    // CBarItem
    "staff", "alterId", "mute", "hidden", "voice", "clock", "slot", "color", "offsetClock",
    // CRawHead
    "index", "tupletTop", "tupletBot", "numDots", "shiftDotsRight", "isRhythmic", "isGrace", "hasBeam",
    "hasCrossBeam", "hasTuplet", "hasTremoloBeam",
    // CRawNote
    "stemUp", "stemHeight", "hideStem", "noGraceSlash", "shiftRight", "stemExtra", "wasRecorded", "isTablature",
    "startSlur", "endSlur", "startBend", "endBend",
};
using TItemAttributes = XmlAttributes<kItemAttributeNames>;
} // namespace kantorel
