#pragma once

#include <QString>

#include <functional>

class clsINIParser;

// The ".vbc" list file: section "DadosProjetos" holds "Count", section "Projetos" the project
// paths as prj01, prj02, ... prj99, prj100, ...
namespace ProjectListFile {

inline const QString SecaoDados = QStringLiteral("DadosProjetos");
inline const QString ChaveCount = QStringLiteral("Count");
inline const QString SecaoProjetos = QStringLiteral("Projetos");
inline const QString SemContagem = QStringLiteral("-1");
inline const QString ProjetoAusente = QStringLiteral("ERRO");

// "prj" and the position with at least two digits.
QString projectKey(int position);

// The stored count as a whole number (blanks around it allowed). Throws MareldoError 13 "Type
// mismatch" for anything else and 6 "Overflow" for a number out of range.
int parseCount(const QString& text);

// Checks that a file at `file` is a list before anything reads or writes it, and returns its size
// in bytes (0 when no file is there: a new name makes a new list). Throws MareldoError, with a
// description that names the file, when the file cannot be read, is not a regular file, is too
// large, or has content and no "Count" in "DadosProjetos": such a file is left untouched.
qint64 checkList(const QString& file);
// The same through `ini`, whose copies then hold what it read of the list.
qint64 checkList(const QString& file, const clsINIParser& ini);
// Whether the name is a list file's, by its extension alone.
bool isListFile(const QString& path);

// The count to walk in a list file of `bytes` bytes: the stored count, unless the file could not
// name that many projects (each takes a line "prjNN=" and its end). A count only a little too
// high keeps its "ERRO" rows; an absurd one costs no more than the file's size.
int possibleCount(int count, qint64 bytes);
// The output log's line about a count the file could not hold.
QString countWarning(const QString& file, int count, int possible);

// The count of the list file; -1 when none is stored.
int readCount(const clsINIParser& ini, const QString& file = {});
QString readProjectPath(const clsINIParser& ini, int position, const QString& file = {});
// The paths of positions 1 to `count`, the list read once for all of them; `afterEach`, when
// given, is called after each path is read.
QStringList readProjectPaths(const clsINIParser& ini, int count, const QString& file = {},
                             const std::function<void()>& afterEach = {});

// The whole list file for these paths, in order: what writing Count and then each prjNN into a
// new file leaves, lines ended by CRLF.
QByteArray listText(const QStringList& paths);

// Writes the list file in one piece: the old file is replaced only by a complete new one, and
// stays as it was when the write fails. Throws MareldoError with the system's description.
// `sections` (the profiles') follow the list's own.
void writeList(const QString& file, const QStringList& paths, const QByteArray& sections = {});

} // namespace ProjectListFile
