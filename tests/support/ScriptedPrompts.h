#pragma once

#include "builder/ResultLog.h"
#include "ui/Prompts.h"

#include <QList>
#include <QStringList>

#include <functional>

// Answers every dialog from a script and records what the program showed; never blocks.
class ScriptedPrompts : public Prompts
{
public:
    struct Shown
    {
        QString text;
        Icon icon;
    };

    QList<Shown> messages;
    QStringList results;     // the result window's text at each showing
    QStringList fileAnswers; // answers of the file and folder dialogs, in order; "" cancels
    QList<Answer> yesNoAnswers;
    // Answers of the Save/Discard/Cancel questions, in order; none left discards, as the
    // window did before it asked.
    QList<SaveChoice> saveAnswers;
    QStringList saveQuestions; // the text of each one asked
    int fileDialogs = 0;
    QStringList dialogStartNames; // the file name each file dialog started with

    void message(const QString& text, Icon icon) override { messages.append({text, icon}); }
    Answer askYesNo(const QString& text, Icon icon) override
    {
        messages.append({text, icon});
        return yesNoAnswers.isEmpty() ? Answer::No : yesNoAnswers.takeFirst();
    }
    SaveChoice askToSave(const QString& text) override
    {
        saveQuestions.append(text);
        return saveAnswers.isEmpty() ? SaveChoice::Discard : saveAnswers.takeFirst();
    }
    QStringList filters; // the filter each file dialog was given
    QString openFile(const QString& filter, const QString& fileName) override
    {
        filters.append(filter);
        dialogStartNames.append(fileName);
        return nextFile();
    }
    QStringList openFiles(const QString& filter, const QString& fileName) override
    {
        filters.append(filter);
        dialogStartNames.append(fileName);
        const QString answer = nextFile();
        return answer.isEmpty() ? QStringList() : answer.split(QLatin1Char('|'));
    }
    QString saveFile(const QString& filter, const QString& fileName) override
    {
        filters.append(filter);
        dialogStartNames.append(fileName);
        return nextFile();
    }
    QString chooseFolder(const QString&) override { return nextFile(); }
    QStringList windows;   // auxiliary windows shown, by name
    QStringList addresses; // addresses handed to the desktop
    void showAbout(const QString& contact) override { windows.append("about " + contact); }
    void showLegend() override { windows.append("legend"); }
    void showConfig() override { windows.append("config"); }
    void openAddress(const QString& address) override { addresses.append(address); }

    QList<ResultDetails> resultDetails;  // what each showing after a batch had beside the log
    std::function<void()> onBatchResult; // runs while the result window after a batch is shown
    void showBatchResult(const QString& logPath, const QString& summary,
                         const ResultDetails& details) override
    {
        resultDetails.append(details);
        showResult(logPath, summary);
        if (onBatchResult)
            onBatchResult();
    }
    void showResult(const QString& logPath, const QString& summary) override
    {
        results.append(ResultLog::logText(logPath) +
                       (summary.isEmpty() ? QString() : summary + QStringLiteral("\r\n")));
    }

private:
    QString nextFile()
    {
        ++fileDialogs;
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
};
