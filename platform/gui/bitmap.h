// A picture of the deliverable's resources, shared by the views that draw it.
#pragma once

#include "gui_geometry.h"
#include "image.h"
#include "reference_counter.h"

#include <memory>

class CDrawContext;

class CBitmap : public CReferenceCounter {
public:
    // Bitmap 128 from the BMP resource, any other id from the "PNG" resource. A missing or
    // broken resource gives a 0 x 0 bitmap that draws nothing.
    explicit CBitmap(int resourceId);
    // A picture made in code (tests, generated pictures).
    explicit CBitmap(std::shared_ptr<const Image> picture);

    int getResourceID() const { return resourceId; }
    CCoord getWidth() const { return picture->width; }
    CCoord getHeight() const { return picture->height; }
    bool isLoaded() const { return !picture->empty(); }
    const Image& image() const { return *picture; }

    // Draws the part of the bitmap that starts at offset, as large as dest, into dest.
    void draw(CDrawContext* context, const CRect& dest, const CPoint& offset = CPoint(0, 0));

private:
    int resourceId = -1;
    std::shared_ptr<const Image> picture;
};
