// The third level's object nodes and their creators.
#include "third/zcobjects.h"

#include "third/zclevel.h"
#include "third/zclist.h"

#include <initializer_list>

ZcObject* zcObjectPush(ZcObject* _node)
{
    return zcListPush(zcObjectList, _node);
}

ZcObject* zcObjectRemove(ZcObject* _node)
{
    ZcObject* const following = zcListUnlink(zcObjectList, _node);
    for (velko::Sprite** sprite : {&_node->sprite, &_node->sprite2, &_node->shadow, &_node->headSprite,
             &_node->wheelSprite, &_node->cannonSprite, &_node->lightningSprite})
        zcReplaceSprite(*sprite, nullptr);
    delete _node;
    return following;
}
