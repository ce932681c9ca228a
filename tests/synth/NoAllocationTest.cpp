// Render, note, controller and program calls allocate nothing: every global allocation
// of this program is counted while a test asks for it.

#include "SynthFixture.h"
#include "support/TestData.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace
{
std::atomic<bool> gCounting { false };
std::atomic<int> gAllocations { 0 };

// All replaced forms of new come through here. A request for 0 bytes takes 1, because malloc may
// answer 0 with null while operator new must return a valid pointer.
void* Allocate (std::size_t n)
{
    if (gCounting.load (std::memory_order_relaxed))
        gAllocations.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t n) { return Allocate (n); }
void* operator new[] (std::size_t n) { return Allocate (n); }
void* operator new (std::size_t n, const std::nothrow_t&) noexcept
{
    // The nothrow form has to answer failure with null, so the exception from Allocate is caught
    // here.
    try
    {
        return Allocate (n);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t n, const std::nothrow_t& t) noexcept { return operator new (n, t); }
// The memory came from malloc, so each delete has to give it back with free.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

using namespace kantorel;
using namespace kantorel::test;

TEST (SynthRealTime, RenderNotesControllersAndProgramsAllocateNothing)
{
    const auto path = dataDir().getChildFile ("Resources/GM Sounds").getFullPathName();
    SynthRig rig (path.toRawUTF8(), 512);
    // The output buffers get their size before counting starts, so their own allocation is not
    // counted.
    rig.left.resize (512);
    rig.right.resize (512);
    gAllocations = 0;
    gCounting = true;
    for (int block = 0; block < 200; ++block)
    {
        const int ch = block % 16;
        rig.Send (0xC0 | ch, (block * 7) % 128);
        rig.Send (0xB0 | ch, 7, block % 128);
        rig.Send (0xB0 | ch, 10, (block * 3) % 128);
        rig.Send (0xB0 | ch, 64, block % 2 ? 127 : 0);
        rig.Send (0xE0 | ch, block % 128, 64);
        // Twelve notes per block at keys 30 to 99, with only one note-off, keep pressing for
        // voices. Every fiftieth block also cuts all sound.
        for (int k = 0; k < 12; ++k)
            rig.Send (0x90 | ch, 30 + (block + k * 5) % 70, 100);
        rig.Send (0x80 | ch, 30 + block % 70, 0);
        if (block % 50 == 49)
            rig.Send (0xB0 | ch, 120, 0);
        rig.synth->Render (rig.left.data(), rig.right.data(), 512);
    }
    // Counting stops before the check, since the test framework may allocate for itself.
    gCounting = false;
    EXPECT_EQ (gAllocations.load(), 0);
}
