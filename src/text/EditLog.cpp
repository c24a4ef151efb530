/*
 * Keeps a journal of text changes as records, merging typing that goes on in one place, and
 * Backspace over it, into one open record. The open record is written out as a header line plus
 * UTF-8 text only when another change breaks it, or on take. take hands the pending bytes over and
 * counts them toward the journal's size. wantsWholeCopy weighs that size and the record count
 * against the text's length. applyEdits replays records in order and stops at the first that does
 * not parse or fit.
 */
#include "text/EditLog.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace text {

namespace {

// Replaying a record moves the text after it: about this many units moved in all keeps
// the replay of a journal under a second or two.
constexpr qsizetype ReplayBudget = qsizetype(2'000'000'000);
// The journal may grow to the larger of this (4 MiB) and three UTF-16 units' worth of bytes per
// unit of text.
constexpr qsizetype MinJournalBytes = qsizetype(4) << 20;

} // namespace

void EditLog::start(qsizetype length)
{
    m_logging = true;
    m_length = length;
    m_records = 0;
    m_bytes = 0;
    m_pending.clear();
    m_open = false;
    m_inserted.clear();
}

void EditLog::stop()
{
    // start clears every field; only the logging flag then differs.
    start(0);
    m_logging = false;
}

void EditLog::changed(qsizetype at, QStringView inserted, qsizetype length)
{
    if (!m_logging)
        return;
    // Example: m_length 10, two units inserted, length now 9, so 10 + 2 - 9 = 3 units went.
    const qsizetype removed = m_length + inserted.size() - length;
    if (at < 0 || removed < 0 || at + removed > m_length) {
        stop();
        return;
    }
    if (m_open) {
        const qsizetype end = m_at + m_inserted.size();
        if (removed == 0 && at == end) {
            m_inserted += inserted; // typing on
            m_length = length;
            return;
        }
        // Example: typed "abc" at 5 (end 8); Backspace at 7 removes 1, and 7 + 1 == 8.
        if (inserted.isEmpty() && at >= m_at && at + removed == end) {
            m_inserted.chop(removed); // Backspace over what was just typed
            m_length = length;
            return;
        }
        close();
    }
    m_open = true;
    m_at = at;
    m_removed = removed;
    m_inserted = inserted.toString();
    m_length = length;
}

void EditLog::close()
{
    if (!m_open)
        return;
    const QByteArray utf8 = m_inserted.toUtf8();
    m_pending += QByteArray::number(m_at) + ' ' + QByteArray::number(m_removed) + ' ' +
                 QByteArray::number(m_length) + ' ' + QByteArray::number(utf8.size()) + '\n' +
                 utf8 + '\n';
    ++m_records;
    m_open = false;
    m_inserted.clear();
}

QByteArray EditLog::take()
{
    close();
    m_bytes += m_pending.size();
    return std::exchange(m_pending, {});
}

bool EditLog::wantsWholeCopy() const
{
    const qsizetype records = m_records + (m_open ? 1 : 0);
    // An open record is not encoded yet, so its UTF-8 size is bounded at three bytes per unit.
    const qsizetype bytes = m_bytes + m_pending.size() + m_inserted.size() * 3;
    return !m_logging || records * std::max<qsizetype>(m_length, 1) > ReplayBudget ||
           bytes > std::max(MinJournalBytes, m_length * 3);
}

bool applyEdits(QString &text, QByteArrayView records)
{
    qsizetype from = 0;
    while (from < records.size()) {
        const qsizetype lineEnd = records.indexOf('\n', from);
        if (lineEnd < 0)
            return false;
        const QList<QByteArray> fields =
            records.sliced(from, lineEnd - from).toByteArray().split(' ');
        if (fields.size() != 4)
            return false;
        qsizetype numbers[4];
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            numbers[i] = fields[i].toLongLong(&ok);
            if (!ok || numbers[i] < 0)
                return false;
        }
        const auto [at, removed, length, bytes] = numbers;
        const qsizetype start = lineEnd + 1;
        // The text must be followed by its own line end inside the records.
        if (bytes > records.size() - start - 1 || records[start + bytes] != '\n')
            return false;
        if (at + removed > text.size())
            return false;
        const QString inserted = QString::fromUtf8(records.sliced(start, bytes));
        // The recorded length after the change must match the replayed one.
        if (text.size() - removed + inserted.size() != length)
            return false;
        text.replace(at, removed, inserted);
        from = start + bytes + 1;
    }
    return true;
}

} // namespace text
