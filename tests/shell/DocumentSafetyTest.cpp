// The window's documents under faults: failed saves, special files, binary files, other
// encodings and line ends, files changed by other programs, crashes, stored paths.
#include "FakeUiServices.h"
#include "FileSizeLimit.h"
#include "WindowTest.h"

#include "editor/RichEditSx.h"
#include "reading/ReadingEngine.h"
#include "settings/IniFile.h"
#include "shell/FindReplaceDialog.h"
#include "shell/Pane.h"
#include "shell/ReadingDictionary.h"
#include "shell/Utamain.h"
#include "text/RecoveryStore.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace shell;
using testsupport::FakeUiServices;

namespace {

// Test fixture with two shorthands over the window test base: file writes the given bytes under a
// name through writeFile, and lastMessage returns the text of the newest message the fake UI
// recorded.
struct Documents : testsupport::WindowTest
{
    QString file(const QString &name, const QByteArray &bytes) { return writeFile(name, bytes); }
    // Returns an empty string when no message has been shown yet, so a test can call contains on
    // it without first checking the count.
    QString lastMessage() const
    {
        return ui.messages.isEmpty() ? QString() : ui.messages.last().text;
    }
};

// Both panes run the same document commands through their own handlers; each keeps its
// own file, folder and encoding and leaves the other pane alone.
TEST_F(Documents, EachPaneKeepsItsOwnDocumentThroughItsCommands)
{
    // One row per pane: which pane the row drives and the names of its six command handlers, so
    // the same steps run once for the right pane and once for the left.
    struct Side
    {
        bool right;
        const char *open, *save, *saveAs, *reopen, *newFile, *find;
    };
    // The right pane runs first, so by the left row the right pane already holds sub/copy-1.txt;
    // checking the other pane's file then shows the left commands leave it alone.
    const Side sides[] = {
        {true, "Open1Click", "Save1Click", "SaveAs1Click", "ReopenEncoding1Click", "New1Click",
         "Find1Click"},
        {false, "LeftOpen1Click", "LeftSave1Click", "LeftSaveAs1Click", "LeftReopenEncoding1Click",
         "LeftNew1Click", "FindLButtonClick"},
    };
    showActive();
    w->run(QStringLiteral("ShineSpeedButton2Click")); // shows the left pane
    // The subfolder lets Save As show that its dialog starts in the file's own folder rather than
    // in the test folder.
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    for (const Side &side : sides) {
        SCOPED_TRACE(side.open);
        Pane &pane = side.right ? w->rightPane() : w->leftPane();
        Pane &other = side.right ? w->leftPane() : w->rightPane();
        // Taken before any command of this side runs; each later check on the other pane compares
        // against it.
        const QString otherFile = other.file();
        // Different names per side keep the two rounds from opening or overwriting each other's
        // files.
        const QString name = side.right ? QStringLiteral("sub/r.txt") : QStringLiteral("sub/l.txt");
        const QString path = file(name, "\x8f\x74\x89\xdf\x82\xac\x82\xc4"); // 春過ぎて, cp932
        // Queues the path that the fake open dialog hands back to the next open command.
        ui.openAnswers.enqueue(path);
        w->run(QLatin1String(side.open));
        EXPECT_EQ(pane.file(), path);
        EXPECT_EQ(pane.editor()->text(), QStringLiteral("春過ぎて"));
        EXPECT_EQ(pane.editor()->fileEncoding(), text::FileEncoding::Cp932);
        EXPECT_EQ(other.file(), otherFile);
        // The window title carries the right pane's file with the modified mark, while the left
        // pane's file shows only in status bar panel 0, checked here by how its name ends.
        if (side.right)
            EXPECT_EQ(w->windowTitle(), path + QStringLiteral("[*]"));
        else
            EXPECT_TRUE(w->StatusBar1()->panelText(0).endsWith(QStringLiteral("l.txt")));

        // Save writes the file back in its own encoding.
        pane.editor()->setText(QStringLiteral("夏来にけらし"));
        w->run(QLatin1String(side.save));
        EXPECT_EQ(bytesOf(path), QByteArray("\x89\xc4\x97\x88\x82\xc9\x82\xaf\x82\xe7\x82\xb5"));
        // A successful save clears the editor's modified flag.
        EXPECT_FALSE(pane.editor()->isModified());

        // Save As starts in the file's folder, saves in the encoding chosen, and renames.
        const QString copy = dir.filePath(QStringLiteral("sub/copy-%1.txt").arg(side.right));
        // The fake save dialog returns copy, and the encoding choice after it answers 1.
        ui.saveAnswers.enqueue(copy);
        ui.choiceAnswers.enqueue(1); // UTF-8
        w->run(QLatin1String(side.saveAs));
        // The folder the save dialog was asked to open in, taken from the request the fake UI
        // recorded.
        EXPECT_EQ(ui.saveRequests.last().folder, dir.filePath(QStringLiteral("sub")));
        EXPECT_EQ(bytesOf(copy), QStringLiteral("夏来にけらし").toUtf8());
        // Save As also renames the pane to the new copy.
        EXPECT_EQ(pane.file(), copy);

        // Reopening in another encoding reads the same bytes anew.
        ui.itemAnswers.enqueue(0); // Shift_JIS
        // The file now holds UTF-8 bytes, so reading them as cp932 gives other text; only that the
        // text differs and that the encoding is cp932 are checked, not the exact characters.
        w->run(QLatin1String(side.reopen));
        EXPECT_NE(pane.editor()->text(), QStringLiteral("夏来にけらし"));
        EXPECT_EQ(pane.editor()->fileEncoding(), text::FileEncoding::Cp932);

        // Find starts from the selection; New empties and unnames the pane alone.
        pane.editor()->setSelection(0, 1);
        // The find command must seed its dialog from the one-character selection just made.
        w->run(QLatin1String(side.find));
        EXPECT_EQ(pane.findDialog(false)->findText(), pane.editor()->selectedText());
        EXPECT_TRUE(pane.findDialog(false)->isVisible());
        pane.findDialog(false)->close();
        // Queues Yes for any question New asks before it empties the pane.
        ui.answers.enqueue(MessageAnswer::Yes);
        w->run(QLatin1String(side.newFile));
        EXPECT_TRUE(pane.file().isEmpty());
        EXPECT_TRUE(pane.editor()->text().isEmpty());
        EXPECT_EQ(other.file(), otherFile);
        // Fails only when New has left an empty file at the old path; a path that is gone or still
        // holds bytes passes.
        EXPECT_FALSE(QFileInfo::exists(path) && bytesOf(path).isEmpty()) << "New writes nothing";
    }
}

// A file too long to go in at once is saved whole, byte for byte, even when the save comes
// before the rest of it is loaded, and its loading never marks it changed.
TEST_F(Documents, ALongFileSavedBeforeItIsLoadedIsSavedWhole)
{
    QByteArray bytes;
    // Builds a file of at least 3,000,000 bytes from numbered CRLF lines; each line differs by its
    // number, so a chunk lost or written twice changes the bytes.
    for (int i = 0; bytes.size() < 3'000'000; ++i)
        bytes += QByteArray::number(i) + "\x81\x40\x8f\x74\x89\xdf\x82\xac\x82\xc4\r\n";
    const QString path = file(QStringLiteral("long.txt"), bytes);
    showActive();
    // The first round saves at once while loading is still under way; the second lets idle loading
    // run for 300 ms first.
    for (const bool idle : {false, true}) {
        ui.openAnswers.enqueue(path);
        w->run(QStringLiteral("Open1Click"));
        // Guards the premise: the open must leave the editor still loading, or the test would only
        // check an ordinary save.
        ASSERT_TRUE(w->RichEditNx1()->isLoading());
        if (idle)
            QTest::qWait(300);
        const QString copy = dir.filePath(QStringLiteral("copy-%1.txt").arg(idle));
        ui.saveAnswers.enqueue(copy);
        ui.choiceAnswers.enqueue(0); // Shift_JIS, as it came
        w->run(QStringLiteral("SaveAs1Click"));
        // EXPECT_TRUE on == rather than EXPECT_EQ keeps gtest from printing megabytes of bytes
        // when the check fails.
        EXPECT_TRUE(bytesOf(copy) == bytes) << idle;
        // Neither the background loading nor the save may leave the editor or the window marked
        // modified.
        EXPECT_FALSE(w->RichEditNx1()->isModified()) << idle;
        EXPECT_FALSE(w->isWindowModified()) << idle;
    }
}

// A save that fails because of the file size cap must leave the old bytes on disk, keep the
// modified flag, and report one error carrying the system's text for EFBIG.
TEST_F(Documents, AFailedSaveKeepsTheFileTheTextAndTheModifiedMark)
{
    const QString path = file(QStringLiteral("poem.txt"), QByteArray(144, 'a'));
    w->openStartupArgument({path});
    // 50,000 characters cannot fit under the 4096-byte cap below, while the 144-byte file on disk
    // already does.
    w->RichEditNx1()->setText(QString(50000, QLatin1Char('b')));
    w->RichEditNx1()->setModified(true);
    {
        // The cap holds only inside this block, so it is lifted before the checks read the file
        // back.
        testsupport::FileSizeLimit limit(4096);
        w->run(QStringLiteral("Save1Click"));
    }
    // The file must still hold its 144 original bytes, so the failed save may not have truncated
    // it in place.
    EXPECT_EQ(bytesOf(path), QByteArray(144, 'a'));
    EXPECT_TRUE(w->RichEditNx1()->isModified());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    // strerror gives the platform's own wording, so the check follows the system locale rather
    // than fixed text.
    EXPECT_TRUE(lastMessage().contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << qPrintable(lastMessage());
}

// A named pipe must be refused before it is opened, leaving the pane as it was; a file starting
// with PNG signature bytes raises a warning that No declines and Yes accepts.
TEST_F(Documents, SpecialFilesAreRefusedAtOnceAndBinaryFilesAsked)
{
    const QString fifo = dir.filePath(QStringLiteral("fifo.txt"));
    // mkfifo returns 0 on success; the pipe gets permissions 0600.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    w->RichEditNx1()->setText(QStringLiteral("kept"));
    w->RichEditNx1()->setModified(false); // only the file's own questions are asked
    w->openStartupArgument({fifo});       // would block for ever if it were opened for reading
    EXPECT_EQ(w->RichEditNx1()->text(), QStringLiteral("kept"));
    // The refusal message must name the kind of file that was refused.
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("名前付きパイプ")))
        << qPrintable(lastMessage());

