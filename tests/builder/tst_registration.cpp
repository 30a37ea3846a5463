/*
 * Checks how compiled ActiveX files are registered, from the command line up to the build outcome.
 * A fake regsvr32 script records its calls and ends with a chosen exit code, so the tests can
 * compare what was started with what ComRegistration reports. The later tests cover
 * BuildRegistration, which decides from policy, project type and outcome whether a file is to be
 * registered, and then folds the result into the outcome and the report.
 */
#include "analysis/StatusKey.h"
#include "builder/BuildRegistration.h"
#include "builder/ComRegistration.h"
#include "EnvironmentGuard.h"
#include "FakeRegsvr32.h"
#include "TestFixture.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace std::chrono_literals;

// The compiler's report said it could not register the file.
BuildError complaint()
{
    BuildError warning;
    warning.kind = BuildError::Kind::NotRegistered;
    warning.message = QStringLiteral("Error accessing the system registry");
    return warning;
}

class Tst_registration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
#ifdef Q_OS_WIN
        // A skip in initTestCase skips all the test functions of the class.
        QSKIP("the fake regsvr32 is a shell script");
#endif
    }

    void exitCodesAreNamed_data();
    void exitCodesAreNamed();
    void argumentsReachTheProgramWhole_data();
    void argumentsReachTheProgramWhole();
    void serversAndWineAreStartedAsTheyTakeIt();
    void aRegistrationThatDoesNotEndIsEnded();
    void aProgramThatCannotStartIsAFailure();
    void buildsAskForTheirRegistration_data();
    void buildsAskForTheirRegistration();
    void theOutcomeSaysHowItWent();
};

void Tst_registration::exitCodesAreNamed_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("meaning"); // empty: done
    QTest::newRow("0 done") << 0 << QString();
    QTest::newRow("1 bad usage") << 1 << "exit code 1 (bad usage)";
    QTest::newRow("2 OLE") << 2 << "exit code 2 (OLE could not start)";
    QTest::newRow("3 not loaded") << 3 << "exit code 3 (the file could not be loaded)";
    QTest::newRow("4 no entry point") << 4 << "exit code 4 (no registration entry point)";
    QTest::newRow("5 failed") << 5 << "exit code 5 (the registration failed)";
    // Stands for codes outside 0 to 5. They still count as failures and keep their number in the
    // text.
    QTest::newRow("another") << 9 << "exit code 9 (an exit code regsvr32 does not give)";
}

// Every exit code of regsvr32 is named in the failure, which names the file too.
void Tst_registration::exitCodesAreNamed()
{
    QFETCH(int, code);
    QFETCH(QString, meaning);
    TestFixture fx;
    const FakeRegsvr32 fake(fx, code);
    const QString dll = fx.write("Lib/Lib.dll", "MZ");
    ComRegistration registration;
    const QString failure = registration.run(dll, ComRegistration::Action::Register);
    // Exactly one call, with the file last. The /s switch keeps regsvr32 from showing message
    // boxes, which would hold up an unattended build.
    QCOMPARE(fake.calls(), (QList<QStringList>{{"/s", dll}}));
    // An empty string is how run reports success; other text is the failure itself.
    if (meaning.isEmpty()) {
        QCOMPARE(failure, QString());
        return;
    }
    // For code 4 the text starts with "Not registered: fake-regsvr32.sh /s", then the file, and
    // closes with "ended with exit code 4 (no registration entry point)".
    QVERIFY2(failure.startsWith("Not registered: fake-regsvr32.sh /s " + dll), qPrintable(failure));
    QVERIFY2(failure.endsWith(" ended with " + meaning), qPrintable(failure));
}

void Tst_registration::argumentsReachTheProgramWhole_data()
{
    QTest::addColumn<QString>("name");
    // The action travels through the table as an int and is cast back to the enum in the test.
    QTest::addColumn<int>("action");
    QTest::addColumn<QStringList>("switches");
    QTest::newRow("register a control")
        << "Controles/Grade.ocx" << int(ComRegistration::Action::Register) << QStringList{"/s"};
    QTest::newRow("unregister") << "Lib/Lib.dll" << int(ComRegistration::Action::Unregister)
                                << QStringList{"/u", "/s"};
    // Spaces, quotes and what a shell would act on stay in the one argument.
    QTest::newRow("a name a shell would split")
        << "Meus Projetos/a \"b\" $(touch x); c.dll" << int(ComRegistration::Action::Register)
        << QStringList{"/s"};
}

