#include "CodePage.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

// Code page 1250 defines every byte but these; decoders differ in what they make of them.
constexpr std::array<unsigned char, 5> kUnassigned{0x81, 0x83, 0x88, 0x90, 0x98};

// One decode of all 256 bytes, checked byte by byte, so the mapping never depends on what a
// particular decoder does with undefined bytes.
std::array<QChar, 256> BuildTable()
{
    std::array<QChar, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        QStringDecoder decoder("windows-1250", QStringDecoder::Flag::Stateless);
        if (!decoder.isValid()) {
            throw std::runtime_error("The code page 1250 decoder is not available");
        }
        const char raw = char(byte);
        const QString decoded = decoder(QByteArrayView(&raw, 1));
        const bool single = decoded.size() == 1 && !decoder.hasError() && decoded.at(0) != QChar::ReplacementCharacter;
        table[std::size_t(byte)] =
            single && IsAssignedInCp1250(static_cast<unsigned char>(byte)) ? decoded.at(0) : QChar(char16_t(byte));
    }
    return table;
}

const std::array<QChar, 256>& Table()
{
    static const std::array<QChar, 256> table = BuildTable();
    return table;
}

} // namespace

bool IsAssignedInCp1250(unsigned char byte)
{
    return std::find(kUnassigned.begin(), kUnassigned.end(), byte) == kUnassigned.end();
}

QChar DecodeCp1250(unsigned char byte)
{
    return Table()[byte];
}

QString DecodeCp1250(QByteArrayView bytes)
{
    const auto& table = Table();
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        text.append(table[static_cast<unsigned char>(byte)]);
    }
    return text;
}
