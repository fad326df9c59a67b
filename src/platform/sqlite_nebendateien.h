#pragma once
// SQLite's side files (the rollback journal, the WAL and its index) beside a
// database in a folder that other users can write: a VFS over the default
// one that uses such a file only when it is a regular file made by one who
// may write the database, judged on the open descriptor. Whatever else lies
// under one of those names makes the statement fail; nothing waits on a FIFO.
namespace orvek::plattform {

// The name of that VFS for sqlite3_open_v2, registered at the first call;
// nullptr when SQLite has no default VFS.
const char* Sqlite_vfs_geprueft();

}  // namespace orvek::plattform
