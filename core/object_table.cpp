/*
 * Stores records in one contiguous block and treats a record with a zero first word as a free
 * slot. Obtaining a number grows the block if needed and lets the table's callback empty the slot;
 * the caller then fills the record. Lookup, scan and walk skip free slots, so releasing an object
 * amounts to zeroing its record.
 */
#include "core/object_table.h"

#include <cstring>

#include "core/app_handles.h"
#include "platform/heap.h"

namespace {

uint8_t* RecordAt(ObjectTable* table, int32_t number) {
    // The number is widened before multiplying, so a large table's byte offset is not cut to 32
    // bits.
    return table->Records + static_cast<size_t>(number) * table->RecordSize;
}

// The first word is the record's pointer to its object. Pointers are 64 bits wide here, and one
// whose low 32 bits are zero still points to an object, so the whole pointer is looked at.
bool HoldsObject(const ObjectTable* table, const uint8_t* record) {
    uint64_t firstWord = 0;
    // Records of 4 to 7 bytes have no full pointer to read; the upper half of firstWord then stays
    // zero.
    std::memcpy(&firstWord, record, table->RecordSize < 8 ? 4 : 8);
    return firstWord != 0;
}

bool InTable(const ObjectTable* table, int32_t number) {
    return number >= 0 && number < table->Capacity;
}

}  // namespace

ObjectTable* CreateObjectTable(uint32_t recordSize, int32_t capacity, ObtainCallback obtain) {
    // HoldsObject reads at least 4 bytes, so a smaller record would be read past its end.
    if (recordSize < sizeof(uint32_t) || capacity < 1) return nullptr;
    ObjectTable* table = static_cast<ObjectTable*>(
        HeapAlloc(AppHeap, HEAP_ZERO_MEMORY, sizeof(ObjectTable)));
    if (!table) return nullptr;
    size_t bytes = static_cast<size_t>(capacity) * recordSize;
    table->Records = static_cast<uint8_t*>(HeapAlloc(AppHeap, HEAP_ZERO_MEMORY, bytes));
    if (!table->Records) {
        HeapFree(AppHeap, 0, table);
        return nullptr;
    }
    table->RecordSize = recordSize;
    table->GrowthStep = static_cast<uint32_t>(capacity);
    table->Capacity = capacity;
    table->Obtain = obtain;
    return table;
}

void* ObtainObject(ObjectTable* table, int32_t number) {
    if (!table || number < 0) return nullptr;
    if (number >= table->Capacity) {
        // With a growth step of 10, asking for number 25 in a table of 10 gives 35 slots, numbers
        // 0 to 34.
        int64_t capacity = int64_t{number} + table->GrowthStep;
        if (capacity > INT32_MAX) return nullptr;
        // The added bytes are zero-filled, so the new slots count as free. On failure the old
        // block stays valid and the table keeps using it.
        void* grown = HeapReAlloc(AppHeap, HEAP_ZERO_MEMORY, table->Records,
                                  static_cast<size_t>(capacity) * table->RecordSize);
        if (!grown) return nullptr;
        table->Records = static_cast<uint8_t*>(grown);
        table->Capacity = static_cast<int32_t>(capacity);
    }
    // Emptying an occupied record is the callback's task; nothing here zeroes it.
    if (table->Obtain) table->Obtain(number);
    return RecordAt(table, number);
}

void* FindObject(ObjectTable* table, int32_t number) {
    if (!table || !InTable(table, number)) return nullptr;
    uint8_t* record = RecordAt(table, number);
    return HoldsObject(table, record) ? record : nullptr;
}

void ReleaseObject(ObjectTable* table, int32_t number) {
    if (!table || !InTable(table, number)) return;
    std::memset(RecordAt(table, number), 0, table->RecordSize);
}

void StartObjectScan(ObjectTable* table) {
    if (table) table->ScanIndex = 0;
}

void* NextScannedObject(ObjectTable* table, int32_t* number) {
    if (!table) return nullptr;
    // The bound is read afresh on each round, so slots added during a scan are visited too.
    while (InTable(table, table->ScanIndex)) {
        int32_t index = table->ScanIndex++;
        uint8_t* record = RecordAt(table, index);
        if (HoldsObject(table, record)) {
            if (number) *number = index;
            return record;
        }
    }
    return nullptr;
}

void ForEachObject(ObjectTable* table, ObjectVisitor visitor, void* context) {
    if (!table || !visitor) return;
    for (int32_t number = 0; number < table->Capacity; ++number) {
        // The address is worked out anew for each number, so the walk carries on correctly if the
        // visitor made the table grow and move.
        uint8_t* record = RecordAt(table, number);
        if (HoldsObject(table, record) && visitor(number, record, context) == 0) return;
    }
}
