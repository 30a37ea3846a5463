// The rule that reads the compiler's report, against a plain version of it. The input is the
// compiled file's name, a line end, then the report:
//     Cadastro.exe \n Build of 'C:\Fontes\Cadastro.exe' succeeded.
// (without the blanks around the line end).

#include "analysis/StatusKey.h"
#include "FuzzSupport.h"

#include "builder/BuildResultRule.h"
#include "platform/TextCodec.h"

namespace {

// The first place the name starts at, found character by character; -1 when it is not there.
qsizetype firstOccurrence(const QString& report, const QString& name)
{
    for (qsizetype at = 0; at + name.size() <= report.size(); ++at) {
        qsizetype same = 0;
        while (same < name.size() && report[at + same] == name[same])
            ++same;
        if (same == name.size())
            return at;
    }
    return -1;
}

// "ok" when the nine characters starting two after the name's first occurrence read
// "succeeded". A name that is not there counts from before the report's first character (the
// position 0 of a 1-based search), so the nine characters start one past its length.
QString plainDecision(const QString& report, const QString& name)
{
    const qsizetype found = firstOccurrence(report, name);
    const qsizetype start = (found < 0 ? -1 : found) + name.size() + 2;
    const char* word = "succeeded";
    for (qsizetype i = 0; i < 9; ++i) {
        if (start + i >= report.size() || report[start + i] != QLatin1Char(word[i]))
            return QStringLiteral("erro");
    }
    return QStringLiteral("ok");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    const qsizetype newline = bytes.indexOf('\n');
    const QString name = TextCodec::decodeLine(newline < 0 ? bytes : bytes.left(newline));
    const QString report =
        newline < 0 ? QString() : TextCodec::decodeLine(QByteArrayView(bytes).sliced(newline + 1));
    const QString decision = BuildResultRule::decide(report, name);
    Fuzz::check(decision == plainDecision(report, name), "the decision follows the report");
    Fuzz::check(decision == StatusKey::Ok || decision == StatusKey::Erro, "ok or erro");
    return 0;
}
