#include "system/powershell_reply_parser.h"
#include "system/utf8_stream_decoder.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik {
namespace {

std::vector<PowerShellReply> parseInChunks(const QString& output, qsizetype chunkLength)
{
    PowerShellReplyParser parser;
    std::vector<PowerShellReply> replies;
    for (qsizetype at = 0; at < output.size(); at += chunkLength) {
        for (PowerShellReply& reply : parser.append(QStringView(output).mid(at, chunkLength))) {
            replies.push_back(std::move(reply));
        }
    }
    return replies;
}

PowerShellReply ok(const char* id, const QString& text)
{
    return PowerShellReply { QString::fromLatin1(id), false, text };
}

PowerShellReply failed(const char* id, const QString& text)
{
    return PowerShellReply { QString::fromLatin1(id), true, text };
}

// The framing rule written as one regular expression, applied after every
// chunk to the text gathered so far: an independent statement of what the
// parser must find.
std::vector<PowerShellReply> parseWithRegex(const std::vector<QString>& chunks)
{
    static const QRegularExpression frame(QStringLiteral("<<<BGN:(c\\d+)>>>\\r?\\n([\\s\\S]*?)\\r?\\n?<<<EOR:\\1>>>"));
    QString buffer;
    std::vector<PowerShellReply> replies;
    for (const QString& chunk : chunks) {
        buffer += chunk;
        for (QRegularExpressionMatch match = frame.match(buffer); match.hasMatch(); match = frame.match(buffer)) {
            const QString id = match.captured(1);
            const QString body = match.captured(2);
            buffer.remove(0, match.capturedEnd());
            const qsizetype error = body.indexOf(QStringLiteral("<<<ERR:") + id + QStringLiteral(">>>"));
            if (error < 0) {
                replies.push_back(PowerShellReply { id, false, body.trimmed() });
            } else {
                QStringList lines = body.mid(error).split(QLatin1Char('\n'));
                lines.removeFirst();
                replies.push_back(PowerShellReply { id, true, lines.join(QLatin1Char('\n')).trimmed() });
            }
        }
    }
    return replies;
}

TEST(PowerShellReplyParser, CutsRepliesWhateverTheChunkingAndLineEnds)
{
    struct Case {
        const char* name;
        QString output;
        std::vector<PowerShellReply> expected;
    };
    const Case cases[] = {
        { "CR LF", QStringLiteral("<<<BGN:c1>>>\r\nhello\r\n<<<EOR:c1>>>\r\n"), { ok("c1", QStringLiteral("hello")) } },
        { "LF", QStringLiteral("<<<BGN:c1>>>\nhello\n<<<EOR:c1>>>\n"), { ok("c1", QStringLiteral("hello")) } },
        { "empty output", QStringLiteral("<<<BGN:c0>>>\r\n<<<EOR:c0>>>\r\n"), { ok("c0", QString()) } },
        { "output trimmed, inner lines kept", QStringLiteral("<<<BGN:c2>>>\r\n  a\r\n\r\nb  \r\n<<<EOR:c2>>>"),
            { ok("c2", QStringLiteral("a\r\n\r\nb")) } },
        { "junk and a byte-order mark before the begin marker",
            QStringLiteral("\uFEFFWARNING: x\r\n<<<BGN:c3>>>\r\nv\r\n<<<EOR:c3>>>"), { ok("c3", QStringLiteral("v")) } },
        { "two replies in one chunk",
            QStringLiteral("<<<BGN:c4>>>\r\nx\r\n<<<EOR:c4>>>\r\n<<<BGN:c5>>>\r\ny\r\n<<<EOR:c5>>>\r\n"),
            { ok("c4", QStringLiteral("x")), ok("c5", QStringLiteral("y")) } },
        { "an end marker of another id is output", QStringLiteral("<<<BGN:c6>>>\r\n<<<EOR:c7>>>\r\n<<<EOR:c6>>>"),
            { ok("c6", QStringLiteral("<<<EOR:c7>>>")) } },
        { "error text after the error marker's line",
            QStringLiteral("<<<BGN:c8>>>\r\nprinted first\r\n<<<ERR:c8>>>\r\nAccess is denied.\r\n<<<EOR:c8>>>\r\n"),
            { failed("c8", QStringLiteral("Access is denied.")) } },
        { "multi-line error", QStringLiteral("<<<BGN:c9>>>\n<<<ERR:c9>>>\nline one\nline two\n<<<EOR:c9>>>"),
            { failed("c9", QStringLiteral("line one\nline two")) } },
        { "a begin marker in quotes is no frame", QStringLiteral("'<<<BGN:c10>>>'\r\n<<<BGN:c10>>>\r\nz\r\n<<<EOR:c10>>>"),
            { ok("c10", QStringLiteral("z")) } },
        { "a begin marker without its end is dropped by the next reply",
            QStringLiteral("<<<BGN:c11>>>\r\ncut off\r\n<<<BGN:c12>>>\r\nw\r\n<<<EOR:c12>>>"),
            { ok("c12", QStringLiteral("w")) } },
        { "nothing complete", QStringLiteral("<<<BGN:c13>>>\r\nstill running"), {} },
    };
    for (const Case& c : cases) {
        for (const qsizetype chunk : { qsizetype(1), qsizetype(2), qsizetype(7), qsizetype(4096) }) {
            EXPECT_EQ(parseInChunks(c.output, chunk), c.expected) << c.name << ", chunks of " << chunk;
        }
    }
}

TEST(PowerShellReplyParser, AgreesWithTheFramingExpressionOnRandomOutput)
{
    const QString pieces[] = {
        QStringLiteral("<<<BGN:c1>>>"),
        QStringLiteral("<<<EOR:c1>>>"),
        QStringLiteral("<<<ERR:c1>>>"),
        QStringLiteral("<<<BGN:c2>>>"),
        QStringLiteral("<<<EOR:c2>>>"),
        QStringLiteral("<<<BGN:c"),
        QStringLiteral(">>>"),
        QStringLiteral("\r\n"),
        QStringLiteral("\n"),
        QStringLiteral("\r"),
        QStringLiteral("x"),
        QStringLiteral(" "),
        QStringLiteral("12"),
        QStringLiteral("<<<"),
        QStringLiteral("c"),
    };
    QRandomGenerator random(20240611);
    for (int round = 0; round < 3000; ++round) {
        std::vector<QString> chunks;
        QString chunk;
        const int pieceCount = random.bounded(1, 40);
        for (int i = 0; i < pieceCount; ++i) {
            chunk += pieces[random.bounded(int(std::size(pieces)))];
            if (random.bounded(4) == 0) {
                chunks.push_back(std::exchange(chunk, QString()));
            }
        }
        chunks.push_back(chunk);

        PowerShellReplyParser parser;
        std::vector<PowerShellReply> replies;
        for (const QString& c : chunks) {
            for (PowerShellReply& reply : parser.append(c)) {
                replies.push_back(std::move(reply));
            }
        }
        const std::vector<PowerShellReply> expected = parseWithRegex(chunks);
        ASSERT_EQ(replies, expected) << "round " << round << ": " << chunks.front().toStdString();
    }
}

TEST(PowerShellReplyParser, KeepsOnlyWhatCanStillBecomeAReply)
{
    PowerShellReplyParser parser;
    EXPECT_TRUE(parser.append(QString(100000, QLatin1Char('j'))).empty());
    EXPECT_LT(parser.bufferedLength(), 10) << "junk without a marker is not kept";
    EXPECT_TRUE(parser.append(QStringLiteral("<<<BGN:c1>>>\r\npartial")).empty());
    parser.clear();
    EXPECT_EQ(parser.bufferedLength(), 0);
    EXPECT_EQ(parser.append(QStringLiteral("<<<BGN:c2>>>\r\nfresh\r\n<<<EOR:c2>>>")),
        (std::vector<PowerShellReply> { ok("c2", QStringLiteral("fresh")) }));
}

TEST(Utf8StreamDecoder, JoinsSplitCharactersAndCountsInvalidSequences)
{
    Utf8StreamDecoder decoder;
    const QByteArray arabic = QStringLiteral("\u0639").toUtf8();
    ASSERT_EQ(arabic.size(), 2);
    Utf8StreamDecoder::Chunk first = decoder.decode(QByteArray("a") + arabic.left(1));
    Utf8StreamDecoder::Chunk second = decoder.decode(arabic.mid(1) + "b");
    EXPECT_EQ(first.text + second.text, QStringLiteral("a\u0639b"));
    EXPECT_EQ(first.invalidSequences + second.invalidSequences, 0);

    const Utf8StreamDecoder::Chunk bad = decoder.decode(QByteArray("x\xFFy"));
    EXPECT_EQ(bad.text, QStringLiteral("x\uFFFDy"));
    EXPECT_EQ(bad.invalidSequences, 1);
    EXPECT_EQ(decoder.decode(QByteArray("ok")).invalidSequences, 0) << "counts are per chunk";
}

} // namespace
} // namespace brenvik