    // The length 21 is passed explicitly because the literal contains NULs, at which the
    // one-argument constructor would stop.
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\r\n\n\r", 21);
    const QString image = file(QStringLiteral("image.txt"), png);
    // No to the warning must leave the pane's text untouched.
    ui.answers.enqueue(MessageAnswer::No);
    w->DropDst1FileDrop({image});
    EXPECT_EQ(w->RichEditNx1()->text(), QStringLiteral("kept"));
    EXPECT_EQ(ui.messages.last().kind, MessageKind::Warning);
    ui.answers.enqueue(MessageAnswer::Yes);
    w->DropDst1FileDrop({image});
    EXPECT_EQ(w->rightPane().file(), image);
    // The file is deleted before Save, so the check proves Save wrote every byte anew rather than
    // leaving the old file in place.
    QFile::remove(image);
    w->run(QStringLiteral("Save1Click"));
    EXPECT_EQ(bytesOf(image), png) << "an unchanged binary file is written back as it was";
}

// A UTF-8 LF file keeps both on save; mixed line ends are shown and kept by unchanged saves; Save
// As offers UTF-16LE as choice 3; reopening as Shift_JIS exposes the UTF-16 NULs.
TEST_F(Documents, EncodingAndLineEndsAreKeptShownAndChosen)
{
    const QString path = file(QStringLiteral("lf.txt"), "\xE6\x98\xA5\n\xE5\xA4\x8F\n");
    w->openStartupArgument({path});
    // Status bar panel 5 shows the encoding and the line end.
    EXPECT_EQ(w->StatusBar1()->panelText(5), QStringLiteral("UTF-8  LF"));
    w->RichEditNx1()->setText(w->RichEditNx1()->text() + QStringLiteral("秋"));
    w->run(QStringLiteral("Save1Click"));
    // The appended character has no line end after it, so none is written after it, and the two
    // LFs stay.
    EXPECT_EQ(bytesOf(path), "\xE6\x98\xA5\n\xE5\xA4\x8F\n\xE7\xA7\x8B");

    // Mixed ends: saved unchanged, each line keeps its own; edited, they take the majority.
    const QString mixed = file(QStringLiteral("mixed.txt"), "a\r\nb\nc\n");
    w->DropDst1FileDrop({mixed});
    // The pure ASCII file is shown as Shift_JIS; LF has the majority, two line ends to one, and
    // the label marks the mix.
    EXPECT_EQ(w->StatusBar1()->panelText(5), QStringLiteral("Shift_JIS  LF (混在)"));
    w->run(QStringLiteral("Save1Click"));
    // Unchanged since loading, so each line keeps its own end, the CRLF included.
    EXPECT_EQ(bytesOf(mixed), "a\r\nb\nc\n");
    // This edit makes the majority rule apply, so the UTF-16 copy below has LF after every line.
    w->RichEditNx1()->setText(w->RichEditNx1()->text() + QStringLiteral("d"));

    // Save As in UTF-16; reopening it as Shift_JIS shows other text, as asked.
    const QString utf16 = dir.filePath(QStringLiteral("utf16.txt"));
    ui.saveAnswers.enqueue(utf16);
    // Choice 3 is checked below to be the UTF-16LE entry in the list offered to the save dialog.
    ui.choiceAnswers.enqueue(3);
    w->run(QStringLiteral("SaveAs1Click"));
    ASSERT_EQ(ui.saveChoiceRequests.size(), 1);
    EXPECT_EQ(ui.saveChoiceRequests[0].value(3), QStringLiteral("UTF-16LE"));
    // 16 bytes: a two-byte byte order mark plus seven two-byte UTF-16 units for a, b, c, their
    // three LFs, and d.
    EXPECT_EQ(bytesOf(utf16),
              QByteArray("\xFF\xFE\x61\x00\x0A\x00\x62\x00\x0A\x00\x63\x00\x0A\x00\x64\x00", 16));
    EXPECT_EQ(w->StatusBar1()->panelText(5), QStringLiteral("UTF-16LE  LF"));
    // Item 0 in the reopen list picks Shift_JIS, as the cp932 check below confirms.
    ui.itemAnswers.enqueue(0);
    w->run(QStringLiteral("ReopenEncoding1Click"));
    EXPECT_EQ(w->RichEditNx1()->fileEncoding(), text::FileEncoding::Cp932);
    EXPECT_TRUE(w->RichEditNx1()->text().contains(QChar(0))) << "the NULs of UTF-16 show";
}

