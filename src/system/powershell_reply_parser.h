#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace brenvik {

// One framed reply cut out of the PowerShell output.
struct PowerShellReply {
    QString id;
    // The command failed inside PowerShell; `text` is then its error message.
    bool failed = false;
    // The command's output (or error message), trimmed.
    QString text;

    bool operator==(const PowerShellReply&) const = default;
};

// Cuts framed replies out of the PowerShell output as it arrives:
// "<<<BGN:" id ">>>", a line break, the output, optionally a line break, and
// "<<<EOR:" id ">>>", where the end marker carries the same id as the begin
// marker and the output is the shortest text between them. Text before a
// begin marker is dropped with the reply that follows it. Each chunk is scanned
// once, so the cost grows with the size of the output, not with the number of
// chunks it arrives in.
class PowerShellReplyParser {
public:
    // Adds decoded output and returns the replies it completes, in order.
    std::vector<PowerShellReply> append(QStringView chunk);
    void clear();
    // Output kept while waiting for the rest of a reply.
    qsizetype bufferedLength() const { return m_buffer.size(); }

private:
    // A begin marker whose end marker may still come.
    struct Candidate {
        qsizetype begin;
        QString id;
        qsizetype bodyStart;
        qsizetype endSearchFrom;
        qsizetype end = -1;
    };
    enum class Header { valid, invalid, incomplete };

    void findBeginMarkers();
    Header readHeader(qsizetype at, QString& id, qsizetype& bodyStart) const;
    void findEndMarkers();
    PowerShellReply cut(Candidate candidate);
    // Removes the first `length` characters of the buffer.
    void dropFront(qsizetype length);
    // Moves the positions after the first `length` characters of the buffer were removed.
    void forgetFront(qsizetype length);

    QString m_buffer;
    qsizetype m_beginSearchFrom = 0;
    std::vector<Candidate> m_candidates;
};

} // namespace brenvik
