#pragma once

class SqliteDb;

// Brings an album made by an older version up to the current schema, one version at a time.
// A step the rows refuse (a unique index over records that already clash) is left out, and the
// album keeps working without it; a read-only album is left as it is.
void Zel_UpgradeSchema(SqliteDb& db);
