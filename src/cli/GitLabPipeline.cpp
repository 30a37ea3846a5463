#include "cli/GitLabPipeline.h"

namespace {

// A YAML double-quoted scalar: whatever the text holds stays text, never YAML.
QString yamlQuoted(const QString& text)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\') + c;
        else if (code < 0x20 || code == 0x7f || code == 0x85 || code == 0x2028 || code == 0x2029 ||
                 code == 0xfeff)
            // Control characters and the characters YAML takes for line breaks.
            quoted += QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'));
        else
            quoted += c;
    }
    return quoted + QLatin1Char('"');
}

// A word of a POSIX shell command that the shell takes as it is.
QString shellWord(const QString& text)
{
    QString word = text;
    return QLatin1Char('\'') + word.replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}

QString stageName(int level)
{
    return QStringLiteral("level-%1").arg(level);
}

// What the jobs of one level write.
struct JobFiles
{
    QString log;
    QString junit;
    QString codeQuality;
};

JobFiles filesOf(int level)
{
    return {QStringLiteral("saida-%1.txt").arg(level), QStringLiteral("junit-%1.xml").arg(level),
            QStringLiteral("codequality-%1.json").arg(level)};
}

// The build line of one level's job: the program is $MARELDO_CLI, so that a runner names its own.
QString buildLine(int level, const GitLabPipeline::Level& jobs,
                  const GitLabPipeline::Settings& settings)
{
    const JobFiles files = filesOf(level);
    QStringList words{QStringLiteral("\"$MARELDO_CLI\""), QStringLiteral("build"),
                      QStringLiteral("--level"), QString::number(level)};
    if (jobs.jobs > 1)
        words << QStringLiteral("--shard") << QStringLiteral("\"$CI_NODE_INDEX/$CI_NODE_TOTAL\"");
    if (!settings.timings.isEmpty())
        words << QStringLiteral("--timings") << shellWord(settings.timings);
    words << QStringLiteral("--log") << shellWord(files.log) << QStringLiteral("--junit")
          << shellWord(files.junit);
    if (settings.codeQuality)
        words << QStringLiteral("--codequality") << shellWord(files.codeQuality);
    words << QStringLiteral("--");
    for (const QString& target : settings.targets)
        words << shellWord(target);
    return words.join(QLatin1Char(' '));
}

} // namespace

namespace GitLabPipeline {

QString artifactProblem(const QString& relativePath)
{
    if (relativePath.isEmpty() || relativePath == QLatin1String("..") ||
        relativePath.startsWith(QLatin1String("../")) || relativePath.startsWith(QLatin1Char('/')))
        return QStringLiteral("it is not under the current folder, the top of the checkout");
    // GitLab expands variables in artifact paths and reads them as patterns.
    for (const QChar c : QStringLiteral("$*?[]{}\\"))
        if (relativePath.contains(c))
            return QStringLiteral("GitLab would read the %1 in it").arg(c);
    return {};
}

QByteArray yaml(const QList<Level>& levels, const Settings& settings)
{
    QString text = QStringLiteral(
        "# Made by mareldo-cli plan --gitlab-ci: a stage for each dependency level, whose jobs\n"
        "# take the compiled files of the earlier stages as artifacts.\n"
        "variables:\n"
        "  MARELDO_CLI: \"mareldo-cli\"\n"
        "stages:\n");
    for (int level = 0; level < levels.size(); ++level)
        text += QStringLiteral("  - %1\n").arg(yamlQuoted(stageName(level)));
    for (int level = 0; level < levels.size(); ++level) {
        const Level& jobs = levels[level];
        const QString stage = yamlQuoted(stageName(level));
        text += QStringLiteral("\n%1:\n  stage: %1\n").arg(stage);
        if (jobs.jobs > 1)
            text += QStringLiteral("  parallel: %1\n").arg(jobs.jobs);
        text += QStringLiteral("  script:\n    - %1\n")
                    .arg(yamlQuoted(buildLine(level, jobs, settings)));
        // The reports are kept as files too, for a later run's --timings.
        const JobFiles files = filesOf(level);
        QStringList paths = jobs.compiledFiles;
        paths << files.log << files.junit;
        if (settings.codeQuality)
            paths << files.codeQuality;
        text += QStringLiteral("  artifacts:\n    when: always\n    paths:\n");
        for (const QString& path : std::as_const(paths))
            text += QStringLiteral("      - %1\n").arg(yamlQuoted(path));
        text += QStringLiteral("    reports:\n      junit: %1\n").arg(yamlQuoted(files.junit));
        if (settings.codeQuality)
            text += QStringLiteral("      codequality: %1\n").arg(yamlQuoted(files.codeQuality));
    }
    return text.toUtf8();
}

} // namespace GitLabPipeline
