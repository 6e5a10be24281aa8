/*
 * Keeps the ends, count and element size in a heap-allocated header and the cursor in the caller's
 * variable; insertion, stepping and deletion work at that cursor. A null cursor stands before the
 * first element, so the next step yields the header's First. Clearing a list is therefore a plain
 * walk that deletes each element it reaches.
 */
#include "core/list.h"

#include "core/app_handles.h"
#include "platform/heap.h"

void CreateList(ListVariable& list, uint32_t payloadSize) {
    // Freeing first also nulls Header, so a failed allocation below leaves no stale pointer.
    FreeList(list);
    LinkedList* header = static_cast<LinkedList*>(
        HeapAlloc(AppHeap, HEAP_ZERO_MEMORY, sizeof(LinkedList)));
    if (!header) return;
    header->ElementSize = static_cast<uint32_t>(sizeof(ListElement)) + payloadSize;
    list.Header = header;
}

ListElement* InsertElement(ListVariable& list) {
    LinkedList* header = list.Header;
    if (!header) return nullptr;
    ListElement* element = static_cast<ListElement*>(
        HeapAlloc(AppHeap, HEAP_ZERO_MEMORY, header->ElementSize));
    if (!element) return nullptr;
    ++header->Count;
    ListElement* current = list.Current;
    // With elements A, B and the cursor on A, a new X gives A, X, B; with a null cursor it gives
    // X, A, B.
    if (!current) {
        element->Next = header->First;
        if (header->First) header->First->Prev = element;
        element->Prev = nullptr;
    } else {
        element->Prev = current;
        element->Next = current->Next;
        if (current->Next) current->Next->Prev = element;
        current->Next = element;
    }
    list.Current = element;
    // In an empty list both links are null, so the one element becomes First and Last.
    if (!element->Prev) header->First = element;
    if (!element->Next) header->Last = element;
    return element;
}

void ResetList(ListVariable& list) { list.Current = nullptr; }

ListElement* NextElement(ListVariable& list) {
    if (!list.Header) return nullptr;
    if (!list.Current) {
        list.Current = list.Header->First;
        return list.Current;
    }
    if (!list.Current->Next) return nullptr;
    list.Current = list.Current->Next;
    return list.Current;
}

void DeleteElement(ListVariable& list) {
    LinkedList* header = list.Header;
    ListElement* element = list.Current;
    if (!header || !element) return;
    --header->Count;
    ListElement* prev = element->Prev;
    ListElement* next = element->Next;
    if (!prev && !next) {
        header->First = nullptr;
        header->Last = nullptr;
        list.Current = nullptr;
    } else if (!prev) {
        next->Prev = nullptr;
        header->First = next;
        // With the cursor before the front, the next step yields First, the follower of the
        // deleted element.
        list.Current = nullptr;
    } else if (!next) {
        prev->Next = nullptr;
        header->Last = prev;
        list.Current = prev;
    } else {
        prev->Next = next;
        next->Prev = prev;
        list.Current = prev;
    }
    HeapFree(AppHeap, 0, element);
}

int32_t CountElements(const ListVariable& list) { return list.Header ? list.Header->Count : 0; }

void ClearList(ListVariable& list) {
    // Deleting from the front nulls the cursor again, so the walk ends when First is null.
    ResetList(list);
    while (NextElement(list)) DeleteElement(list);
}

void FreeList(ListVariable& list) {
    if (!list.Header) return;
    ClearList(list);
    HeapFree(AppHeap, 0, list.Header);
    list.Header = nullptr;
}
