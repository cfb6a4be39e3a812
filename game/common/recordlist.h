#ifndef GAME_COMMON_RECORDLIST_H
#define GAME_COMMON_RECORDLIST_H

// The game's singly linked lists of records: each record carries a next
// pointer; records are pushed at the head.

template <typename Record>
Record* listPush(Record*& _head, Record* _record)
{
    _record->next = _head;
    _head = _record;
    return _record;
}

// Unlinks a record of the list (nothing when it is not in it); answers the
// one that followed it.
template <typename Record>
Record* listUnlink(Record*& _head, Record* _record)
{
    Record* const following = _record->next;
    if (_head == _record) {
        _head = following;
        return following;
    }
    for (Record* r = _head; r != nullptr; r = r->next)
        if (r->next == _record) {
            r->next = following;
            break;
        }
    return following;
}

#endif
