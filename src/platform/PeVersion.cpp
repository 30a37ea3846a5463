#include "platform/PeVersion.h"

#include <QFile>
#include <QFileInfo>

#include <array>

namespace {

// A version resource lies in the file's first megabytes: a compiler or a library, not a disk.
constexpr qint64 kMaxBytes = 64LL * 1024 * 1024;
constexpr quint32 kFixedSignature = 0xFEEF04BD;
constexpr quint32 kVersionType = 16; // RT_VERSION
constexpr quint32 kSubdirectory = 0x80000000;

// Little-endian reads that say when they fall outside the bytes.
class Bytes
{
public:
    explicit Bytes(const QByteArray& bytes) : m_bytes(bytes) {}

    std::optional<quint32> u16(qint64 at) const { return read(at, 2); }
    std::optional<quint32> u32(qint64 at) const { return read(at, 4); }

private:
    std::optional<quint32> read(qint64 at, int size) const
    {
        if (at < 0 || at + size > m_bytes.size())
            return std::nullopt;
        quint32 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | static_cast<uchar>(m_bytes[at + i]);
        return value;
    }

    const QByteArray& m_bytes;
};

struct Section
{
    quint32 address = 0; // where it is loaded, relative to the image
    quint32 size = 0;
    quint32 offset = 0; // where it lies in the file
};

// Where the PE header starts; nothing when the bytes are no program file.
std::optional<qint64> peHeader(const Bytes& in)
{
    if (in.u16(0) != 0x5A4D) // "MZ"
        return std::nullopt;
    const std::optional<quint32> at = in.u32(0x3C);
    if (!at || in.u32(*at) != 0x00004550) // "PE\0\0"
        return std::nullopt;
    return *at;
}

// The file offset of an address relative to the image; nothing outside every section.
std::optional<qint64> fileOffset(const QList<Section>& sections, quint32 address)
{
    for (const Section& section : sections) {
        if (address >= section.address && address - section.address < section.size)
            return qint64(section.offset) + (address - section.address);
    }
    return std::nullopt;
}

// The offset (within the resource section) of the first entry of a resource directory whose id
// is `id` (any when nothing); nothing when there is none.
std::optional<quint32> entry(const Bytes& in, qint64 base, quint32 directory,
                             std::optional<quint32> id)
{
    const std::optional<quint32> named = in.u16(base + directory + 12);
    const std::optional<quint32> ids = in.u16(base + directory + 14);
    if (!named || !ids)
        return std::nullopt;
    for (quint32 i = 0; i < *named + *ids; ++i) {
        const qint64 at = base + directory + 16 + qint64(i) * 8;
        const std::optional<quint32> name = in.u32(at);
        const std::optional<quint32> target = in.u32(at + 4);
        if (!name || !target)
            return std::nullopt;
        if (!id || *name == *id)
            return *target;
    }
    return std::nullopt;
}

} // namespace

bool PeVersion::isProgramFile(const QByteArray& bytes)
{
    return peHeader(Bytes(bytes)).has_value();
}

std::optional<QString> PeVersion::fileVersion(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromBytes(file.read(kMaxBytes));
}

std::optional<QString> PeVersion::fromBytes(const QByteArray& bytes)
{
    const Bytes in(bytes);
    const std::optional<qint64> pe = peHeader(in);
    if (!pe)
        return std::nullopt;
    const std::optional<quint32> sectionCount = in.u16(*pe + 6);
    const std::optional<quint32> optionalSize = in.u16(*pe + 20);
    const qint64 optional = *pe + 24;
    const std::optional<quint32> magic = in.u16(optional);
    if (!sectionCount || !optionalSize || !magic || (*magic != 0x10B && *magic != 0x20B))
        return std::nullopt;
    // The data directories follow the fixed fields, longer in a 64-bit file; the resources are
    // the third.
    const qint64 directories = optional + (*magic == 0x10B ? 96 : 112);
    constexpr qint64 kResourceDirectory = 16; // the third; each an address and a size
    const std::optional<quint32> resources = in.u32(directories + kResourceDirectory);
    if (!resources || *resources == 0)
        return std::nullopt;
    QList<Section> sections;
    const qint64 table = optional + *optionalSize;
    for (quint32 i = 0; i < *sectionCount; ++i) {
        const qint64 at = table + qint64(i) * 40;
        const std::optional<quint32> size = in.u32(at + 8);
        const std::optional<quint32> address = in.u32(at + 12);
        const std::optional<quint32> rawSize = in.u32(at + 16);
        const std::optional<quint32> offset = in.u32(at + 20);
        if (!size || !address || !rawSize || !offset)
            return std::nullopt;
        sections.append({*address, std::max(*size, *rawSize), *offset});
    }
    const std::optional<qint64> base = fileOffset(sections, *resources);
    if (!base)
        return std::nullopt;
    // Type, then name, then language: the first version resource of any name and language.
    std::optional<quint32> at = entry(in, *base, 0, kVersionType);
    for (int level = 0; level < 2 && at && (*at & kSubdirectory); ++level)
        at = entry(in, *base, *at & ~kSubdirectory, std::nullopt);
    if (!at || (*at & kSubdirectory))
        return std::nullopt;
    const std::optional<quint32> dataAddress = in.u32(*base + *at);
    const std::optional<qint64> data =
        dataAddress ? fileOffset(sections, *dataAddress) : std::nullopt;
    if (!data)
        return std::nullopt;
    // VS_VERSIONINFO: three words, the key "VS_VERSION_INFO" in UTF-16 with its end, then the
    // fixed part on the next 32-bit boundary.
    const qint64 fixed = *data + ((6 + 16 * 2 + 3) & ~3);
    if (in.u32(fixed) != kFixedSignature)
        return std::nullopt;
    const std::optional<quint32> high = in.u32(fixed + 8);
    const std::optional<quint32> low = in.u32(fixed + 12);
    if (!high || !low)
        return std::nullopt;
    return QStringLiteral("%1.%2.%3.%4")
        .arg(*high >> 16)
        .arg(*high & 0xFFFF)
        .arg(*low >> 16)
        .arg(*low & 0xFFFF);
}
