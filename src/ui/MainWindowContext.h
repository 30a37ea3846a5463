#pragma once

#include <QString>

#include <chrono>
#include <memory>

class clsINIParser;
class DeletedRows;
class ExactCheck;
class ExactSession;
class NameFailureReporter;
struct ProjectRow;
class OutputLog;
class ProfileChoice;
class Prompts;
class ProjectListModel;
class QProgressBar;
class QTreeView;
class UnsavedChanges;

// What the main window lends the commands that work on its list: the rows, the list control,
// the status bar, the dialogs, the output log and the list file.
class MainWindowContext
{
public:
    virtual ~MainWindowContext() = default;

    virtual ProjectListModel& rows() = 0;
    virtual QTreeView* lstProjetos() = 0;
    virtual QProgressBar* pbCompilacao() = 0;
    virtual void setStatusText(const QString& text) = 0;
    virtual Prompts& prompts() = 0;
    virtual const OutputLog& log() const = 0;
    virtual clsINIParser& ini() = 0;
    // Whether the rows differ from the list file, and what Delete took that Undo puts back.
    virtual UnsavedChanges& unsavedChanges() = 0;
    virtual DeletedRows& deletedRows() = 0;
    virtual QString baseTitle() const = 0;
    virtual void setTitle(const QString& title) = 0;
    // A list file was opened or saved: it leads the recent lists.
    virtual void listFileUsed(const QString& path) = 0;
    // The file name the one file dialog starts with.
    virtual QString& dialogFileName() = 0;

    // Classifies the project and adds its row, letting pending events run.
    virtual void sl_AnalisaProjeto(const QString& path) = 0;
    // Adds a row the analysis made, letting pending events run when they have waited a while.
    virtual void addAnalysed(const ProjectRow& row) = 0;
    // A reading of many rows begins: its first row lets pending events run at once.
    virtual void readingStarts() = 0;
    // Lets pending events run when they have waited a while: a long reading's step.
    virtual void letEventsRun() = 0;
    // Where a name that cannot be resolved is told.
    virtual NameFailureReporter* nameReporter() = 0;

    // With the exact check on and a list file, a session for the list's state file, not yet
    // taken; else nothing.
    virtual std::unique_ptr<ExactSession> exactSession() = 0;
    // How long a compiler's dialog may stay up before a build of the window ends it.
    virtual std::chrono::milliseconds dialogGrace() const = 0;
    // The list's build profiles and the one chosen for the builds.
    virtual ProfileChoice& profileChoice() = 0;
    // Whether a batch runs on without stopping for a message box (a Configuration setting).
    virtual bool unattended() const = 0;
    // The check the window's analyses use from now on; null: the time rule.
    virtual void useExactCheck(ExactCheck* check) = 0;

    // One long command at a time: while one runs, commands that would change the rows or the
    // list file, or start another long command, are refused.
    virtual bool longCommandRunning() const = 0;
    virtual void setLongCommandRunning(bool running) = 0;
    // The window is being closed: a long command ends at its next step.
    virtual bool closing() const = 0;
};
