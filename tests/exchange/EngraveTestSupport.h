#pragma once
// Imports a MusicXML fixture of tests/data/engrave with the program's fonts and checks its
// engraving.

#include "ImportTestSupport.h"

#include "model/EngraveCheck.h"
#include "settings/FontTable.h"

namespace kantorel::test
{
class EngraveImportTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        ASSERT_TRUE (SetUpProgramFonts());
    }
    TEngraveReport Check (const juce::String& name)
    {
        const auto text = fixture ("engrave/" + name).loadFileAsString().toStdString();
        EXPECT_EQ (Import (text), kImportOk);
        score->MakeCurrent();
        return CheckEngraving (*score);
    }
};
} // namespace kantorel::test
