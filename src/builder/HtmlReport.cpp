/*
 * Turns a list of recorded runs into the text of one HTML page and saves it. toHtml() writes the
 * head, gives the newest run to lastRunSection() and a RunSummary of all the runs to the other
 * sections, then ends with the sorting script. Each section function returns a complete section
 * element, so they can be joined in whatever order the page wants. Text taken from the records
 * goes through esc() once, as it enters a template; pieces that are already HTML, such as the link
 * made in errorCell(), go in as they are. The runs must come oldest first, since the last one in
 * the list is taken as the newest.
 */
#include "builder/HtmlReport.h"

#include "analysis/StatusKey.h"
#include "builder/RunRecord.h"
#include "builder/RunSummary.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// The heading and the table name no number, so this limit can change without touching any text.
constexpr qsizetype kSlowest = 10;

// toHtmlEscaped() replaces the angle brackets, the ampersand and the double quote, but not the
// apostrophe. Attributes filled from here must therefore stay in double quotes, as the templates
// below write them.
QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

// "the last run", "the last 3 runs".
QString lastRuns(qsizetype count)
{
    return count == 1 ? QStringLiteral("the last run")
                      : QStringLiteral("the last %1 runs").arg(count);
}

// Two decimals and a point, whatever the locale: 3.14159 gives 3.14 and 0.004 gives 0.00. Table
// cells that use it carry the number itself in data-sort, as this text is too coarse to sort by.
QString seconds(double value)
{
    return QString::number(value, 'f', 2);
}

// The class that colours a status; the word says the same without colours.
QString statusClass(const QString& status)
{
    if (status == StatusKey::Ok)
        return QStringLiteral("ok");
    // An undecided build shares the failed colour, although statusWord() gives it words of its
    // own.
    if (status == StatusKey::Erro || status == QLatin1String("undecided"))
        return QStringLiteral("failed");
    // Up to date, stale, skipped and unknown statuses all end here. The names returned must match
    // the status rules in kStyle.
    return QStringLiteral("other");
}

// The word is escaped because statusWord() hands back a status it does not know unchanged.
QString statusCell(const QString& status)
{
    return QStringLiteral("<td class=\"status %1\">%2</td>")
        .arg(statusClass(status), esc(HtmlReport::statusWord(status)));
}

// Converts before formatting, so that the quoted UTC in the pattern, which is literal text, is
// true: 14:05 in a zone two hours ahead reads 12:05:00 UTC.
QString runTime(const RunRecord& run)
{
    return run.time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'"));
}

// Without a name the row shows project.project, the same text its tooltip has.
QString projectLabel(const ProjectRecord& project)
{
    return project.name.isEmpty() ? project.project : project.name;
}

// The error's file and line as a link to the file, then its kind and message. A file in the run's
// working folder is named from there, as a person who started the run would name it.
QString errorCell(const ProjectRecord& project, const QString& workingFolder)
{
    // A build that stands shows its first warning, marked as one.
    const bool warning = project.firstError.isEmpty() && !project.warnings.isEmpty();
    // An error wins over warnings. With neither, this is the empty firstError and the cell stays
    // empty.
    const ErrorRecord& error = warning ? project.warnings.constFirst() : project.firstError;
    if (error.isEmpty())
        return QStringLiteral("<td></td>");
    QString where;
    if (!error.file.isEmpty()) {
        // With the slash, a working folder /work/app matches /work/app/src/a.cpp, shown as
        // src/a.cpp, but not /work/app2/a.cpp, which is shown as error.file has it.
        const QString inside = workingFolder + QLatin1Char('/');
        const QString file = !workingFolder.isEmpty() && error.path.startsWith(inside)
                                 ? error.path.mid(inside.size())
                                 : error.file;
        // The line is added only when above zero: a.cpp with 12 reads a.cpp:12, with 0 just a.cpp.
        // The link's address is percent-encoded as a URL first and escaped for HTML after that;
        // the other order would encode the HTML entities.
        const QString shown =
            error.line > 0 ? file + QLatin1Char(':') + QString::number(error.line) : file;
        where = error.path.isEmpty()
                    ? QStringLiteral("<span class=\"where\">%1</span> ").arg(esc(shown))
                    : QStringLiteral("<a class=\"error-link\" href=\"%1\">%2</a> ")
                          .arg(esc(QUrl::fromLocalFile(error.path).toString(QUrl::FullyEncoded)),
                               esc(shown));
    }
    // All values go in through one arg() call: the link may hold sequences such as %20, which a
    // further arg() would take for a placeholder. The sort key is kind, then message, so rows with
    // the same error come together whatever file they are in.
    return QStringLiteral("<td data-sort=\"%1\">%2%3<span class=\"kind\">%4</span> %5</td>")
        .arg(esc(error.kind + QLatin1Char(' ') + error.message), where,
             warning ? QStringLiteral("warning: ") : QString(), esc(error.kind),
             esc(error.message));
}

