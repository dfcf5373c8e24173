#pragma once

// File operations of the album store. None of them ever overwrites a name that exists, and each
// says why it failed: the errno value and its text.

#include <QString>

#include <memory>

// The outcome of one file operation.
struct FileResult {
    int error = 0;
    QString reason;
    bool ok() const { return error == 0; }
    // The target name exists already (in this very spelling).
    bool exists() const;
    static FileResult fail(int error, const QString& path);
};

// Makes a folder; with parents, the missing folders above it too. An existing folder is a success.
FileResult Zel_MakeFolder(const QString& path, bool parents = false);

// Copies source to target, refusing an existing target. The data goes into a nameless (or
// temporary) file in the target's folder and is flushed to disk before it takes the target name,
// so the target is either absent or whole, also after a crash.
FileResult Zel_CopyNew(const QString& source, const QString& target);

// A copy made ahead of its name: the source's data in a nameless (or temporary) file of the target
// folder, on its way to the disk. Place waits until it is there, then gives it a name, refusing an
// existing one (and may be tried again with another); a copy dropped unplaced leaves nothing
// behind. Prepare may run on another thread.
class PreparedCopy {
public:
    PreparedCopy();
    ~PreparedCopy();
    PreparedCopy(PreparedCopy&&) noexcept;
    PreparedCopy& operator=(PreparedCopy&&) noexcept;
    // With fingerprint, the data is hashed on its way through (Zel_FileFingerprint's value), so the
    // copied file is never read a second time for it.
    static PreparedCopy Prepare(const QString& source, const QString& folder, bool fingerprint = false);
    // Why the copy could not be made; success once it waits for its name.
    const FileResult& result() const { return m_result; }
    // The source's fingerprint when asked for and the copy succeeded; empty otherwise.
    const QString& fingerprint() const { return m_fingerprint; }
    // The caller flushed the whole file system after this copy was prepared: Place need not wait
    // for its data again.
    void DataOnDisk();
    bool IsOnDisk() const;
    // With syncName false the caller flushes the folder itself (Zel_SyncFolder) before the new name
    // may be relied on after a power cut.
    FileResult Place(const QString& target, bool syncName = true);

private:
    struct State;
    std::unique_ptr<State> m_state;
    FileResult m_result;
    QString m_fingerprint;
};

// A file's content fingerprint: its length and a 128-bit hash of its bytes, "4194304-9f0c…". The same
// bytes give the same text under any name, in any folder. Empty when the file cannot be read.
QString Zel_FileFingerprint(const QString& path);

enum class MoveKind { Renamed, Copied, Linked };

// Moves source to target, refusing an existing target. Within one file system the name moves
// atomically (kind Renamed); across file systems the data is copied as by Zel_CopyNew (kind Copied)
// and the source stays until the caller removes it, after the record of the move is committed.
FileResult Zel_MoveNew(const QString& source, const QString& target, MoveKind* kind);

// Gives source a second name, target, refusing an existing target: a hard link (kind Linked), or a
// copy where the file system has no links or target is on another one (kind Copied). Either way the
// source stays until the caller removes it, after the record of the move is committed, so a crash
// in between leaves a record that still finds its file.
FileResult Zel_PlaceNew(const QString& source, const QString& target, MoveKind* kind);

// Takes back a move that Zel_MoveNew or Zel_PlaceNew made: the name goes back, or the new one is removed.
FileResult Zel_UndoMove(const QString& source, const QString& target, MoveKind kind);

FileResult Zel_RemoveFile(const QString& path);

// Flushes a folder's names to disk: the names made, moved and removed in it survive a power cut.
FileResult Zel_SyncFolder(const QString& path);

// Flushes everything written to the file system that holds path: one wait for a whole batch.
FileResult Zel_SyncFileSystem(const QString& path);

// Flushing a batch of files: start every file's writing first, then wait for each, so the disk
// gets the whole batch at once and the file system's journal commits them together.
void Zel_StartWriteback(const QString& path);
FileResult Zel_FlushFile(const QString& path);

// Copies source into a new file target (refusing an existing one) that keeps the source's
// modification time, with the fingerprint (Zel_FileFingerprint's text) of the bytes read. The data is
// not flushed. sourceFault tells a source that could not be read from a target that could not be
// written; a failed copy leaves no target.
FileResult Zel_CopyHashed(const QString& source, const QString& target, QString* fingerprint,
                          bool* sourceFault);

// The fingerprint of a file as its disk returns it: the file's pages are dropped from memory first,
// so after a flush the bytes are read from the disk, not from what was handed to it.
FileResult Zel_DiskFingerprint(const QString& path, QString* fingerprint);

// Gives source the name target within one file system, refusing an existing target; where the file
// system cannot refuse atomically (no RENAME_NOREPLACE, no links), it checks first.
FileResult Zel_RenameNew(const QString& source, const QString& target);
// Gives source the name target, atomically replacing the file that had it.
FileResult Zel_RenameOver(const QString& source, const QString& target);
