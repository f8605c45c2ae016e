#include "image.h"
#include "resource_table.h"

#include <map>
#include <mutex>

const ResourceEntry* findResource(ResourceType type, int id)
{
    size_t count = 0;
    const ResourceEntry* table = guiResourceTable(count);
    for (size_t i = 0; table && i < count; ++i)
        if (table[i].type == type && table[i].id == id)
            return &table[i];
    return nullptr;
}

namespace {

// Decoded once per module: an editor open then costs no decoding. The cache lives as long
// as the module; it holds only what the deliverable carries, so it is bounded.
std::mutex& cacheLock()
{
    static std::mutex m;
    return m;
}

std::map<int, std::shared_ptr<const Image>>& cache()
{
    static std::map<int, std::shared_ptr<const Image>> c;
    return c;
}

std::shared_ptr<const Image> decodeResource(int id)
{
    if (id == kBackgroundBitmapId) {
        if (const ResourceEntry* e = findResource(ResourceType::Bitmap, id))
            return std::make_shared<const Image>(decodeBmp(e->data, e->size));
    } else if (const ResourceEntry* e = findResource(ResourceType::Png, id)) {
        return std::make_shared<const Image>(decodePng(e->data, e->size));
    }
    return std::make_shared<const Image>();
}

} // namespace

std::shared_ptr<const Image> loadResourceImage(int resourceId)
{
    std::lock_guard<std::mutex> guard(cacheLock());
    auto& c = cache();
    auto found = c.find(resourceId);
    if (found != c.end())
        return found->second;
    auto image = decodeResource(resourceId);
    c.emplace(resourceId, image);
    return image;
}