void Tst_registration::argumentsReachTheProgramWhole()
{
    QFETCH(QString, name);
    QFETCH(int, action);
    QFETCH(QStringList, switches);
    TestFixture fx;
    const FakeRegsvr32 fake(fx);
    const QString file = fx.write(name, "MZ");
    ComRegistration registration;
    QCOMPARE(registration.run(file, ComRegistration::Action(action)), QString());
    // One call whose last argument is the whole path. A name split at its spaces would show up
    // here as extra arguments.
    QCOMPARE(fake.calls(), QList<QStringList>{switches + QStringList{file}});
    // A file named x would mean that a shell had carried out the $(touch x) in the name.
    QVERIFY(!QFileInfo::exists(fx.path("x")));
}

// An ActiveX server registers itself; elsewhere than Windows it and regsvr32 run through Wine.
void Tst_registration::serversAndWineAreStartedAsTheyTakeIt()
{
    TestFixture fx;
    const FakeRegsvr32 fake(fx);
    const QString exe = fx.write("Servidor/Servidor.exe", "MZ");
    // commandFor hands back a program and its arguments, and those are compared here without
    // starting the server.
    const ComRegistration::Command server =
        ComRegistration::commandFor(exe, ComRegistration::Action::Register);
    const ComRegistration::Command serverOff =
        ComRegistration::commandFor(exe, ComRegistration::Action::Unregister);
#ifdef Q_OS_WIN
    QCOMPARE(server.program, exe);
    QCOMPARE(server.arguments, QStringList{"/regserver"});
    QCOMPARE(serverOff.arguments, QStringList{"/unregserver"});
#else
    // Just the file name is compared, as the folder wine lives in differs between machines.
    QCOMPARE(QFileInfo(server.program).fileName(), QString("wine"));
    QCOMPARE(server.arguments.size(), 2);
    QCOMPARE(server.arguments[1], QString("/regserver"));
    QCOMPARE(serverOff.arguments[1], QString("/unregserver"));
    // No regsvr32 named: Wine's own.
    const EnvironmentGuard none("MARELDO_REGSVR32");
    // This variable names the program used as regsvr32. While it is set, the DLL would go to that
    // program and not to Wine's.
    none.unset();
    const QString dll = fx.write("Lib/Lib.dll", "MZ");
    const ComRegistration::Command wine =
        ComRegistration::commandFor(dll, ComRegistration::Action::Unregister);
    QCOMPARE(QFileInfo(wine.program).fileName(), QString("wine"));
    QCOMPARE(wine.arguments.mid(0, 3), (QStringList{"regsvr32", "/u", "/s"}));
    // The three arguments above plus the file. Only the end of its path is checked, so the test
    // does not depend on how the path is written for Wine.
    QCOMPARE(wine.arguments.size(), 4);
    QVERIFY(wine.arguments[3].endsWith("Lib.dll"));
#endif
}

