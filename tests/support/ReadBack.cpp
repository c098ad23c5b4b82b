/*
 * Copies pixels from GL into vectors sized for the region asked, four components a pixel. The
 * attachment readers bind the framebuffer for reading, read attachment 0 and then bind the default
 * framebuffer again, while readBoundPixels reads whatever is bound and leaves the bindings alone.
 */
#include "support/ReadBack.h"

#include <GL/glew.h>

namespace {

void readRegion(int x, int y, int width, int height, GLenum type, void* pixels)
{
    // Rows follow each other without padding, which the sizes of the vectors count on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, type, pixels);
}

void readAttachment(const Framebuffer& fb, int x, int y, int width, int height, GLenum type, void* pixels)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fb.getID());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    readRegion(x, y, width, height, type, pixels);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The read buffer is state of the bound framebuffer, so GL_BACK can be set only once
    // framebuffer 0 is bound.
    glReadBuffer(GL_BACK);
}

} // namespace

std::vector<uint8_t> readBoundPixels(int x, int y, int width, int height)
{
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    readRegion(x, y, width, height, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::vector<uint8_t> readAttachmentBytes(const Framebuffer& fb, int x, int y, int width, int height)
{
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    readAttachment(fb, x, y, width, height, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::vector<Rgba> readAttachmentFloats(const Framebuffer& fb, int x, int y, int width, int height)
{
    std::vector<Rgba> pixels(size_t(width) * height);
    readAttachment(fb, x, y, width, height, GL_FLOAT, pixels.data());
    return pixels;
}
