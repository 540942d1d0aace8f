#pragma once
// A SQLite VFS over the default one that gathers a connection's consecutive writes to its
// write-ahead log and hands them to the file as one write: SQLite writes every frame as two
// (its header, then the page), so a group commit of a few hundred pages is a thousand
// system calls otherwise. Nothing waits in the buffer past a sync, a read, a size query, a
// truncation or a close of that file, so what SQLite has synced is on disk exactly as
// before. A commit is as durable as without it only where SQLite syncs the log at every
// commit (synchronous=FULL): with NORMAL a commit's last frames could wait here, and a
// crash of the process would lose what the commit returned for.
namespace finshot::server::sqlite {

// The VFS's name for sqlite3_open_v2, registered on first use.
const char* WalWriteBufferVfs();

}  // namespace finshot::server::sqlite