// An unmodified pane follows its file when another program rewrites it; a modified pane asks
// instead, and a later Save asks before overwriting.
TEST_F(Documents, ChangesOnDiskAreReloadedOrAskedAbout)
{
    const QString path = file(QStringLiteral("poem.txt"), "one");
    w->openStartupArgument({path});
    // Rewrites the file behind the editor's back; qWaitFor keeps the event loop running until the
    // reload shows, up to its default timeout.
    file(QStringLiteral("poem.txt"), "two");
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->RichEditNx1()->text() == QLatin1String("two"); }))
        << "an unmodified pane follows its file";
    EXPECT_TRUE(w->StatusBar1()->panelText(4).contains(QStringLiteral("読み直しました")));

    w->RichEditNx1()->setText(QStringLiteral("mine"));
    w->RichEditNx1()->setModified(true);
    // The count before the change, so the wait below reacts only to the new question.
    const qsizetype asked = ui.messages.size();
    file(QStringLiteral("poem.txt"), "three");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.messages.size() > asked; }));
    EXPECT_EQ(w->RichEditNx1()->text(), QStringLiteral("mine")) << "No keeps the pane";
    // Saving over the changed file asks first; No keeps the other program's text.
    w->run(QStringLiteral("Save1Click"));
    // With no Yes queued, the first Save stops at the overwrite question and the other program's
    // bytes stay.
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("上書きしますか")));
    EXPECT_EQ(bytesOf(path), "three");
    ui.answers.enqueue(MessageAnswer::Yes);
    // With Yes queued, the save goes through and clears the modified flag.
    w->run(QStringLiteral("Save1Click"));
    EXPECT_EQ(bytesOf(path), "mine");
    EXPECT_FALSE(w->RichEditNx1()->isModified());
}

