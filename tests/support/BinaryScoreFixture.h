#pragma once
// A test of older binary score files: a folder of its own for the written files, messages
// and warnings kept quiet, and the open and save-reopen-save steps every such test takes.

#include "support/BinaryScoreWriter.h"

#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "model/PlaybackLink.h"
#include "model/Score.h"
#include "model/ScoreServices.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace kantorel::test
{
struct BinaryScoreFixture : ::testing::Test
{
    juce::TemporaryFile tempDir;
    juce::File dir;

    void SetUp() override
    {
        Files().showMessage = [] (const juce::String&, const juce::String&) {};
        ScoreServices().warn = [] (const juce::String&, const juce::String&) {};
        dir = tempDir.getFile();
        ASSERT_TRUE (dir.createDirectory());
    }
    void TearDown() override { dir.deleteRecursively(); }

    juce::File Write (const TBytes& bytes, const char* name = "old.knt")
    {
        auto f = dir.getChildFile (name);
        f.replaceWithData (bytes.block.getData(), bytes.block.getSize());
        return f;
    }
    int Open (CScore& score, const TBinaryScore& s) { return CScoreFile::Open (score, Write (WriteBinaryScore (s))); }

    static juce::String Inflated (const juce::File& f)
    {
        juce::MemoryBlock raw, plain;
        f.loadFileAsData (raw);
        juce::String why;
        EXPECT_TRUE (InflateZlib (raw.getData(), raw.getSize(), plain, why)) << why;
        return plain.toString();
    }
    // Saves the score, reopens the save and saves it again: both saves hold the same XML.
    void ExpectRoundTrip (CScore& score, const char* name = "first")
    {
        const auto first = dir.getChildFile (juce::String (name) + ".kntx");
        ASSERT_TRUE (CScoreFile::SaveXml (score, first.getFullPathName()).wasOk()) << Files().lastError;
        CScore back;
        ASSERT_EQ (CScoreFile::Open (back, first), kOpenOk) << Files().lastError;
        const auto second = dir.getChildFile (juce::String (name) + "2.kntx");
        ASSERT_TRUE (CScoreFile::SaveXml (back, second.getFullPathName()).wasOk());
        EXPECT_EQ (Inflated (first), Inflated (second));
    }
};
// Older files of other program generations ask before they open: the prompt answers as
// told and keeps the question, in a batch run.
struct AnsweringPrompt : IPrompt
{
    bool answer = true;
    int asked = 0;
    juce::String message;
    bool AskYesNo (const juce::String&, const juce::String& m) override
    {
        ++asked;
        message = m;
        return answer;
    }
    void PlayAlertSound() override {}
};

struct AskingFileFixture : BinaryScoreFixture
{
    AnsweringPrompt prompt;
    IPrompt* before = nullptr;

    void SetUp() override
    {
        BinaryScoreFixture::SetUp();
        Files().batchMode = true;
        before = Prompt();
        SetPrompt (&prompt);
    }
    void TearDown() override
    {
        SetPrompt (before);
        BinaryScoreFixture::TearDown();
    }
};
} // namespace kantorel::test
