// The saved key-stroke tables: any file is read into two tables of at most the allowed
// entries, and every lookup stays inside them.

#include "FuzzSupport.h"

#include "dialogs/KeyStrokeDlg.h"
#include "settings/SettingsFiles.h"

using namespace kantorel;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = fuzz::WriteScratch ("KeyStrokes.xml", data, size);
    if (auto root = ReadSettingsXmlFile (file, "KeyStrokes"))
    {
        TKeyStrokeTable tables[2];
        ReadKeyStrokes (*root, tables);
        for (const auto& t : tables)
        {
            if ((int) t.size() > kMaxKeyStrokes)
                __builtin_trap();
            for (const auto& e : t)
                if (const int i = FindKeyStroke (t, e); i >= (int) t.size())
                    __builtin_trap();
        }
    }
    fuzz::QuietSettingsMessages();
    return 0;
}
