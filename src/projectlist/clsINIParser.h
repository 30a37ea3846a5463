#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include <memory>

// Reads and writes single values of an INI file. Every call sees the file as it is on disk: a
// parser keeps the files it read lately, each with the stamp it had, and reads a file again once
// its stamp changed (or it was written too shortly before it was read to tell). So a list of
// thousands of projects is read once per parser, not once per value. Neither call reports a
// failure: a read that cannot be done yields the default, a write that cannot be done is lost. A
// file that exists but cannot be read is never written.
class clsINIParser
{
public:
    clsINIParser();
    // The file used when a call's own file argument is empty.
    QString ArquivoINI;

    // The value of Key in section Secao, without blanks around it and without one pair of
    // enclosing quotes, whole; Default (without its trailing blanks) when the
    // file, the section or the key is missing. Names match without regard to case.
    QString Le(const QString& Secao, const QString& Key, const QString& Default = {},
               const QString& mArquivoIni = {}) const;

    // The values of every key of Keys in section Secao, in their order, as Le() reads each: the
    // file is looked up and its index found once for all of them. `afterEach`, when given, is
    // called after each value is read (the window lets its events run there).
    QStringList readEach(const QString& Secao, const QStringList& Keys, const QString& Default = {},
                         const QString& mArquivoIni = {},
                         const std::function<void()>& afterEach = {}) const;

    // Whether the file holds key Key in section Secao, whatever its value.
    bool hasKey(const QString& Secao, const QString& Key, const QString& mArquivoIni = {}) const;

    // Writes Chave=Dado into section strLocal: the key is replaced in its place or added at the
    // end of its section, the section is added at the end of the file, the file is created;
    // every other line stays as it was.
    void Grava(const QString& strLocal, const QString& Chave, const QString& Dado,
               const QString& mArquivoIni = {}) const;

    // Lets go of the files it read (shared with its copies): the next call reads its file again.
    void forget() const;

private:
    struct ReadCache;

    const QString& fileOf(const QString& mArquivoIni) const;

    // Shared by the copies of a parser.
    std::shared_ptr<ReadCache> m_readCache;
};