// A report of whitespace alone counts as none. The pre element keeps the compiler's line breaks,
// and details keeps long reports folded until asked for.
QString reportCell(const ProjectRecord& project)
{
    if (project.report.trimmed().isEmpty())
        return QStringLiteral("<td></td>");
    return QStringLiteral("<td><details><summary>compiler's report</summary><pre>%1</pre>"
                          "</details></td>")
        .arg(esc(project.report.trimmed()));
}

// The third count is what remains: 10 projects with 6 built and 1 failed give 3 not built. This
// needs failed() and the Ok status to exclude each other, or a project would be subtracted twice.
QString lastRunSection(const RunRecord& run)
{
    int failed = 0;
    int built = 0;
    for (const ProjectRecord& project : run.projects) {
        failed += project.failed() ? 1 : 0;
        built += project.status == StatusKey::Ok ? 1 : 0;
    }
    QString html =
        QStringLiteral("<section id=\"last-run\"><h2>Last run</h2>\n<p>%1, %2 s: "
                       "%3 built, %4 failed, %5 not built.</p>\n")
            .arg(esc(runTime(run)), seconds(run.duration), QString::number(built),
                 QString::number(failed), QString::number(run.projects.size() - built - failed));
    // A run recorded without arguments gives an empty list, so the text is empty and the paragraph
    // is left out.
    const QString arguments = run.settings.value(QStringLiteral("arguments"))
                                  .toVariant()
                                  .toStringList()
                                  .join(QLatin1Char(' '));
    if (!arguments.isEmpty())
        html += QStringLiteral("<p class=\"settings\"><code>%1</code></p>\n").arg(esc(arguments));
    // May be empty, in which case errorCell() shows error.file.
    const QString workingFolder = run.settings.value(QStringLiteral("workingFolder")).toString();
    html += QStringLiteral(
        "<table class=\"sortable\" id=\"last-run-table\"><thead><tr><th>Project</th>"
        "<th>Status</th><th>Duration (s)</th><th>First error</th><th>Report</th></tr></thead>"
        "<tbody>\n");
    for (const ProjectRecord& project : run.projects) {
        // A project that was not built shows no time, but its data-sort still holds a number, so
        // the script compares the whole column as numbers.
        html += QStringLiteral("<tr class=\"project\"><td title=\"%1\">%2</td>%3"
                               "<td class=\"number\" data-sort=\"%4\">%5</td>%6%7</tr>\n")
                    .arg(esc(project.project), esc(projectLabel(project)),
                         statusCell(project.status), QString::number(project.duration),
                         project.built ? seconds(project.duration) : QString(),
                         errorCell(project, workingFolder), reportCell(project));
    }
    return html + QStringLiteral("</tbody></table></section>\n");
}

QString slowestSection(const RunSummary& summary)
{
    const QList<RunSummary::Timing> slowest = summary.slowest(kSlowest);
    QString html = QStringLiteral("<section id=\"slowest\"><h2>Slowest projects</h2>\n");
    // An early return has to close the section itself, since the closing tag otherwise comes with
    // the end of the table.
    if (slowest.isEmpty())
        return html + QStringLiteral("<p>No project was built in these runs.</p></section>\n");
    html += QStringLiteral("<table class=\"sortable\"><thead><tr><th>Project</th>"
                           "<th>Last build (s)</th><th>Average (s)</th><th>Builds</th></tr>"
                           "</thead><tbody>\n");
    // data-sort gets the number before seconds() rounds it, so 1.231 and 1.234 both read 1.23 and
    // still sort apart.
    for (const RunSummary::Timing& timing : slowest) {
        html += QStringLiteral("<tr><td>%1</td><td class=\"number\" data-sort=\"%2\">%3</td>"
                               "<td class=\"number\" data-sort=\"%4\">%5</td>"
                               "<td class=\"number\">%6</td></tr>\n")
                    .arg(esc(timing.project), QString::number(timing.duration),
                         seconds(timing.duration), QString::number(timing.average),
                         seconds(timing.average), QString::number(timing.runs));
    }
    return html + QStringLiteral("</tbody></table></section>\n");
}

