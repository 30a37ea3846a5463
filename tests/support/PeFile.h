/*
 * Builds a 1024-byte program image in memory, with the headers in the first 512 bytes and the one
 * section in the rest. Both public functions go through make(), which starts from zeros and writes
 * single fields at fixed offsets. The section lies at 0x200 in the file but at address 0x1000 when
 * loaded, so the two kinds of position must not be mixed.
 */
#pragma once

#include <QByteArray>
#include <QtEndian>

// A minimal Windows program file (PE32, one .rsrc section) whose version resource gives the file
// version `major.minor.build.revision`; without a version, a program file with no resources.
class PeFile
{
public:
    static QByteArray withVersion(quint16 major, quint16 minor, quint16 build, quint16 revision)
    {
        return make(true, (quint32(major) << 16) | minor, (quint32(build) << 16) | revision);
    }
    static QByteArray withoutVersion() { return make(false, 0, 0); }

private:
    static void put16(QByteArray& bytes, int at, quint16 value)
    {
        qToLittleEndian(value, bytes.data() + at);
    }
    static void put32(QByteArray& bytes, int at, quint32 value)
    {
        qToLittleEndian(value, bytes.data() + at);
    }

    static QByteArray make(bool version, quint32 high, quint32 low)
    {
        constexpr int kPe = 0x40;
        constexpr int kOptional = kPe + 24;
        constexpr int kSections = kOptional + 0xE0;
        constexpr int kRaw = 0x200;
        constexpr quint32 kAddress = 0x1000;
        constexpr int kRawSize = 0x200;
        QByteArray bytes(kRaw + kRawSize, '\0');
        bytes[0] = 'M';
        bytes[1] = 'Z';
        put32(bytes, 0x3C, kPe);
        bytes.replace(kPe, 4, QByteArray("PE\0\0", 4));
        put16(bytes, kPe + 4, 0x14C); // i386
        put16(bytes, kPe + 6, 1);     // one section
        put16(bytes, kPe + 20, 0xE0); // the optional header's size
        put16(bytes, kOptional, 0x10B);
        bytes.replace(kSections, 5, ".rsrc");
        put32(bytes, kSections + 8, kRawSize);
        put32(bytes, kSections + 12, kAddress);
        put32(bytes, kSections + 16, kRawSize);
        put32(bytes, kSections + 20, kRaw);
        if (!version)
            return bytes;
        put32(bytes, kOptional + 96 + 2 * 8, kAddress); // the resource directory
        put32(bytes, kOptional + 96 + 2 * 8 + 4, kRawSize);
        // Type 16 (version), name 1, language 0x409, then the data entry.
        const auto directory = [&](int at, quint32 id, quint32 target) {
            put16(bytes, kRaw + at + 14, 1);
            put32(bytes, kRaw + at + 16, id);
            put32(bytes, kRaw + at + 20, target);
        };
        // Each level takes 16 bytes plus one 8-byte entry, so the next starts 0x18 further on. The
        // high bit marks a target as another directory; the last target lacks it and leads to the
        // data entry at 0x48.
        directory(0x00, 16, 0x80000018);
        directory(0x18, 1, 0x80000030);
        directory(0x30, 0x409, 0x48);
        constexpr int kInfo = 0x58;
        put32(bytes, kRaw + 0x48, kAddress + kInfo);
        put32(bytes, kRaw + 0x48 + 4, 92);
        put16(bytes, kRaw + kInfo, 92);
        put16(bytes, kRaw + kInfo + 2, 52);
        const QString key = QStringLiteral("VS_VERSION_INFO");
        for (int i = 0; i < key.size(); ++i)
            put16(bytes, kRaw + kInfo + 6 + 2 * i, key[i].unicode());
        // The key's 15 characters fill bytes 6 to 35 and its terminator ends at 38; aligned to 4,
        // the fixed block starts at 40, and 40 + 52 gives the 92 above.
        put32(bytes, kRaw + kInfo + 40, 0xFEEF04BD);
        put32(bytes, kRaw + kInfo + 44, 0x10000);
        put32(bytes, kRaw + kInfo + 48, high);
        put32(bytes, kRaw + kInfo + 52, low);
        return bytes;
    }
};
