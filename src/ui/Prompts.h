#pragma once

#include "ui/ResultOpener.h"

#include <QString>

// Every modal exchange with the user goes through here: the window shows real dialogs, tests
// answer from a script and record what was asked.
class Prompts
{
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Answer { Ok, Yes, No };
    // What to do with changes that are not saved before a command would lose them.
    enum class SaveChoice { Save, Discard, Cancel };

    virtual ~Prompts() = default;

    // A message box titled "Mareldo" with an OK button.
    virtual void message(const QString& text, Icon icon) = 0;
    // A Yes/No question titled "Mareldo".
    virtual Answer askYesNo(const QString& text, Icon icon) = 0;
    // A Save/Discard/Cancel question titled "Mareldo"; closing the box cancels.
    virtual SaveChoice askToSave(const QString& text) = 0;
    // File dialogs: the chosen path, or empty when cancelled. `fileName` is what the dialog
    // starts with.
    virtual QString openFile(const QString& filter, const QString& fileName) = 0;
    virtual QStringList openFiles(const QString& filter, const QString& fileName) = 0;
    virtual QString saveFile(const QString& filter, const QString& fileName) = 0;
    // The folder chooser: the chosen folder's full path, or empty when cancelled.
    virtual QString chooseFolder(const QString& title) = 0;
    // The result window with the output log, modally.
    // The output log's text, then the summary line when there is one.
    virtual void showResult(const QString& logPath, const QString& summary = {}) = 0;
    // The same after a batch: its summary first, its errors with their files' lines, then the log.
    virtual void showBatchResult(const QString& logPath, const QString& summary,
                                 const ResultDetails& details)
    {
        static_cast<void>(details);
        showResult(logPath, summary);
    }
    // The About, Legend and Configuration windows, modally (the last saves the user's settings).
    virtual void showAbout(const QString& contact) = 0;
    virtual void showLegend() = 0;
    virtual void showConfig() = 0;
    // Hands a web or mail address to the desktop; failures are ignored.
    virtual void openAddress(const QString& address) = 0;
};