// A modified pane is copied to the recovery folder after a short delay; a copy whose lock names an
// ended process is offered to the next window, and saving removes the live window's own copy.
TEST_F(Documents, UnsavedWorkIsCopiedAndOfferedAfterACrash)
{
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    const QString folder = text::RecoveryStore::defaultFolder();
    ASSERT_TRUE(folder.startsWith(state)) << "the tests keep their copies apart";
    const QString path = file(QStringLiteral("poem.txt"), "old");
    w->openStartupArgument({path});
    // Shortens the recovery timers so the copy appears well within the wait below.
    w->setRecoveryDelays(10, 1000);
    // The text is set, marked modified, then changed again, so the copy must carry the later text
    // that the next window checks for.
    w->RichEditNx1()->setText(QStringLiteral("新しい歌"));
    w->RichEditNx1()->setModified(true);
    w->RichEditNx1()->setText(QStringLiteral("新しい歌を"));
    QStringList copies;
    // Polls until the first JSON copy appears in the recovery folder.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        copies = QDir(folder).entryList({QStringLiteral("*.json")});
        return !copies.isEmpty();
    }));
    ASSERT_EQ(copies.size(), 1);
    // The editor is killed: its lock now names a process that is gone.
    const QString crashed = QStringLiteral("crashed-9");
    ASSERT_TRUE(QFile::copy(QDir(folder).filePath(copies[0]),
                            QDir(folder).filePath(crashed + QStringLiteral(".right.json"))));
    // Runs /bin/true to its end, so the lock written below names the pid of a process that has
    // ended.
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    gone.waitForFinished();
    QFile lock(QDir(folder).filePath(crashed + QStringLiteral(".lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // The lock's three lines are the ended pid, the program name and this machine's host name.
    lock.write(QByteArray::number(pid) + "\nkotonami\n" + QSysInfo::machineHostName().toUtf8() +
               "\n");
    lock.close();
    // Saving removes this editor's own copy.
    w->run(QStringLiteral("Save1Click"));
    // Only the live window's copy goes; the files under the crashed-9 name stay for the next
    // window.
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(copies[0])));

    FakeUiServices ui2;
    // A second window with its own fake UI stands in for the next start of the program.
    TMainForm1 next(ui2, dir.filePath(QStringLiteral("kotonami")));
    ui2.answers.enqueue(MessageAnswer::Yes);
    // One Yes is queued, and exactly one offer is expected, for the crashed-9 copy.
    next.offerRecovery();
    ASSERT_EQ(ui2.messages.size(), 1);
    EXPECT_TRUE(ui2.messages[0].text.contains(path)) << qPrintable(ui2.messages[0].text);
    EXPECT_EQ(next.RichEditNx1()->text(), QStringLiteral("新しい歌を"));
    EXPECT_EQ(next.rightPane().file(), path);
    // The recovered text stays marked modified because it was never saved to the file.
    EXPECT_TRUE(next.RichEditNx1()->isModified());
    // Taking the copy back also removes the stale lock.
    EXPECT_FALSE(QFile::exists(lock.fileName()));
    next.RichEditNx1()->setModified(false);
}

