#pragma once

namespace kantorel
{
class CScore;

// A view flag of the score a menu command or a checkbox switches: its getter and setter.
struct TScoreFlag
{
    bool (CScore::*get)() const = nullptr;
    void (CScore::*set) (bool) = nullptr;
};
} // namespace kantorel
