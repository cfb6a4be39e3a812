#ifndef VELKO_GRAPHIC_DEFERREDFILE_H
#define VELKO_GRAPHIC_DEFERREDFILE_H

#include <memory>
#include <string>
#include <vector>

namespace velko {

// A "filename" line of a sprite body read on a deferring thread. Its file,
// when missing, is reported once on the main thread: by the first of the
// sprite and its copies to show it, or, when none does, by the read that
// made it once handed over.
struct DeferredFile {
    std::string path;
    bool reported = false;
};

using DeferredFiles = std::vector<std::shared_ptr<DeferredFile>>;

} // namespace velko

#endif
