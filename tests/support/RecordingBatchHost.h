#pragma once

#include "builder/BatchHost.h"

#include <QStringList>

#include <functional>

// Plays the window for a batch: records what the batch showed and answers its questions.
class RecordingBatchHost : public BatchHost
{
public:
    QStringList statusTexts;
    QStringList failures;  // Build All's error boxes
    QStringList questions; // Build Selected's Try Again boxes
    QStringList problems;  // boxes of failures that do not end the batch
    QList<bool> answers;   // to those questions, in order; No when none is left
    int resultShown = 0;
    QStringList summaries; // of each result window and each summary shown alone
    int locked = 0;
    int unlocked = 0;
    int progressMaximum = -1;
    int progressValue = -1;
    QString statusAtResult; // the status text and progress when the result window was last shown
    int progressAtResult = -1;
    std::function<void()> onStatus;   // runs after each status text: before each build, and once
                                      // the batch is over
    std::function<void()> onQuestion; // runs when a Try Again question is asked

    void bringIntoView(int) override {}
    void setStatusText(const QString& text) override
    {
        statusTexts.append(text);
        if (onStatus)
            onStatus();
    }
    void setProgressMaximum(int maximum) override { progressMaximum = maximum; }
    void setProgressValue(int value) override { progressValue = value; }
    void sl_Bloqueia() override { ++locked; }
    void sl_Desbloqueia() override { ++unlocked; }
    void showResult(const QString& summary) override
    {
        ++resultShown;
        summaries.append(summary);
        statusAtResult = statusTexts.value(statusTexts.size() - 1);
        progressAtResult = progressValue;
    }
    void showSummary(const QString& summary) override { summaries.append(summary); }
    void reportFailure(const QString& description) override { failures.append(description); }
    void tellProblem(const QString& description) override { problems.append(description); }
    bool askTryAgain(const QString& question) override
    {
        questions.append(question);
        if (onQuestion)
            onQuestion();
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    bool stopRequested() const override { return false; }
};
