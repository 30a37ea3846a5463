#pragma once

class QApplication;

// The window program's start: names, language, the main window's start-up, the event loop, and
// its end, by the signal that interrupted it if one did.
namespace AppStart {

int run(QApplication& app);

// Qt's own dialog texts in the user's language.
void installQtTranslation(QApplication& app);

// The pictures and texts compiled into the program.
void initResources();

} // namespace AppStart