// Between whole copies only the changes are written; a crash after any of them gives the
// pane's text back from the copy and its journal, whatever the change was.
TEST_F(Documents, ChangesAfterTheWholeCopyComeBackAfterACrash)
{
    const QString folder = text::RecoveryStore::defaultFolder();
    const QString path = file(QStringLiteral("journal.txt"), "春過ぎて\n夏来にけらし\n白妙の");
    w->openStartupArgument({path});
    TRichEditSx *editor = w->RichEditNx1();
    // at returns a cursor over from to to, or a bare caret at from when to is omitted, so each
    // step edits the document the way typing would rather than through setText.
    const auto at = [&](int from, int to = -1) {
        QTextCursor c(editor->document());
        c.setPosition(from);
        c.setPosition(to < 0 ? from : to, QTextCursor::KeepAnchor);
        return c;
    };
    // The length before any step; the paste step's end + 2 is the end of the text, because by then
    // the first steps have added 一 and 歌 in net.
    const int end = int(editor->text().size());
    const struct
    {
        const char *what;
        std::function<void()> change;
    } steps[] = {
        {"the first change: a whole copy", [&] { at(0).insertText(QStringLiteral("一")); }},
        {"typing on letter by letter, a slip taken back with Backspace",
         [&] {
             // The caret starts after 一; のうた goes in one letter at a time, two Backspaces take off
             // た and う, and 歌 goes in, leaving 一の歌 before the original text.
             int caret = 1;
             for (const QChar c : QStringLiteral("のうた"))
                 at(caret++).insertText(c);
             at(caret--).deletePreviousChar();
             at(caret--).deletePreviousChar();
             at(caret++).insertText(QStringLiteral("歌"));
         }},
        {"Backspace over what came before", [&] { at(2).deletePreviousChar(); }},
        {"lines pasted at the end",
         [&] { at(end + 2).insertText(QStringLiteral("\n衣\n干すてふ")); }},
        {"a line end removed", [&] { at(3, 8).removeSelectedText(); }},
        {"everything replaced",
         [&] {
             QTextCursor c(editor->document());
             c.select(QTextCursor::Document);
             c.insertText(QStringLiteral("天の香具山\n"));
         }},
        {"undone", [&] { editor->undo(); }},
        {"the end of the text cut",
         [&] {
             // Reads the length now, after the undo, and clamps the start so the cut stays in
             // range however short the text has become.
             const int size = int(editor->text().size());
             at(std::min(3, size), size).removeSelectedText();
         }},
    };
    // The paths of the first whole copy and its journal, kept from step one on.
    QString copy, journal;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Guards that each step, the undo included, leaves the editor modified.
        ASSERT_TRUE(editor->isModified());
        // Writes the copy at once instead of waiting for the recovery timers.
        w->rightPane().writeRecoveryCopy();
        const QStringList names = QDir(folder).entryList({QStringLiteral("*.right.json")});
        // Exactly one right-pane copy at every step: the journal sits beside it as .edits, not as
        // a second .json.
        ASSERT_EQ(names.size(), 1);
        const QString written = QDir(folder).filePath(names[0]);
        if (copy.isEmpty()) {
            copy = written;
            // chopped(5) drops ".json", so a name ending ".right.json" becomes one ending
            // ".right.edits".
            journal = written.chopped(5) + QStringLiteral(".edits");
        }
        // Taken right after this step's write and compared at the end of the step, after the
        // reader has discarded the crashed files.
        const QByteArray copyBytes = bytesOf(copy);
        // Killed now: its copy and journal under a session that is gone.
        const QString crashed = QStringLiteral("999999971-j");
        // Clears any earlier file under the crashed name first, since QFile::copy does not
        // overwrite; the journal may not exist yet after the first whole copy.
        for (const auto &[from, suffix] : {std::pair{copy, QStringLiteral(".right.json")},
                                           std::pair{journal, QStringLiteral(".right.edits")}}) {
            const QString to = QDir(folder).filePath(crashed + suffix);
            QFile::remove(to);
            if (QFile::exists(from))
                ASSERT_TRUE(QFile::copy(from, to));
        }
        // A separate store over the same folder reads it as a later start would; orphans lists the
        // copies of sessions that are gone.
        text::RecoveryStore reader(folder);
        const QList<text::RecoveredPane> offered = reader.orphans();
        // Only the crashed session is offered, not the live window's own copy.
        ASSERT_EQ(offered.size(), 1);
        EXPECT_EQ(offered[0].text, editor->text());
        EXPECT_FALSE(offered[0].damaged);
        reader.discard(offered[0]);
        // Step one writes the whole copy, so only the later steps must leave its bytes unchanged.
        if (&step != &steps[0])
            EXPECT_EQ(bytesOf(copy), copyBytes) << "the copy stays, its journal grows";
    }
    // Forgetting must remove both the copy and its journal, leaving no right-pane file.
    w->rightPane().forgetRecoveryCopy();
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.right.*")}).isEmpty());
    editor->setModified(false);
}

