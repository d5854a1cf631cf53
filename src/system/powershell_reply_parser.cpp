#include "system/powershell_reply_parser.h"

#include <algorithm>

namespace brenvik {

namespace {

constexpr QStringView kBegin = u"<<<BGN:";
constexpr QStringView kEnd = u"<<<EOR:";
constexpr QStringView kError = u"<<<ERR:";
constexpr QStringView kClose = u">>>";
// Ids are "c" and a 64-bit counter; longer digit runs are not ids.
constexpr qsizetype kMaxIdDigits = 20;

QString endMarker(const QString& id)
{
    return kEnd.toString() + id + kClose.toString();
}

QString errorMarker(const QString& id)
{
    return kError.toString() + id + kClose.toString();
}

// The failed command's message: the text after the error marker's line.
QString errorMessage(QStringView fromMarker)
{
    const qsizetype firstBreak = fromMarker.indexOf(u'\n');
    return firstBreak < 0 ? QString() : fromMarker.mid(firstBreak + 1).trimmed().toString();
}

} // namespace

std::vector<PowerShellReply> PowerShellReplyParser::append(QStringView chunk)
{
    m_buffer.append(chunk);
    std::vector<PowerShellReply> replies;
    for (;;) {
        findBeginMarkers();
        findEndMarkers();
        const auto complete
            = std::find_if(m_candidates.begin(), m_candidates.end(), [](const Candidate& c) { return c.end >= 0; });
        if (complete == m_candidates.end()) {
            break;
        }
        // Cutting drops the candidates in front, this one included.
        replies.push_back(cut(*complete));
    }
    // Text in front of the first begin marker can never become part of a reply.
    dropFront(m_candidates.empty() ? m_beginSearchFrom : std::min(m_beginSearchFrom, m_candidates.front().begin));
    return replies;
}

void PowerShellReplyParser::clear()
{
    m_buffer.clear();
    m_beginSearchFrom = 0;
    m_candidates.clear();
}

void PowerShellReplyParser::findBeginMarkers()
{
    for (;;) {
        const qsizetype at = m_buffer.indexOf(kBegin, m_beginSearchFrom);
        if (at < 0) {
            // Keep the tail that may be the start of a marker cut by the chunk boundary.
            m_beginSearchFrom = std::max(m_beginSearchFrom, m_buffer.size() - (kBegin.size() - 1));
            return;
        }
        QString id;
        qsizetype bodyStart = 0;
        switch (readHeader(at, id, bodyStart)) {
        case Header::incomplete:
            m_beginSearchFrom = at;
            return;
        case Header::valid:
            m_candidates.push_back(Candidate { at, id, bodyStart, bodyStart });
            break;
        case Header::invalid:
            break;
        }
        m_beginSearchFrom = at + 1;
    }
}

PowerShellReplyParser::Header PowerShellReplyParser::readHeader(qsizetype at, QString& id, qsizetype& bodyStart) const
{
    const QStringView text(m_buffer);
    qsizetype pos = at + kBegin.size();
    if (pos >= text.size()) {
        return Header::incomplete;
    }
    if (text[pos] != u'c') {
        return Header::invalid;
    }
    const qsizetype idStart = pos++;
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
        if (pos - idStart > kMaxIdDigits) {
            return Header::invalid;
        }
        ++pos;
    }
    if (pos >= text.size()) {
        return Header::incomplete;
    }
    if (pos == idStart + 1) {
        return Header::invalid;
    }
    const qsizetype idEnd = pos;
    for (const QChar expected : kClose) {
        if (pos >= text.size()) {
            return Header::incomplete;
        }
        if (text[pos++] != expected) {
            return Header::invalid;
        }
    }
    if (pos < text.size() && text[pos] == u'\r') {
        ++pos;
    }
    if (pos >= text.size()) {
        return Header::incomplete;
    }
    if (text[pos] != u'\n') {
        return Header::invalid;
    }
    id = text.mid(idStart, idEnd - idStart).toString();
    bodyStart = pos + 1;
    return Header::valid;
}

void PowerShellReplyParser::findEndMarkers()
{
    for (Candidate& candidate : m_candidates) {
        if (candidate.end >= 0) {
            continue;
        }
        const QString marker = endMarker(candidate.id);
        const qsizetype at = m_buffer.indexOf(marker, candidate.endSearchFrom);
        if (at >= 0) {
            candidate.end = at;
        } else {
            candidate.endSearchFrom = std::max(candidate.bodyStart, m_buffer.size() - (marker.size() - 1));
        }
    }
}

PowerShellReply PowerShellReplyParser::cut(Candidate candidate)
{
    // One line break right before the end marker belongs to the frame, not to the output.
    qsizetype bodyEnd = candidate.end;
    const QStringView text(m_buffer);
    if (bodyEnd - 2 >= candidate.bodyStart && text.mid(bodyEnd - 2, 2) == u"\r\n") {
        bodyEnd -= 2;
    } else if (bodyEnd - 1 >= candidate.bodyStart && (text[bodyEnd - 1] == u'\r' || text[bodyEnd - 1] == u'\n')) {
        bodyEnd -= 1;
    }
    const qsizetype replyEnd = candidate.end + endMarker(candidate.id).size();
    const QStringView body = text.mid(candidate.bodyStart, bodyEnd - candidate.bodyStart);
    const qsizetype error = body.indexOf(errorMarker(candidate.id));
    if (error >= 0) {
        PowerShellReply reply { candidate.id, true, errorMessage(body.mid(error)) };
        dropFront(replyEnd);
        return reply;
    }
    // The buffer's storage becomes the reply's text, so a large reply is not copied.
    QString rest = m_buffer.mid(replyEnd);
    QString output = std::move(m_buffer);
    output.truncate(bodyEnd);
    output.remove(0, candidate.bodyStart);
    m_buffer = std::move(rest);
    forgetFront(replyEnd);
    return PowerShellReply { candidate.id, false, std::move(output).trimmed() };
}

void PowerShellReplyParser::dropFront(qsizetype length)
{
    if (length <= 0) {
        return;
    }
    m_buffer.remove(0, length);
    forgetFront(length);
}

void PowerShellReplyParser::forgetFront(qsizetype length)
{
    std::erase_if(m_candidates, [length](const Candidate& c) { return c.begin < length; });
    for (Candidate& c : m_candidates) {
        c.begin -= length;
        c.bodyStart -= length;
        c.endSearchFrom -= length;
        if (c.end >= 0) {
            c.end -= length;
        }
    }
    m_beginSearchFrom = std::max<qsizetype>(0, m_beginSearchFrom - length);
}

} // namespace brenvik
