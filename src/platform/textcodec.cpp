#include "platform/textcodec.h"

#include <array>

namespace platform {
namespace {

// Windows-1252 bytes 0x80..0x9F; the other bytes are Latin-1 and map to themselves.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char encodeOne(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
    }
    return '?';
}

void encodeInto(char* out, QStringView text) {
    // Most text is ASCII: one pass the compiler can vectorise, then the few
    // characters above 0x7F put right.
    const char16_t* in = text.utf16();
    const qsizetype n = text.size();
    char16_t seen = 0;
    for (qsizetype i = 0; i < n; ++i) {
        out[i] = static_cast<char>(in[i]);
        seen |= in[i];
    }
    if (seen < 0x80) return;
    for (qsizetype i = 0; i < n; ++i) {
        if (in[i] >= 0x80) out[i] = encodeOne(in[i]);
    }
}

}  // namespace

QString decodeAnsi(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHighControls[b - 0x80]) : QChar(b);
    }
    return text;
}

QByteArray encodeAnsi(const QString& text) {
    // Sized exactly: a long message is queued for every peer, and its size is
    // what the output caps count.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    encodeInto(bytes.data(), text);
    return bytes;
}

char* encodeAnsiInto(char* out, QStringView text) {
    encodeInto(out, text);
    return out + text.size();
}

}  // namespace platform