// Two editors on the same file, both killed: both texts come back, the first into the pane
// with the file's encoding and line ends, the second beside the file; no copy is left.
TEST_F(Documents, TwoKilledEditorsGiveBackBothTexts)
{
    const QString folder = text::RecoveryStore::defaultFolder();
    // The folder may not exist yet, since no window has written a copy in this test.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = file(QStringLiteral("both.txt"), "old\n");
    for (const auto &[session, poem] :
         {std::pair{"999999981-a", "一つ目の歌"}, std::pair{"999999982-b", "二つ目の歌"}}) {
        text::RecoveryStore store(folder);
        text::DocumentFormat utf8Lf;
        utf8Lf.encoding = text::FileEncoding::Utf8;
        utf8Lf.lineEnd = text::LineEnd::Lf;
        // Each session stores its copy for the right pane in UTF-8 with LF.
        ASSERT_TRUE(store.save(QStringLiteral("right"), path,
                               QString::fromUtf8(poem) + QStringLiteral("\n下の句"), utf8Lf));
        // Killed: the copy stays under the name of a session whose process is gone.
        const QString copy = QDir(folder).entryList({QStringLiteral("*.right.json")}).first();
        ASSERT_TRUE(QFile::rename(
            QDir(folder).filePath(copy),
            QDir(folder).filePath(QLatin1String(session) + QStringLiteral(".right.json"))));
        store.finish();
    }
    FakeUiServices ui2;
    TMainForm1 next(ui2, dir.filePath(QStringLiteral("kotonami")));
    // Two Yes answers, one for each offered text.
    ui2.answers.enqueue(MessageAnswer::Yes);
    ui2.answers.enqueue(MessageAnswer::Yes);
    next.offerRecovery();
    EXPECT_EQ(next.RichEditNx1()->text(), QStringLiteral("一つ目の歌\n下の句"));
    EXPECT_EQ(next.RichEditNx1()->fileFormat().lineEnd, text::LineEnd::Lf);
    EXPECT_EQ(next.RichEditNx1()->fileEncoding(), text::FileEncoding::Utf8);
    // The second text is written beside the file under a .recovered name, and the final message
    // names that file.
    EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("both.recovered.txt"))),
              QByteArray("二つ目の歌\n下の句"));
    EXPECT_TRUE(ui2.messages.last().text.contains(QStringLiteral("both.recovered.txt")));
    // No JSON copy remains once both texts have been given back.
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.json")}).isEmpty());
    next.RichEditNx1()->setModified(false);
}

