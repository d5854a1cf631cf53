#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace brenvik {

// Decodes a byte stream as UTF-8 one chunk at a time: a character split
// between two chunks is joined, and every invalid sequence becomes U+FFFD and is
// counted, so the reader can report it and still keep what surrounds it.
class Utf8StreamDecoder : private QStringDecoder {
public:
    Utf8StreamDecoder()
        : QStringDecoder(QStringDecoder::Utf8)
    {
    }

    struct Chunk {
        QString text;
        qsizetype invalidSequences = 0;
    };

    Chunk decode(QByteArrayView bytes)
    {
        const qsizetype before = state.invalidChars;
        QString text = QStringDecoder::decode(bytes);
        return Chunk { std::move(text), state.invalidChars - before };
    }
};

} // namespace brenvik
