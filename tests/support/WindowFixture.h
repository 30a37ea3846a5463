#pragma once

#include "projectlist/ProjectListModel.h"
#include "ScriptedPrompts.h"
#include "TestFixture.h"
#include "ui/AppStart.h"
#include "ui/frmMareldo.h"
#include "ui/Twips.h"

#include <QSettings>

#include <chrono>

namespace {

constexpr qint64 T = 1'700'000'000;

// A main window with its own settings file, output log and scripted dialogs.
struct Window
{
    TestFixture fx;
    QSettings settings{
        QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
            .filePath(
                QStringLiteral("mareldo-test-%1.ini").arg(QCoreApplication::applicationPid())),
        QSettings::IniFormat};
    ScriptedPrompts prompts;
    frmMareldo window{&settings};

    Window()
    {
        settings.clear();
        window.setPrompts(&prompts);
        window.setOutputLog(fx.log());
    }
    ~Window() { settings.clear(); }

    int twips(int pixels) const { return Twips::fromPixels(pixels, window.logicalDpiX()); }
    int pixels(int twips) const { return Twips::toPixels(twips, window.logicalDpiX()); }

    // A project of one module on disk, its source written at T + 20: compiled before that, it is
    // to be rebuilt.
    QString writeProject(const QString& name, const QByteArray& source, qint64 compiledAt)
    {
        fx.write(name + "/m.bas", source, T + 20);
        fx.write(name + "/" + name + ".exe", "MZ", compiledAt);
        return fx.write(
            name + "/" + name + ".vbp",
            "Type=Exe\r\nModule=m; m.bas\r\nExeName32=\"" + name.toUtf8() + ".exe\"\r\n", T);
    }

    // Rows for paths that name no file: quick, and their check marks are the test's to set.
    void addRows(int n)
    {
        for (int i = 0; i < n; ++i)
            window.model()->sl_AdicionaItem(
                ProjectRow::forPath(QStringLiteral("/nowhere/p%1.vbp").arg(i),
                                    QStringLiteral("nao_verificado"), false, {}, {}));
    }
};

#ifdef VB6_STANDIN
// A window whose compiler is the stand-in the test program was built with, started as the
// program starts it, with a limit on each build.
struct StandinWindow : Window
{
    explicit StandinWindow(std::chrono::milliseconds limit)
    {
        const QByteArray old = qgetenv("MARELDO_VB6");
        qputenv("MARELDO_VB6", VB6_STANDIN);
        window.Load(QString());
        qputenv("MARELDO_VB6", old);
        window.setBuildTimeLimit(limit);
    }

    // A project whose source holds the stand-in's marker, to be rebuilt; analysed into the list.
    QString project(const QString& name, const QByteArray& marker = {})
    {
        const QString vbp = writeProject(name, "x\r\n" + marker + "\r\n", T + 10);
        window.sl_AnalisaProjeto(vbp);
        return vbp;
    }
};
#endif

// Every window test program starts the same way: test folders, the compiled-in resources,
// English texts.
inline void prepareWindowTests()
{
    QStandardPaths::setTestModeEnabled(true);
    AppStart::initResources();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The rows' paths in list order.
inline QStringList tags(const ProjectListModel& model)
{
    QStringList result;
    for (int i = 0; i < model.count(); ++i)
        result.append(model.row(i).path);
    return result;
}

} // namespace
