// The third level's shots and the ships-and-shots step.
#include "third/zcshots.h"

#include "third/zclevel.h"
#include "third/zclist.h"

ZcShot* zcShotPush(ZcShot* _node)
{
    return zcListPush(zcShotList, _node);
}

ZcShot* zcShotRemove(ZcShot* _node)
{
    ZcShot* const following = zcListUnlink(zcShotList, _node);
    zcReplaceSprite(_node->sprite, nullptr);
    zcReplaceSprite(_node->shadow, nullptr);
    delete _node;
    return following;
}

void zcShipsAndShotsUpdate() {}
