/* Encodes a small RGBA image to PNG in memory and decodes it again; exits 0 only when
 * every pixel survives the round trip. Proves a Windows build links libpng and zlib. */
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

enum { kWidth = 3, kHeight = 2, kChannels = 4 };

int main(void)
{
    png_byte pixels[kWidth * kHeight * kChannels];
    for (size_t i = 0; i < sizeof pixels; ++i)
        pixels[i] = (png_byte)(i * 37 + 11);

    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGBA;

    png_alloc_size_t encodedSize = 0;
    if (!png_image_write_to_memory(&image, NULL, &encodedSize, 0, pixels, 0, NULL)) {
        fprintf(stderr, "png_check: sizing failed: %s\n", image.message);
        return 1;
    }
    void* encoded = malloc(encodedSize);
    if (!encoded || !png_image_write_to_memory(&image, encoded, &encodedSize, 0, pixels, 0, NULL)) {
        fprintf(stderr, "png_check: encoding failed: %s\n", image.message);
        return 1;
    }

    png_image decoded;
    memset(&decoded, 0, sizeof decoded);
    decoded.version = PNG_IMAGE_VERSION;
    png_byte back[sizeof pixels];
    if (!png_image_begin_read_from_memory(&decoded, encoded, encodedSize)) {
        fprintf(stderr, "png_check: header not read: %s\n", decoded.message);
        return 1;
    }
    decoded.format = PNG_FORMAT_RGBA;
    if (decoded.width != kWidth || decoded.height != kHeight ||
        !png_image_finish_read(&decoded, NULL, back, 0, NULL)) {
        fprintf(stderr, "png_check: decoding failed: %s\n", decoded.message);
        return 1;
    }
    free(encoded);
    if (memcmp(pixels, back, sizeof pixels) != 0) {
        fprintf(stderr, "png_check: pixels differ after the round trip\n");
        return 1;
    }
    printf("libpng %s, zlib %s: round trip ok\n", png_get_libpng_ver(NULL), zlibVersion());
    return 0;
}
