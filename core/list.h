// Doubly linked lists of fixed-size records with one cursor, the current element.
//
// Every operation works at the cursor. Deleting the current element moves the cursor back to
// its predecessor (or before the first element), so that a walk (ResetList, then NextElement
// until it yields null) simply goes on with the element that followed the deleted one. After a
// walk has run to its end the cursor stays on the last element. Headers and elements come from
// AppHeap, zero-filled.
#pragma once

#include <cstdint>

struct ListElement {
    ListElement* Next;  // null at the last element
    ListElement* Prev;  // null at the first element
    // the payload follows
};

struct LinkedList {
    ListElement* First;
    ListElement* Last;
    uint32_t ElementSize;  // the payload size plus the two links
    int32_t Count;
};

struct ListVariable {
    LinkedList* Header;    // null while no list has been created
    ListElement* Current;  // null: the cursor stands before the first element
};

// The payload of an element, as the record type the list holds.
template <typename Payload>
Payload* PayloadOf(ListElement* element) {
    return reinterpret_cast<Payload*>(element + 1);
}

// Frees any list the variable holds, then gives it a new empty one. When AppHeap cannot
// supply the header the variable is left without a list.
void CreateList(ListVariable& list, uint32_t payloadSize);

// Inserts a zero-filled element behind the current one (at the front when there is none) and
// makes it current. Null, with nothing changed, when there is no list or no memory.
ListElement* InsertElement(ListVariable& list);

// Puts the cursor before the first element.
void ResetList(ListVariable& list);

// Steps the cursor forward: the new current element, or null at the end (the cursor then stays
// on the last element) or on an empty list.
ListElement* NextElement(ListVariable& list);

// Removes the current element; the cursor falls back to the preceding element. Nothing
// happens when there is no current element.
void DeleteElement(ListVariable& list);

// The number of elements; 0 when there is no list.
int32_t CountElements(const ListVariable& list);

// Deletes every element; the header stays.
void ClearList(ListVariable& list);

// Deletes every element and the header; the variable is left without a list.
void FreeList(ListVariable& list);