void Tst_registration::aRegistrationThatDoesNotEndIsEnded()
{
    TestFixture fx;
    const FakeRegsvr32 fake(fx);
    // Far longer than both the 300 ms limit and the 10 s bound below, so a quick return shows that
    // run ended the program instead of waiting for it.
    fake.sleep("30");
    const QString dll = fx.write("Lib.dll", "MZ");
    ComRegistration registration;
    registration.setTimeLimit(300ms);
    QElapsedTimer timer;
    timer.start();
    const QString failure = registration.run(dll, ComRegistration::Action::Register);
    // The limit is given in seconds, so 300 ms reads "0.3 s".
    QVERIFY2(failure.endsWith("did not end within 0.3 s"), qPrintable(failure));
    QVERIFY(timer.elapsed() < 10'000);
    QVERIFY(!registration.isRunning());
}

void Tst_registration::aProgramThatCannotStartIsAFailure()
{
    TestFixture fx;
    const EnvironmentGuard program("MARELDO_REGSVR32");
    // Nothing creates this path, so the start itself fails and there is no exit code to name.
    program.set(fx.path("no/regsvr32"));
    const QString dll = fx.write("Lib.dll", "MZ");
    ComRegistration registration;
    const QString failure = registration.run(dll, ComRegistration::Action::Register);
    // The message shows the program's file name without its folder. The reason after the last
    // colon is left open.
    QVERIFY2(failure.startsWith("Not registered: regsvr32 /s " + dll + " could not be started: "),
             qPrintable(failure));
}

void Tst_registration::buildsAskForTheirRegistration_data()
{
    // In these rows "auto" registers when the build is ok, the type is ActiveX and the compiler
    // complained. "always" drops the need for a complaint but keeps the other two conditions, and
    // "never" holds even against a complaint.
    QTest::addColumn<QString>("policy");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("compilerComplained"); // the report's not-registered warning
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("registers");
    QTest::newRow("auto, complained") << "auto"
                                      << "OleDll" << true << "ok" << true;
    QTest::newRow("auto, a control") << "auto"
                                     << "Control" << true << "ok" << true;
    QTest::newRow("auto, quiet") << "auto"
                                 << "OleDll" << false << "ok" << false;
    QTest::newRow("auto, failed") << "auto"
                                  << "OleDll" << true << "erro" << false;
    QTest::newRow("auto, not ActiveX") << "auto"
                                       << "Exe" << true << "ok" << false;
    QTest::newRow("always") << "always"
                            << "OleExe" << false << "ok" << true;
    QTest::newRow("always, failed") << "always"
                                    << "OleDll" << false << "erro" << false;
    QTest::newRow("always, not ActiveX") << "always"
                                         << "Exe" << false << "ok" << false;
    QTest::newRow("never") << "never"
                           << "OleDll" << true << "ok" << false;
}

void Tst_registration::buildsAskForTheirRegistration()
{
    QFETCH(QString, policy);
    QFETCH(QString, type);
    QFETCH(bool, compilerComplained);
    QFETCH(QString, result);
    QFETCH(bool, registers);
    TestFixture fx;
    // The Type line comes second, so it has to be found by its key and not by its position.
    const QString project =
        fx.write("P/P.vbp", "Module=M; m.bas\r\nType=" + type.toLatin1() + "\r\n");
    BuildOutcome outcome;
    outcome.result = result;
    if (compilerComplained)
        outcome.warnings.append(complaint());
    // The result of policyNamed is dereferenced unchecked, so a policy name added to the rows must
    // be one it knows.
    const BuildRegistration registration(*ComRegistration::policyNamed(policy));
    const QString compiled = fx.path("P/P.dll");
    // An empty path means there is nothing to register. The compiled file is not created here, so
    // the answer has to come from the project, the outcome and the policy.
    QCOMPARE(registration.fileFor(project, compiled, outcome), registers ? compiled : QString());
}

// Done, the compiler's complaint is settled; failed, the build stands with the failure as its
// first warning, and what references it is not built against it.
void Tst_registration::theOutcomeSaysHowItWent()
{
    TestFixture fx;
    const QString dll = fx.write("Lib/Lib.dll", "MZ");
    const QString report = fx.write("report.txt", "");
    // Code 0 is a success and 4 a failure. Both turns use the same report file, which is why just
    // its last line is compared.
    for (const int code : {0, 4}) {
        const FakeRegsvr32 fake(fx, code);
        BuildOutcome built;
        built.result = StatusKey::Ok;
        // Both turns start with the complaint as the one warning, so its removal or survival can
        // be told from the count.
        built.warnings.append(complaint());
        BuildRegistration registration(ComRegistration::Policy::Auto);
        const BuildOutcome ended = registration.run(dll, built, report);
        // Holds for both codes: a failed registration does not turn a finished build into a failed
        // one.
        QCOMPARE(ended.result, QString(StatusKey::Ok));
        const QStringList lines = OutputLog(report).lines();
        if (code == 0) {
            QVERIFY(ended.warnings.isEmpty());
            QVERIFY(ended.usableByDependents());
            // The success line names the command that was run, in the same form as the failure
            // text.
            QCOMPARE(lines.last(), "Registered: fake-regsvr32.sh /s " + dll);
            continue;
        }
        // The new failure comes first and the compiler's complaint stays behind it, so one warning
        // becomes two.
        QCOMPARE(ended.warnings.size(), 2);
        QCOMPARE(ended.warnings[0].kindName(), QString("registration-failed"));
        QVERIFY(ended.warnings[0].message.endsWith("(no registration entry point)"));
        // With the build itself ok, the first warning serves as the message. The order of the
        // warnings therefore decides what the user reads.
        QCOMPARE(ended.message(), ended.warnings[0].message);
        QVERIFY(!ended.usableByDependents());
        QCOMPARE(lines.last(), ended.warnings[0].message);
        // The reason is carried on to the project that needs this one. Its failure reads "Not
        // built: Lib.vbp: " followed by the registration failure, and its result is an error
        // although Lib.vbp itself compiled.
        const BuildOutcome dependent =
            BuildOutcome::dependencyUnusable("Lib.vbp", ended.whyUnusable());
        QCOMPARE(dependent.result, QString(StatusKey::Erro));
        QCOMPARE(dependent.failure, "Not built: Lib.vbp: " + ended.warnings[0].message);
    }
}

QTEST_GUILESS_MAIN(Tst_registration)
#include "tst_registration.moc"
