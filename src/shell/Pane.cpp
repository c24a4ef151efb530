/*
 * Binds one side's editor to a file: it reads and decodes files into the editor, encodes and
 * writes them back, watches the file for changes made elsewhere, runs find and replace, and keeps
 * a recovery copy of unsaved text. A successful load or save ends the same way: watch the path,
 * drop the recovery copy, and tell the host the format changed. Editor signals drive the recovery
 * side. textChanged marks a copy due, and contentsChange feeds m_edits so later copies can be
 * appended edits rather than the whole text. Every dialog and message goes through UiServices, and
 * every state change is reported to PaneHost.
 */
#include "shell/Pane.h"

#include "editor/PaneTextTarget.h"
#include "editor/RichEditSx.h"
#include "search/FindReplace.h"
#include "shell/FindReplaceDialog.h"
#include "shell/FontNames.h"
#include "shell/UiServices.h"
#include "shell/WindowRules.h"
#include "text/DocumentFile.h"
#include "text/EditLog.h"
#include "text/FileWatch.h"
#include "text/RecoveryStore.h"
#include "text/ShellLink.h"

#include <QDir>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace shell {

using editor::PaneTextTarget;

namespace {

// Any text file opens; the first filter shows the usual kinds of text, the last all files.
const QString OpenFilter =
    QStringLiteral("テキスト|*.txt;*.TXT;*.text;*.md;*.csv;*.tsv;*.log|HTML|*.html;*.htm;*.HTML;"
                   "*.HTM|すべてのファイル|*");
// Same label|pattern pairs as OpenFilter.
const QString SaveFilter = QStringLiteral("Text(*.txt)|*.txt|All(*.*)|*.*");

// Names come out in kAllEncodings order, so an index into this list is also an index into
// kAllEncodings; saveAs and reopenWithEncoding rely on that.
QStringList encodingNames()
{
    QStringList names;
    for (text::FileEncoding e : text::kAllEncodings)
        names << text::encodingDisplayName(e);
    return names;
}

// An encoding not in kAllEncodings gives 0, so the dialog preselects the first entry.
int encodingIndex(text::FileEncoding e)
{
    const auto *found =
        std::find(std::begin(text::kAllEncodings), std::end(text::kAllEncodings), e);
    return found == std::end(text::kAllEncodings) ? 0
                                                  : int(found - std::begin(text::kAllEncodings));
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Used to compare paths, as saveTo does with the watched path, so relative and absolute spellings
// of one file match.
QString absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

// The pane is parented to the window and owns the watcher, so the watcher goes with the pane.
Pane::Pane(Side side, TRichEditSx *editor, QWidget *window, UiServices &ui, PaneHost &host,
           text::RecoveryStore &recovery)
    : QObject(window), m_side(side), m_editor(editor), m_window(window), m_ui(ui), m_host(host),
      m_recovery(recovery), m_watch(new text::FileWatch(this))
{
    connect(m_watch, &text::FileWatch::changedOnDisk, this, &Pane::changedOnDisk);
    connect(m_watch, &text::FileWatch::removedFromDisk, this, [this](const QString &path) {
        m_host.paneHint(
            QStringLiteral("%1 は削除されたか、名前が変わりました。").arg(native(path)));
    });
    // Only changes that leave the editor modified mark a recovery copy due and emit edited.
    connect(m_editor, &TRichEditSx::textChanged, this, [this] {
        if (!m_editor->isModified())
            return;
        m_recoveryDue = true;
        Q_EMIT edited();
    });
    QTextDocument *document = m_editor->document();
    connect(document, &QTextDocument::contentsChange, this,
            [this, document](int at, int, int added) {
                if (!m_edits.logging())
                    return;
                // (What came is read from the text as it is now: a document's count may run past
                // its end.)
                const int length = document->characterCount() - 1;
                const int from = std::clamp(at, 0, length);
                QTextCursor cursor(document);
                cursor.setPosition(from);
                cursor.setPosition(std::clamp(at + added, from, length), QTextCursor::KeepAnchor);
                // The unclamped position is passed on, with the inserted text and the document
                // length after the change.
                m_edits.changed(at, cursor.selectedText(), length);
            });
}

Pane::~Pane() = default;

void Pane::setFontColor(const QColor &color)
{
    m_editor->setFontColor(color);
    // Kept so load can reapply the colour before putting new text in.
    m_fontColor = color;
}

void Pane::keepEditorFontColor()
{
    m_fontColor = m_editor->fontColor();
}

void Pane::chooseFont()
{
    const auto font =
        m_ui.chooseFont(m_window, fontForDialog(m_editor->paneFont(), m_editor->logicalDpiY()));
    if (!font)
        return;
    // Per-character colours are reset before the font is applied, and afterwards the editor's
    // resulting colour is remembered for later loads.
    m_editor->resetCharacterColors();
    m_editor->setPaneFont(*font);
    keepEditorFontColor();
    m_host.paneLookChanged(*this);
}

void Pane::chooseBackground()
{
    const auto color = m_ui.chooseColor(m_window, m_editor->backgroundColor());
    if (!color)
        return;
    m_editor->setBackgroundColor(*color);
    m_host.paneLookChanged(*this);
}

void Pane::chooseInk()
{
    const auto color = m_ui.chooseColor(m_window, m_editor->fontColor());
    if (!color)
        return;
    setFontColor(*color);
    m_host.paneLookChanged(*this);
}

void Pane::showError(const QString &message)
{
    m_ui.message(m_window, MessageKind::Error, message, MessageButtons::Ok);
}

void Pane::named(const QString &path, PaneHost::FileEvent event, const QString &shownName)
{
    m_file = path;
    // An empty shown name falls back to the path; an empty path keeps the old save folder so
    // dialogs still start there.
    m_shownName = shownName.isEmpty() ? path : shownName;
    if (!path.isEmpty())
        m_saveFolder = QFileInfo(path).absolutePath();
    m_host.paneFileChanged(*this, event);
}

// --- reading and writing ------------------------------------------------------------------

std::optional<QString> Pane::openablePath(const QString &path)
{
    // A shortcut is followed to its target, and it is the target that is checked and opened.
    const QString target = isShortcutFileName(path) ? text::resolveShortcut(path).path : path;
    // Any file may be opened, whatever its extension: binary ones are asked about first.
    if (const QString reason = cannotOpenReason(target); !reason.isEmpty()) {
        showError(reason);
        return std::nullopt;
    }
    return absolute(target);
}

bool Pane::load(const QString &path, std::optional<text::FileEncoding> encoding)
{
    // The file is read before the pane is touched: a file that cannot be read leaves the
    // pane's text as it was instead of an empty pane.
    text::FileError problem;
    const std::optional<QByteArray> bytes = text::readFileBytes(path, &problem);
    if (!bytes) {
        showError(QStringLiteral("%1 を開けません。\n%2").arg(native(path), problem.message));
        return false;
    }
    // The binary question is only asked when no encoding was chosen; reopening with a chosen
    // encoding skips it.
    if (!encoding && text::looksBinary(*bytes)) {
        const QString question =
            QStringLiteral("%1 はテキストファイルではないようです（NUL 文字や、画像・圧縮ファイル"
                           "などの形式を含みます）。\n\n開きますか。開いても、変更せずに保存すれば"
                           "元のバイトのまま書き戻します。")
                .arg(native(path));
        if (m_ui.message(m_window, MessageKind::Warning, question, MessageButtons::YesNo) !=
            MessageAnswer::Yes)
            return false;
    }
    const text::LoadedDocument doc = text::decodeDocument(*bytes, encoding);
    // Painting is held off across the clear and the new text, so the old and empty states are not
    // drawn.
    m_editor->setUpdatesEnabled(false);
    // m_fontColor stays invalid until a colour has been set or kept, and then the editor's own
    // colour is left alone.
    if (m_fontColor.isValid())
        m_editor->setFontColor(m_fontColor);
    m_editor->clear();
    m_editor->setText(doc.text);
    m_editor->setFileFormat(doc.format);
    // Cleared after setText, so the freshly loaded text counts as unmodified.
    m_editor->setModified(false);
    m_editor->setUpdatesEnabled(true);
    m_watch->watch(path);
    forgetRecoveryCopy();
    m_host.paneFormatChanged(*this);
    // The hint names the line end the document will be saved with.
    if (doc.format.mixedLineEnds)
        m_host.paneHint(QStringLiteral("改行コードが混在しています。変更して保存すると "
                                       "%1 にそろえます。")
                            .arg(text::lineEndName(doc.format.lineEnd)));
    return true;
}

bool Pane::openFile(const QString &path)
{
    const std::optional<QString> target = openablePath(path);
    // The discard question comes only after the path is known to be openable, and the pane is
    // named only after the load succeeded.
    if (!target || !mayReplaceText() || !load(*target))
        return false;
    // For a shortcut, m_file is the target but the shown name is the shortcut's own path.
    named(*target, PaneHost::FileEvent::Opened, absolute(path));
    return true;
}

bool Pane::saveTo(const QString &path, std::optional<text::FileEncoding> encoding)
{
    text::DocumentFormat format = m_editor->fileFormat();
    // Switching encoding drops the binary flag so the text is encoded rather than written back as
    // the original bytes.
    if (encoding && *encoding != format.encoding) {
        format.encoding = *encoding;
        format.binary = false;
    }
    const QString plain = m_editor->text();
    text::EncodedDocument encoded = text::encodeDocument(plain, format);
    if (!encoded.unencodable.isEmpty() || encoded.opensAsOtherText) {
        const QString name = text::encodingDisplayName(format.encoding);
        const QString problem =
            !encoded.unencodable.isEmpty()
                ? QStringLiteral("次の文字は %1 で保存できません。\n%2")
                      .arg(name, text::describeCharacters(encoded.unencodable))
                : QStringLiteral("%1 で保存すると、開き直したときに別の文字として読まれます。")
                      .arg(name);
        const QString question =
            problem + QStringLiteral("\n\nUTF-8 で保存しますか。「いいえ」で保存を取り消します。");
        if (m_ui.message(m_window, MessageKind::Warning, question, MessageButtons::YesNo) !=
            MessageAnswer::Yes)
            return false;
        // The UTF-8 encoding is used as it comes; it is not checked again.
        format.encoding = text::FileEncoding::Utf8;
        encoded = text::encodeDocument(plain, format);
    }
    // Overwrite is questioned only when this is the watched file, the watcher reports a change not
    // yet acknowledged, and the file still exists; the default answer is No.
    if (absolute(path) == m_watch->path() && m_watch->changedSinceAcknowledged() &&
        text::fileKind(path) != text::FileKind::Missing) {
        const QString question =
            QStringLiteral("%1 は、読み込んだ後に他のプログラムで変更されています。\n"
                           "上書きすると、その変更は失われます。上書きしますか。")
                .arg(native(path));
        if (m_ui.message(m_window, MessageKind::Warning, question,
                         MessageButtons::YesNoDefaultNo) != MessageAnswer::Yes)
            return false;
    }
    text::FileError problem;
    // On a failed write the format, modified flag and watch stay as they were.
    if (!text::writeFileSafely(path, encoded.bytes, &problem)) {
        showError(QStringLiteral("%1 に保存できません。\n%2").arg(native(path), problem.message));
        return false;
    }
    if (!encoded.exactLineEnds) {
        // Every line now ends the same way.
        format.mixedLineEnds = false;
        format.exactEnds.clear();
    }
    m_editor->setFileFormat(format);
    m_editor->setModified(false);
    // Watches the new path, which after Save As differs from the old one.
    m_watch->watch(path);
    forgetRecoveryCopy();
    m_host.paneFormatChanged(*this);
    return true;
}

void Pane::changedOnDisk(const QString &path)
{
    // The question below is modal; notices that come while it is open are dropped rather than
    // asked again.
    if (m_askingAboutDisk)
        return;
    if (!m_editor->isModified()) {
        // Nothing of the user's is lost: the pane shows the file as it is now.
        if (load(path))
            m_host.paneHint(QStringLiteral("%1 が他のプログラムで変更されたため、読み直しました。")
                                .arg(native(path)));
        return;
    }
    m_askingAboutDisk = true;
    const QString question =
        QStringLiteral("%1 が他のプログラムで変更されました。\n読み直しますか。\n\n"
                       "「いいえ」を選ぶと、この画面の内容をそのまま残します"
                       "（上書き保存の前にもう一度確認します）。")
            .arg(native(path));
    const bool reload = m_ui.message(m_window, MessageKind::Confirmation, question,
                                     MessageButtons::YesNo) == MessageAnswer::Yes;
    m_askingAboutDisk = false;
    // Choosing No leaves the modified text; saveTo's overwrite check guards it later.
    if (reload)
        load(path);
}

// --- the commands -------------------------------------------------------------------------

bool Pane::confirmDiscard()
{
    // Default answer is No.
    return m_ui.message(m_window, MessageKind::Confirmation,
                        QStringLiteral("現在の内容を廃棄します。よろしいですか。"),
                        MessageButtons::YesNoDefaultNo,
                        QStringLiteral("確認")) == MessageAnswer::Yes;
}

bool Pane::mayReplaceText()
{
    // Asks only when there are unsaved changes.
    return !m_editor->isModified() || confirmDiscard();
}

void Pane::newFile()
{
    // Unlike open, this always asks, even for unmodified text.
    if (!confirmDiscard())
        return;
    m_editor->clear();
    m_editor->setModified(false);
    m_editor->setFileFormat(text::DocumentFormat());
    // An empty path stops watching any file.
    m_watch->watch(QString());
    forgetRecoveryCopy();
    m_host.paneFormatChanged(*this);
    // An empty path leaves m_saveFolder as it was.
    named(QString(), PaneHost::FileEvent::Emptied);
}

void Pane::open()
{
    // A hidden pane takes no file.
    if (!m_editor->isVisibleTo(m_window))
        return;
    const auto name =
        m_ui.openFileName(m_window, {QStringLiteral("開く"), OpenFilter,
                                     m_host.dialogFolder(m_saveFolder), QString(), QString()});
    if (name)
        openFile(*name);
}

void Pane::save()
{
    // A pane with no file yet goes through the dialog.
    if (m_file.isEmpty())
        saveAs();
    else
        saveTo(m_file);
}

void Pane::saveAs()
{
    const auto answer = m_ui.saveFileNameWithChoice(
        m_window,
        {QStringLiteral("名前を付けて保存"), SaveFilter, m_host.dialogFolder(m_saveFolder),
         m_saveName, QStringLiteral("txt")},
        QStringLiteral("文字コード:"), encodingNames(), encodingIndex(m_editor->fileEncoding()));
    // A cancelled dialog or an index outside kAllEncodings saves nothing.
    if (!answer || answer->choice < 0 || answer->choice >= int(std::size(text::kAllEncodings)))
        return;
    const QString path = absolute(answer->path);
    // Remembered as the next default name even if the save then fails.
    m_saveName = QFileInfo(path).fileName();
    if (saveTo(path, text::kAllEncodings[answer->choice]))
        named(path, PaneHost::FileEvent::SavedAs);
}

void Pane::reopenWithEncoding()
{
    if (m_file.isEmpty()) {
        m_ui.message(m_window, MessageKind::Information,
                     QStringLiteral("開き直すファイルがありません。"), MessageButtons::Ok);
        return;
    }
    const QStringList names = encodingNames();
    const auto choice = m_ui.chooseItem(m_window, QStringLiteral("文字コードを指定して開き直す"),
                                        QStringLiteral("文字コード:"), names,
                                        encodingIndex(m_editor->fileEncoding()));
    if (!choice || *choice < 0 || *choice >= names.size())
        return;
    // The discard question comes after the choice, so cancelling the choice never asks it.
    if (!mayReplaceText())
        return;
    // An explicit encoding skips the binary question; the file name is unchanged.
    load(m_file, text::kAllEncodings[*choice]);
}

// --- find and replace ---------------------------------------------------------------------

FindReplaceDialog *Pane::findDialog(bool replace)
{
    // Each dialog is made once and reused; QPointer goes null if the dialog is destroyed, and the
    // next call makes a new one.
    QPointer<FindReplaceDialog> &slot = replace ? m_replaceDialog : m_findDialog;
    if (slot)
        return slot;
    const bool right = m_side == Side::Right;
    slot = new FindReplaceDialog(
        replace ? FindReplaceDialog::Kind::Replace : FindReplaceDialog::Kind::Find, m_window);
    slot->setObjectName(QStringLiteral("%1Dialog%2")
                            .arg(replace ? QStringLiteral("Replace") : QStringLiteral("Find"))
                            .arg(right ? 1 : 2));
    slot->setMatchCaseVisible(false);
    slot->setSearchDown(true);
    if (replace) {
        slot->setDirectionVisible(false);
        // The direction control is hidden in the replace dialog; only its enabled state differs by
        // side.
        slot->setDirectionEnabled(right);
        connect(slot, &FindReplaceDialog::replaceRequested, this, &Pane::replace);
        connect(slot, &FindReplaceDialog::replaceAllRequested, this, &Pane::replaceAll);
    } else {
        connect(slot, &FindReplaceDialog::findNextRequested, this,
                [this] { findNext(m_findDialog->searchDown()); });
    }
    return slot;
}

void Pane::openFindDialog(bool replace)
{
    FindReplaceDialog *d = findDialog(replace);
    // A non-empty selection becomes the search text.
    if (m_editor->selLength() > 0)
        d->setFindText(m_editor->selectedText());
    d->showModeless();
}

void Pane::findNext(bool down)
{
    find(findDialog(false)->findText(), down);
}

void Pane::find(const QString &findText, bool down)
{
    const QString text = m_editor->text();
    // Forward search is given the selection's start and length, backward search only its start.
    const auto found =
        down ? search::findForward(text, findText, m_editor->selStart(), m_editor->selLength())
             : search::findBackward(text, findText, m_editor->selStart());
    if (!found) {
        // Nothing found: a beep, and the selection is left unchanged.
        m_ui.beep();
        return;
    }
    // Focus moves to the active view before selecting, so the found text is shown selected there.
    m_editor->activeView()->setFocus();
    m_editor->setSelection(int(found->start), int(found->length));
    m_host.paneCaretMoved(*this);
}

void Pane::replace()
{
    FindReplaceDialog *d = findDialog(true);
    const auto found = search::findForReplace(m_editor->text(), d->findText());
    if (!found) {
        // The message is parented to the dialog, so it appears over it.
        m_ui.message(d, MessageKind::Error, search::notFoundMessage(d->findText()),
                     MessageButtons::Ok);
        return;
    }
    m_editor->setSelection(int(found->start), int(found->length));
    QTextCursor c = m_editor->textCursor();
    // The replacement is made through cursor c, which is then set back so the editor's caret
    // follows the replaced text.
    m_editor->replaceSelection(c, d->replaceText());
    m_editor->setTextCursor(c);
    m_host.paneCaretMoved(*this);
}

void Pane::replaceAll()
{
    FindReplaceDialog *d = findDialog(true);
    search::ReplaceAllResult result;
    {
        // The target lives only for the replacement and is gone before any message is shown.
        PaneTextTarget target(m_editor);
        result = search::replaceAll(target, d->findText(), d->replaceText());
    }
    // An incomplete run reports how many replacements were made before it stopped.
    if (!result.complete)
        m_ui.message(d, MessageKind::Warning, search::stoppedEarlyMessage(result.replacements),
                     MessageButtons::Ok);
}

// --- the recovery copy --------------------------------------------------------------------

QString Pane::recoveryName() const
{
    // One recovery slot per side.
    return m_side == Side::Right ? QStringLiteral("right") : QStringLiteral("left");
}

void Pane::writeRecoveryCopy()
{
    if (!m_recoveryDue)
        return;
    // Cleared first, so the next write waits for another edit, whether or not this one succeeds.
    m_recoveryDue = false;
    if (!m_editor->isModified())
        return;
    text::FileError problem;
    bool written = false;
    const text::DocumentFormat format = m_editor->fileFormat();
    // Appending is used only while the log does not ask for a whole copy and the file, encoding
    // and line end match the last whole copy; anything else writes the full text again.
    if (!m_edits.wantsWholeCopy() && m_file == m_copiedFile &&
        format.encoding == m_copiedFormat.encoding && format.lineEnd == m_copiedFormat.lineEnd) {
        written = m_recovery.appendEdits(recoveryName(), m_edits.take(), &problem);
    } else {
        const QString text = m_editor->rawText();
        written = m_recovery.save(recoveryName(), m_file, text, format, &problem);
        if (written) {
            // The log restarts from the length of the text just copied, so later edits are
            // relative to it.
            m_edits.start(text.size());
            m_copiedFile = m_file;
            m_copiedFormat = format;
        }
    }
    if (!written) {
        m_edits.stop(); // whole next time
        m_host.paneHint(QStringLiteral("復元用の控えを書けません: %1").arg(problem.message));
    }
}

void Pane::forgetRecoveryCopy()
{
    m_recoveryDue = false;
    m_edits.stop();
    m_recovery.remove(recoveryName());
}

void Pane::restore(const text::RecoveredPane &copy)
{
    // Only encoding and line end carry over; every other format field is default.
    text::DocumentFormat format;
    format.encoding = copy.format.encoding;
    format.lineEnd = copy.format.lineEnd;
    m_editor->clear();
    m_editor->setText(copy.text);
    m_editor->setFileFormat(format);
    // Marked modified so the restored text counts as unsaved and is not taken for the file's
    // contents.
    m_editor->setModified(true);
    // The original file is watched again, so changes to it on disk are noticed.
    m_watch->watch(copy.filePath);
    m_host.paneFormatChanged(*this);
    named(copy.filePath, PaneHost::FileEvent::Restored);
    // The copy offered is gone: this session keeps its own from now on.
    m_recoveryDue = true;
    Q_EMIT edited();
}

} // namespace shell