// Registering a reading for the selected word stores it in the user dictionary and is used at
// once; a reading that is not kana is refused, and removing the entry takes it out of the file.
TEST_F(Documents, ThePoetsReadingsAreRegisteredAndReadFromThenOn)
{
    w->RichEditNx1()->setText(QStringLiteral("春日の山"));
    // Selects the first two characters, which the dialog takes as its word.
    QTextCursor c = w->RichEditNx1()->textCursor();
    c.setPosition(0);
    c.setPosition(2, QTextCursor::KeepAnchor);
    w->RichEditNx1()->setTextCursor(c);
    w->run(QStringLiteral("ReadingDictionary1Click"));
    TReadingDialog *d = w->readingDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->wordEdit()->text(), QStringLiteral("春日"));
    EXPECT_EQ(d->readingEdit()->text(), QStringLiteral("かすが")) << "what the speakers say now";
    d->readingEdit()->setText(QStringLiteral("はるひ"));
    ASSERT_TRUE(d->registerWord()) << qPrintable(d->statusText());
    // The window's reading engine uses the registered reading straight away.
    EXPECT_EQ(w->readings().kana(u"春日の山"), QStringLiteral("はるひの やま"));
    const QString file = reading::ReadingEngine::userDictionaryPath();
    // The user dictionary holds the entry as word, tab, reading.
    EXPECT_TRUE(bytesOf(file).contains("春日\tはるひ"));
    // A reading that is not kana is refused and nothing changes.
    d->readingEdit()->setText(QStringLiteral("haruhi"));
    EXPECT_FALSE(d->registerWord());
    // Row 0 is the entry just registered; removing it drops the word from the file.
    d->list()->setCurrentRow(0);
    ASSERT_TRUE(d->removeSelected());
    EXPECT_FALSE(bytesOf(file).contains("春日"));
}

