#pragma once

#include <QString>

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

// The count of the list file; -1 when none is stored.
int readCount(const clsINIParser& ini, const QString& file = {});
QString readProjectPath(const clsINIParser& ini, int position, const QString& file = {});

// The whole list file for these paths, in order: what writing Count and then each prjNN into a
// new file leaves, lines ended by CRLF.
QByteArray fl_TextoDaLista(const QStringList& paths);

// Writes the list file in one piece: the old file is replaced only by a complete new one, and
// stays as it was when the write fails. Throws MareldoError with the system's description.
void sl_GravaLista(const QString& file, const QStringList& paths);

} // namespace ProjectListFile
