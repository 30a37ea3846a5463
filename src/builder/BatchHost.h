#pragma once

#include <QString>

// What a batch build needs of whoever shows it: the window, or a test. Its rows it shows through
// the list's model, which tells its views of each change.
class BatchHost
{
public:
    virtual ~BatchHost() = default;

    virtual void bringIntoView(int row) = 0;
    virtual void setStatusText(const QString& text) = 0;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressValue(int value) = 0;
    // The build `number` (from 1) of the `total` the batch runs is about to begin.
    virtual void buildStarting(int number, int total)
    {
        static_cast<void>(number);
        static_cast<void>(total);
    }
    virtual void sl_Bloqueia() = 0;
    virtual void sl_Desbloqueia() = 0;
    // The result window with the output log and the batch's summary line; throws MareldoError
    // when the log cannot be read.
    virtual void showResult(const QString& summary) = 0;
    // A batch in which every build ended "ok": its summary, without a window; or how far a
    // stopped batch went.
    virtual void showSummary(const QString& summary) = 0;
    // Build All: a failure ends the batch, told with the error icon.
    virtual void reportFailure(const QString& description) = 0;
    // A build of the batch failed where no report tells it (its project is not there, its result
    // could not be decided): told with the error icon, and the batch goes on.
    virtual void tellProblem(const QString& description) = 0;
    // Build Selected: the failure's description, a line break and "Try Again"; true for Yes.
    virtual bool askTryAgain(const QString& question) = 0;
    // The program is closing: the batch stops at its next step.
    virtual bool stopRequested() const = 0;
};
