/*
 * Keeps a list of whole numbers as one comma-joined text under a single settings key, and reads it
 * back all or nothing.
 */
#include "ui/ColumnWidthsSetting.h"

#include <QSettings>
#include <QStringList>

namespace {

const QString kKey = QStringLiteral("Columns/Widths");

} // namespace

QList<int> ColumnWidthsSetting::widths(int count) const
{
    const QStringList texts = m_settings.value(kKey).toString().split(QLatin1Char(','));
    // A missing key reads as empty text, which splits into one empty part: with a count of 1 it
    // passes here and toInt refuses it.
    if (texts.size() != count)
        return {};
    QList<int> result;
    for (const QString& text : texts) {
        bool ok = false;
        const int width = text.toInt(&ok);
        if (!ok || width <= 0)
            return {}; // an edited file that makes no sense: the widths as laid out
        result.append(width);
    }
    return result;
}

void ColumnWidthsSetting::save(const QList<int>& widths)
{
    QStringList texts;
    for (int width : widths)
        texts.append(QString::number(width));
    m_settings.setValue(kKey, texts.join(QLatin1Char(',')));
    m_settings.sync();
}
