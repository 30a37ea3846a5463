#pragma once

#include <QString>

// Reads and writes single values of an INI file. Nothing is kept between calls: every call sees
// the file as it is on disk. Neither call reports a failure: a read that cannot be done yields
// the default, a write that cannot be done is lost. A file that exists but cannot be read is
// never written.
class clsINIParser
{
public:
    // The file used when a call's own file argument is empty.
    QString ArquivoINI;

    // The value of Key in section Secao, without blanks around it and without one pair of
    // enclosing quotes, whole; Default (without its trailing blanks) when the
    // file, the section or the key is missing. Names match without regard to case.
    QString Le(const QString& Secao, const QString& Key, const QString& Default = {},
               const QString& mArquivoIni = {}) const;

    // Whether the file holds key Key in section Secao, whatever its value.
    bool hasKey(const QString& Secao, const QString& Key, const QString& mArquivoIni = {}) const;

    // Writes Chave=Dado into section strLocal: the key is replaced in its place or added at the
    // end of its section, the section is added at the end of the file, the file is created;
    // every other line stays as it was.
    void Grava(const QString& strLocal, const QString& Chave, const QString& Dado,
               const QString& mArquivoIni = {}) const;

private:
    const QString& cachedFile(const QString& mArquivoIni) const;
};
