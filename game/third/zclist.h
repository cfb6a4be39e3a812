#ifndef GAME_THIRD_ZCLIST_H
#define GAME_THIRD_ZCLIST_H

// The level's singly linked lists: records carry a next pointer and are
// pushed at the head.

template <typename Record>
Record* zcListPush(Record*& _head, Record* _record)
{
    _record->next = _head;
    _head = _record;
    return _record;
}

// Unlinks a record of the list; answers the one that followed it.
template <typename Record>
Record* zcListUnlink(Record*& _head, Record* _record)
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
