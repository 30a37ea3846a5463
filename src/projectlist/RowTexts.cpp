#include "projectlist/RowTexts.h"

#include "analysis/ProjectRow.h"

namespace {

// A text or list with room to grow gives that room back; one of exactly its size is left as it
// is, shared or not (squeezing a shared one would copy it).
template <typename Container> void fitted(Container& text)
{
    if (text.capacity() > text.size())
        text.squeeze();
}

// `part` as the end of `whole`, in whole's own storage, when whole ends with it: a file's name
// is the end of its path. The view holds a reference to the storage as any copy does, and ends
// at whole's end, with its terminator; changed, it is copied as any shared text is. Otherwise
// `part` keeps a storage of its own, fitted to it.
void asEndOf(QString& part, const QString& whole)
{
    if (part.isEmpty() || !whole.endsWith(part) || !whole.data_ptr().isMutable()) {
        fitted(part);
        return;
    }
    QString::DataPointer storage = whole.data_ptr(); // a reference, given over to the view
    QString::DataPointer end(storage.d_ptr(), storage.data() + (whole.size() - part.size()),
                             part.size());
    end.ref();
    part = QString(std::move(end));
}

} // namespace

QString RowTexts::shared(const QString& text)
{
    if (text.isEmpty())
        return text;
    const auto known = m_texts.constFind(text);
    if (known != m_texts.cend())
        return *known;
    QString kept = text;
    fitted(kept);
    m_texts.insert(kept);
    return kept;
}

QStringList RowTexts::shared(const QStringList& list)
{
    if (list.isEmpty())
        return list;
    const auto known = m_lists.constFind(list);
    if (known != m_lists.cend())
        return *known;
    QStringList kept = list;
    fitted(kept);
    for (QString& text : kept)
        text = shared(text);
    m_lists.insert(kept);
    return kept;
}

void RowTexts::compact(ProjectRow& row)
{
    // Texts most projects of a code base share: one copy for the list.
    row.type = shared(row.type);
    row.references.libraries = shared(row.references.libraries);
    row.references.libraryLines = shared(row.references.libraryLines);
    // The row's own texts, made by joining names, give back what the joins left over. The
    // reasons name the compiled file or a source; the compiled file stays one text with them.
    fitted(row.path);
    fitted(row.compiledFile);
    fitted(row.error);
    // The names are the ends of the paths (50,000 rows: 6.3 MB).
    asEndOf(row.name, row.path);
    asEndOf(row.references.compiledName, row.compiledFile);
    fitted(row.reasons);
    for (StaleReason& reason : row.reasons) {
        if (reason.file == row.compiledFile)
            reason.file = row.compiledFile;
        else if (reason.file == row.path)
            reason.file = row.path;
        else
            fitted(reason.file);
    }
}

void RowTexts::clear()
{
    m_texts.clear();
    m_lists.clear();
}
