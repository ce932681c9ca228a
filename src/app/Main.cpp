// The program's entry point: the framework's application main with the application object.

#include "app/KantorelApp.h"

START_JUCE_APPLICATION (kantorel::KantorelApp)
