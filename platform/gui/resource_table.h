// The pictures a deliverable carries inside itself, addressed by number as on Windows:
// bitmap 128 is a Windows BMP, every other id is of resource type "PNG". Each deliverable
// links one generated table (see embed_resources.cmake), the same on Linux and Windows, so no
// platform resource compiler and no files beside the plug-in are needed.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ResourceType : int { Bitmap = 0, Png = 1 };

struct ResourceEntry {
    int id;
    ResourceType type;
    const uint8_t* data;
    size_t size;
};

// Defined by the generated table of the deliverable.
const ResourceEntry* guiResourceTable(size_t& count);

// The bytes of a resource, or null when the deliverable does not carry it.
const ResourceEntry* findResource(ResourceType type, int id);

// The id that the editors use for their background picture.
inline constexpr int kBackgroundBitmapId = 128;
