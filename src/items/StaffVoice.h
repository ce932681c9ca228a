#pragma once
// A (staff, voice) pair: the filter of every cell iterator and partner search, where -1
// matches any staff or voice.

namespace kantorel
{
struct TStaffVoice
{
    int staff = 0;
    int voice = 0;

    bool operator== (const TStaffVoice&) const = default;
    // True when the pair matches, -1 in this filter matching anything.
    bool Matches (TStaffVoice other) const
    {
        return (staff == -1 || staff == other.staff) && (voice == -1 || voice == other.voice);
    }
};
} // namespace kantorel