QString flakySection(const RunSummary& summary)
{
    const QList<RunSummary::Flaky> flaky = summary.flaky();
    QString html = QStringLiteral("<section id=\"flaky\"><h2>Failed in some runs, built in "
                                  "others</h2>\n");
    if (flaky.isEmpty())
        return html + QStringLiteral("<p>None in %1.</p></section>\n")
                          .arg(lastRuns(summary.runs().size()));
    html += QStringLiteral("<table class=\"sortable\"><thead><tr><th>Project</th>"
                           "<th>Failed</th><th>Built</th></tr></thead><tbody>\n");
    for (const RunSummary::Flaky& project : flaky) {
        html += QStringLiteral("<tr><td>%1</td><td class=\"number\">%2</td>"
                               "<td class=\"number\">%3</td></tr>\n")
                    .arg(esc(project.project), QString::number(project.failed),
                         QString::number(project.passed));
    }
    return html + QStringLiteral("</tbody></table></section>\n");
}

// One row for each project and one column for each run, newest first. The header loop and the cell
// loop must go through the runs in the same order, or statuses would stand under the wrong run.
QString matrixSection(const RunSummary& summary)
{
    const QList<RunRecord>& runs = summary.runs();
    QString title = lastRuns(runs.size());
    // lastRuns() never returns an empty text, so there is a first letter to change.
    title[0] = title[0].toUpper();
    QString html = QStringLiteral("<section id=\"matrix\"><h2>%1</h2>\n"
                                  "<table class=\"sortable\"><thead><tr><th>Project</th>")
                       .arg(title);
    // The index must be signed, as the loop ends when it reaches -1. Three runs give the columns
    // 2, 1, 0.
    for (qsizetype run = runs.size() - 1; run >= 0; --run)
        html += QStringLiteral("<th title=\"%1\">%2</th>")
                    .arg(esc(runTime(runs[run])),
                         esc(runs[run].time.toUTC().toString(QStringLiteral("MM-dd HH:mm:ss"))));
    html += QStringLiteral("</tr></thead><tbody>\n");
    for (const QString& name : summary.projects()) {
        html += QStringLiteral("<tr><td>%1</td>").arg(esc(name));
        for (qsizetype run = runs.size() - 1; run >= 0; --run) {
            // Null when the project has no record in that run; the dash keeps the later cells
            // under their own headers.
            const ProjectRecord* project = summary.cell(name, run);
            html += project ? statusCell(project->status)
                            : QStringLiteral("<td class=\"status absent\">-</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</tbody></table></section>\n");
}

// Goes into the page unescaped and is read as Latin-1, so keep it plain ASCII. The raw string
// leaves the backslashes of the arrow codes for the browser to read. The dark scheme only
// redefines the variables, so a rule with a fixed colour would not follow it.
const char* const kStyle = R"(
:root { color-scheme: light dark; --bg: #ffffff; --fg: #1b1b1b; --muted: #5c5c5c;
  --line: #d0d0d0; --head: #f0f0f0; --ok: #1a7f37; --failed: #c01c28; --other: #6b5900; }
@media (prefers-color-scheme: dark) {
  :root { --bg: #16181c; --fg: #e6e6e6; --muted: #a8a8a8; --line: #3a3d44; --head: #23262c;
    --ok: #4ac26b; --failed: #ff7b72; --other: #d9b84a; } }
body { background: var(--bg); color: var(--fg); font: 15px/1.4 sans-serif; margin: 1.5em; }
h1 { font-size: 1.5em; } h2 { font-size: 1.2em; margin-top: 1.6em; }
p, .settings { color: var(--muted); }
a { color: inherit; }
table { border-collapse: collapse; margin: 0.5em 0; }
th, td { border: 1px solid var(--line); padding: 0.25em 0.6em; text-align: left;
  vertical-align: top; }
th { background: var(--head); cursor: pointer; user-select: none; }
th[aria-sort=ascending]::after { content: " \25B2"; }
th[aria-sort=descending]::after { content: " \25BC"; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
.status { font-weight: bold; white-space: nowrap; }
.status.ok { color: var(--ok); } .status.failed { color: var(--failed); }
.status.other, .status.absent { color: var(--other); }
.kind { font-family: monospace; border: 1px solid var(--line); padding: 0 0.3em; }
pre { white-space: pre-wrap; max-width: 60em; margin: 0.3em 0; }
)";

// Sorts a table by the header clicked: numbers as numbers (a cell's data-sort when it has one),
// the rest as text; a second click turns the order round.
const char* const kScript = R"(
document.querySelectorAll('table.sortable').forEach(function (table) {
  table.querySelectorAll('th').forEach(function (th, column) {
    th.addEventListener('click', function () {
      var up = th.getAttribute('aria-sort') !== 'ascending';
      table.querySelectorAll('th').forEach(function (other) { other.removeAttribute('aria-sort'); });
      th.setAttribute('aria-sort', up ? 'ascending' : 'descending');
      var body = table.tBodies[0];
      var key = function (row) {
        var cell = row.cells[column];
        return cell.hasAttribute('data-sort') ? cell.getAttribute('data-sort') : cell.textContent;
      };
      var rows = Array.prototype.slice.call(body.rows);
      rows.sort(function (a, b) {
        var x = key(a), y = key(b), nx = parseFloat(x), ny = parseFloat(y);
        var order = (!isNaN(nx) && !isNaN(ny)) ? nx - ny : x.localeCompare(y);
        return up ? order : -order;
      });
      rows.forEach(function (row) { body.appendChild(row); });
    });
  });
});
)";

} // namespace

namespace HtmlReport {

QString statusWord(const QString& status)
{
    if (status == StatusKey::Ok)
        return QStringLiteral("built");
    if (status == StatusKey::Erro)
        return QStringLiteral("failed");
    if (status == QLatin1String("undecided"))
        return QStringLiteral("not decided");
    if (status == StatusKey::NaoPrecCompilar)
        return QStringLiteral("up to date");
    if (status == StatusKey::Compilavel)
        return QStringLiteral("stale, not built");
    if (status == StatusKey::NaoVerificado)
        return QStringLiteral("not verified");
    if (status == QLatin1String("skipped"))
        return QStringLiteral("not built in this run");
    // A status not listed above is shown as it was recorded, so callers must escape the result.
    return status.isEmpty() ? QStringLiteral("unknown") : status;
}

QString toHtml(const QList<RunRecord>& runs, const QString& historyName)
{
    // The policy forbids every load and allows only inline style and script. Moving either into a
    // file of its own would leave the page without it.
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
                       "'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n"
                       "<meta name=\"color-scheme\" content=\"light dark\">\n"
                       "<title>Mareldo builds: %1</title>\n<style>%2</style></head>\n<body>\n"
                       "<h1>Mareldo builds: %1</h1>\n")
            .arg(esc(historyName), QString::fromLatin1(kStyle));
    // constLast() needs at least one run, so an empty history gets its sentence here before any
    // section is made.
    if (runs.isEmpty()) {
        html += QStringLiteral("<p>The history holds no run yet.</p>\n");
    } else {
        const RunSummary summary(runs);
        html += lastRunSection(runs.constLast()) + slowestSection(summary) + flakySection(summary) +
                matrixSection(summary);
    }
    // The script looks for the tables once, as it is read, so it has to come after them.
    return html + QStringLiteral("<script>%1</script>\n</body></html>\n")
                      .arg(QString::fromLatin1(kScript));
}

QString pathBeside(const QString& history)
{
    const QFileInfo info(history);
    // completeBaseName() drops only the last extension: nightly.v2.json gives nightly.v2.html in
    // the same folder.
    const QString page = info.dir().filePath(info.completeBaseName() + QStringLiteral(".html"));
    // A history named .html keeps its name; its page gets one more extension.
    return QFileInfo(page) == info ? history + QStringLiteral(".html") : page;
}

// The page is complete in memory before the file is touched. Its encoding must stay the one the
// charset in toHtml() declares.
void write(const QString& path, const QList<RunRecord>& runs, const QString& historyName)
{
    WholeFile::replaceReport(path, toHtml(runs, historyName).toUtf8(),
                             QStringLiteral("HtmlReport"));
}

} // namespace HtmlReport
