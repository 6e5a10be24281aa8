// Numbered object tables: growable arrays of fixed-size records addressed by small numbers.
//
// A record holds an object exactly while its first word, the pointer to its object, is non-zero
// (the first 32 bits for records of less than 8 bytes). Tables live in
// AppHeap and only ever grow; growth may move the records, so a record pointer is valid only
// until the next ObtainObject on the same table.
#pragma once

#include <cstdint>

// Called with a number before its slot is handed out again; frees what the number holds.
using ObtainCallback = void (*)(int32_t number);

// Visits one object of a walk; returning 0 ends the walk.
using ObjectVisitor = int32_t (*)(int32_t number, void* record, void* context);

struct ObjectTable {
    uint32_t RecordSize;
    uint32_t GrowthStep;  // the initial capacity; spare slots added beyond a requested number
    int32_t Capacity;     // numbers 0 .. Capacity - 1 are valid
    ObtainCallback Obtain;
    int32_t ScanIndex;    // the next slot that a scan examines
    uint8_t* Records;
};

// A new table of capacity (1 or more) zero-filled records, which is also its growth step; null
// when AppHeap cannot supply it or the record is smaller than its first word.
ObjectTable* CreateObjectTable(uint32_t recordSize, int32_t capacity, ObtainCallback obtain);

// The all-zero record for number, after the obtain callback has freed what it held. Grows the
// table to number + growth step slots when number is beyond it. Null for a negative number or
// when the table cannot grow (the table is then unchanged).
void* ObtainObject(ObjectTable* table, int32_t number);

// The record of number, or null when number holds no object or lies outside the table.
void* FindObject(ObjectTable* table, int32_t number);

// Zero-fills the record of number; what it pointed to is the caller's to free first.
void ReleaseObject(ObjectTable* table, int32_t number);

// Starts a scan at number 0; there is one scan per table at a time.
void StartObjectScan(ObjectTable* table);

// The next record holding an object, in ascending number, with its number; null when the
// scan is complete. The scan has moved past the record, so the caller may release it.
void* NextScannedObject(ObjectTable* table, int32_t* number);

// Calls visitor on every record holding an object, in ascending number, until it returns 0.
// The visitor may release the object it is given.
void ForEachObject(ObjectTable* table, ObjectVisitor visitor, void* context);
