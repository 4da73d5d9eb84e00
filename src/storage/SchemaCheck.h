#pragma once

#include "Database.h"

#include <QStringList>

namespace tolvane::schema {

// What a data file holds beyond or lacks against the program's schema, each
// entry a short Chinese description (触发器“x”, 表“SysUser” ...).
//
// Refused (foreign): every trigger, view and virtual table (but the
// engine's own search index, exactly as it makes it), on the program's own
// tables every index that is not one of ours (an index decides what a save
// may store and runs its expressions on every write), and every index but
// the engine's own on the tables the search index keeps its data in (every
// save writes them). Accepted:
// further plain tables with their indexes and further columns in our tables;
// they hold data only, nothing of the program reads or writes them, so they
// cannot run anything or change a save (a leftover table of a technician's or
// the engine's statistics must not lock an office out of its data). Missing:
// tables and columns the program needs; the columns the 2.3 upgrade adds may
// be missing, since the upgrade adds them when the file is opened.
struct StructureProblems {
    QStringList foreign;
    QStringList missing;
    bool isEmpty() const { return foreign.isEmpty() && missing.isEmpty(); }
    // Every problem, one line each.
    QStringList lines() const { return foreign + missing; }
};

StructureProblems compareStructure(const QList<SchemaObject>& objects);

// Fails with 3428 and a description that names every problem when the file
// is not the program's own. Run before any statement of the program's.
void requireOwnStructure(Database& db);

}  // namespace tolvane::schema
