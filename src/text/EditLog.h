#pragma once
// The changes made to a text since its last whole copy. A recovery copy of a long text is
// written whole only now and then; in between, what each change did (where, how many
// characters went, what came) is appended to a journal beside the copy, and the copy with
// its journal gives the text back. Typing on in one place, and Backspace over what was just
// typed, stay one change.
//
// A record is a line "AT REMOVED LENGTH BYTES", then the inserted text in BYTES bytes of
// UTF-8 and a line end; AT, REMOVED and LENGTH (the text's length after the change) count
// UTF-16 units.
//
// QtCore only.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace text {

class EditLog
{
public:
    // A whole copy of a text `length` units long has just been written: the changes are
    // logged from now on, against it.
    void start(qsizetype length);
    // The changes go unlogged until the next start (the copy is gone, or a change did not
    // add up).
    void stop();
    bool logging() const { return m_logging; }

    // A change the text reports: from `at`, `inserted` stands where some characters were, and
    // the text is `length` long now. How many went follows from the lengths (a text
    // document's own count may take in its last paragraph's end). A change that cannot be
    // stops the log.
    void changed(qsizetype at, QStringView inserted, qsizetype length);

    // The records not handed over yet, handed over now.
    QByteArray take();

    // Whether the next copy had better be whole: nothing is logged, or replaying the records
    // on the copy would take long (many changes to a long text, or more bytes of changes than
    // of text).
    bool wantsWholeCopy() const;

private:
    void close();

    bool m_logging = false;
    qsizetype m_length = 0;
    qsizetype m_records = 0;
    qsizetype m_bytes = 0;
    QByteArray m_pending;
    // The last change, open to typing that goes on from it.
    bool m_open = false;
    qsizetype m_at = 0;
    qsizetype m_removed = 0;
    QString m_inserted;
};

// Applies records to `text` in order (a document's paragraph separators in them stay as
// they are); false when one is cut short or does not fit the text, the ones before it
// applied.
bool applyEdits(QString &text, QByteArrayView records);

} // namespace text