// Closing while the file size is capped at 512 bytes must leave the earlier settings file byte for
// byte and report an EFBIG error.
TEST(StoredSettings, AFailedSettingsSaveKeepsTheFileAndSaysSo)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("kotonami"));
    {
        FakeUiServices ui;
        TMainForm1 w(ui, program);
        w.close();
    }
    const QString ini = program + QStringLiteral(".ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    ASSERT_GT(before.size(), 1000);

    FakeUiServices ui;
    TMainForm1 w(ui, program);
    const QString poem = dir.filePath(QStringLiteral("poem.txt"));
    // An empty file is enough; only its path matters.
    QFile(poem).open(QIODevice::WriteOnly);
    w.DropDst1FileDrop({poem}); // stored as the last file
    {
        testsupport::FileSizeLimit limit(512);
        // Closing stores the settings while the cap is in force.
        w.close();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Still the earlier bytes, so the failed write did not truncate the file first.
    EXPECT_EQ(f.readAll(), before);
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.messages.last().text.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << qPrintable(ui.messages.last().text);
}

// Paths holding characters cp932 lacks, a percent sign before hex digits, or a colon must read
// back exactly after a store through the INI file; a path cp932 can hold is stored unchanged.
TEST(StoredPaths, PathsCp932CannotHoldReadBackExactly)
{
    for (const QString &path :
         {QStringLiteral("/home/u/café.txt"), QStringLiteral("/home/u/𠮷.txt"),
          QStringLiteral("/home/u/春 の歌%41.txt"), QStringLiteral("/home/u/file:x.txt")}) {
        QTemporaryDir dir;
        settings::IniFile ini(dir.filePath(QStringLiteral("k.ini")));
        // writeString reports whether the value was written.
        ASSERT_TRUE(ini.writeString(u"Form", u"fLastfile", settings::storedPathValue(path)))
            << qPrintable(path);
        EXPECT_EQ(settings::pathFromStoredValue(ini.readString(u"Form", u"fLastfile", QString())),
                  path);
    }
    EXPECT_EQ(settings::storedPathValue(QStringLiteral("/home/u/春.txt")),
              QStringLiteral("/home/u/春.txt"))
        << "what older readers can read is stored as it is";
}

// A relative startup path is stored as an absolute path, and after a restart LastFile opens it
// again.
TEST(StoredPaths, TheLastFileIsAbsoluteAndSurvivesARestart)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("kotonami"));
    const QString poem = dir.filePath(QStringLiteral("café.txt"));
    QFile f(poem);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two bytes that the second window must show as 春.
    f.write("\x8f\x74");
    f.close();
    {
        FakeUiServices ui;
        TMainForm1 w(ui, program);
        const QString previous = QDir::currentPath();
        // Changes the working folder only around the open, so the relative name resolves in the
        // test folder, then restores it for later tests.
        QDir::setCurrent(dir.path());
        w.openStartupArgument({QStringLiteral("café.txt")});
        QDir::setCurrent(previous);
        // The pane holds the absolute path, not the relative name it was given.
        EXPECT_EQ(w.rightPane().file(), poem);
        w.close();
    }
    FakeUiServices ui;
    TMainForm1 w(ui, program);
    // Read back at start from the stored settings.
    EXPECT_EQ(w.values().fLastfile, poem);
    w.run(QStringLiteral("LastFile1Click"));
    EXPECT_EQ(w.RichEditNx1()->text(), QStringLiteral("春"));
}

TEST(StoredPaths, InstalledProgramsKeepSettingsInTheUsersFolder)
{
    // Programs in system install folders keep their INI under the given config folder, in a folder
    // named after the program.
    EXPECT_EQ(settings::settingsFilePath(QStringLiteral("/usr/lib/kotonami/kotonami"),
                                         QStringLiteral("/home/u/.config")),
              QStringLiteral("/home/u/.config/kotonami/kotonami.ini"));
    EXPECT_EQ(settings::settingsFilePath(QStringLiteral("/opt/kotonami/kotonami"),
                                         QStringLiteral("/home/u/.config")),
              QStringLiteral("/home/u/.config/kotonami/kotonami.ini"));
    QTemporaryDir dir;
    // A program in a temporary folder keeps its INI beside itself, and the config folder argument
    // is not used.
    EXPECT_EQ(
        settings::settingsFilePath(dir.filePath(QStringLiteral("kotonami")), QStringLiteral("/x")),
        dir.filePath(QStringLiteral("kotonami.ini")));
}

} // namespace
