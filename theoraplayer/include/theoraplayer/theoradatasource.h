#ifndef THEORAPLAYER_THEORADATASOURCE_H
#define THEORAPLAYER_THEORADATASOURCE_H

#include <string>

// Where a clip reads its Ogg bytes from. After the clip is made, only the
// player's worker thread calls it.
class TheoraDataSource {
public:
    virtual ~TheoraDataSource() = default;

    // Copies up to _bytes bytes from the position into _output, advances the
    // position by as much and returns that count (0 at the end).
    virtual int read(void* _output, int _bytes) = 0;
    // A name for messages (the path of a file).
    virtual std::string getName() = 0;
    virtual void seek(long _position) = 0;
    virtual long getSize() = 0;
    virtual long getPosition() = 0;
};

#endif
